/*
 * Sends mails through SendMailWork to an SmtpSink on this machine and checks how each attempt
 * ends: its state, its status text, its last error and who received the mail. The mode string
 * given to a sink picks how the server behaves, and the fixture's run() joins the account to that
 * sink's port and supplies the cancel and progress callbacks. The zipFolder tests need no server
 * and work on temporary folders. The last test bypasses SendMailWork and computes the ending from
 * a mail object directly.
 */
#include "app/mail/mailattachments.h"
#include "app/mail/sendmailwork.h"
#include "app/mail/smtpsession.h"
#include "app/mail/vlmailmanagerprogress.h"
#include "app/mail/vlmailmesage.h"
#include "app/mail/vlsmtpmail.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a new fixture, so message, account and cancel flags start fresh. Within one test
// they carry over from run to run.
class SendMailWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before any connection is made, so that the sink's certificate can be verified.
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        SmtpSession::setConnectTimeoutForTesting(3);
        work.account.host = u"127.0.0.1"_s;
        work.account.autoSettings = false;
        work.account.useSSL = true;
        message.setSender(u"Bot <bot@example.org>"_s);
        message.setRecipients({u"anna@example.org"_s});
        message.setSubject(u"Minutes"_s);
        message.setHtmlBody(u"<p>x</p>"_s);
    }
    // The port comes in here because it is known only once a sink exists. Cancelling goes through
    // both callbacks: the progress callback raises shouldCancel, and the work sees it the next
    // time it asks. The flag is not lowered here, so a test that runs more than once has to do
    // that itself.
    SendMailEnding run(int port)
    {
        work.account.port = port;
        return work.run(
            message, [this] { return shouldCancel.load(); },
            [this](double percent) {
                if (cancelAtFirstProgress)
                    shouldCancel = true;
                (void)percent;
            });
    }

    // Kept as a member because deliveredTo is read from it after the run.
    SendMailWork work;
    VLMailMesage message;
    std::atomic<bool> shouldCancel{false};
    bool cancelAtFirstProgress = false;
    QTemporaryDir folder;
};

} // namespace

TEST_F(SendMailWorkTest, AnAttachedFolderArrivesAsItsZipFile)
{
    SmtpSink sink(u"rcpt-refused"_s);
    const QString docs = folder.filePath(u"Docs"_s);
    ASSERT_TRUE(QDir().mkpath(docs + u"/sub"_s));
    ASSERT_TRUE(writeFile(docs + u"/a.txt"_s, "alpha"));
    ASSERT_TRUE(writeFile(docs + u"/sub/b.txt"_s, "beta"));
    // The path of the folder itself is attached; the work has to make the zip.
    message.setAttachments({docs});

    const SendMailEnding ending = run(sink.port());
    EXPECT_EQ(ending.state, SendMailEnding::Done) << ending.lastError.toStdString();
    // Success carries no status text at all, not even an empty one.
    EXPECT_FALSE(ending.statusString.has_value());
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonArray attachments =
        SmtpSink::readMessage(sink.messages().first())[u"attachments"_s].toArray();
    // The folder holds two files, yet a single attachment may arrive. Also guards the indexing
    // below.
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Docs.zip"_s);
    EXPECT_EQ(attachments[0][u"content_type"_s].toString(), u"application/zip"_s);
}

TEST_F(SendMailWorkTest, AMissingFileFailsByNameBeforeConnecting)
{
    // The file is never created.
    message.setAttachments({folder.filePath(u"Agenda.pdf"_s)});
    // Nothing here listens for the mail, so a run that did connect first would report the server
    // and not the missing file.
    const SendMailEnding ending = run(1); // never reached
    EXPECT_EQ(ending.state, SendMailEnding::Error);
    EXPECT_TRUE(ending.statusString->contains(u"Agenda.pdf"_s));
    EXPECT_EQ(ending.lastError, *ending.statusString);
}

TEST(ZipFolder, AFailedZipIsAFailureThatNamesTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(writeFile(folder.filePath(u"a.txt"_s), "alpha"));
    QString error;
    // The target's parent does not exist, so the archive cannot be written. The error must still
    // name the folder being packed, which is what the user chose.
    EXPECT_FALSE(zipFolder(
        folder.path(), u"/nonexistent/Docs.zip"_s, [] { return false; }, &error));
    EXPECT_TRUE(error.contains(folder.path())) << error.toStdString();

    // This target lies inside the folder being packed, and the zip must succeed all the same.
    const QString zipPath = folder.filePath(u"Docs.zip"_s);
    EXPECT_TRUE(zipFolder(
        folder.path(), zipPath, [] { return false; }, &error));
    EXPECT_TRUE(QFileInfo(zipPath).size() > 0);
}

TEST(ZipFolder, ALinkToAFileOutsideIsPackedAsTheLinkNotAsThatFile)
{
    QTemporaryDir outside;
    const QString secret = outside.filePath(u"secret.txt"_s);
    ASSERT_TRUE(writeFile(secret, "outside the folder"));
    QTemporaryDir folder;
    const QString docs = folder.filePath(u"Docs"_s);
    ASSERT_TRUE(QDir().mkpath(docs));
    ASSERT_TRUE(writeFile(docs + u"/a.txt"_s, "alpha"));
    // The link holds the absolute path of the file in the other folder.
    ASSERT_TRUE(QFile::link(secret, docs + u"/link.txt"_s));
    // Placed beside Docs and not in it, so the archive cannot turn up among its own entries.
    const QString zipPath = folder.filePath(u"Docs.zip"_s);
    QString error;
    ASSERT_TRUE(zipFolder(
        docs, zipPath, [] { return false; }, &error))
        << error.toStdString();

    // Each entry as another program reads it back: whether it is a link, and its bytes.
    QProcess python;
    // Prints one JSON object that maps each entry name to a pair: whether it is a link, and its
    // content. A zip made on Unix keeps the file mode in the upper 16 bits of external_attr, hence
    // the shift.
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import json, stat, sys, zipfile\n"
                  "archive = zipfile.ZipFile(sys.argv[1])\n"
                  "print(json.dumps({entry.filename: [stat.S_ISLNK(entry.external_attr >> 16),"
                  " archive.read(entry).decode()] for entry in archive.infolist()}))"_s,
                  zipPath});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QJsonObject entries = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(entries[u"a.txt"_s], (QJsonArray{false, u"alpha"_s}));
    // The content of a link entry is the path it points to. Had the link been followed, this would
    // read "outside the folder" with false before it.
    EXPECT_EQ(entries[u"link.txt"_s], (QJsonArray{true, secret}));
    EXPECT_EQ(entries.size(), 2);
}

// What failed, in plain words with the server's answer after them.
TEST_F(SendMailWorkTest, EndingsOfTheStatusRule)
{
    // The sink's answer to a refused recipient, with %1 standing for the address.
    const QString refusal = u"550 5.1.1 <%1>: Recipient address rejected: User unknown"_s;
    const QString silent = u"The SMTP server \u201c127.0.0.1\u201d did not answer."_s;
    struct Case
    {
        // Shown by SCOPED_TRACE, so a failure tells which row it came from.
        const char* name;
        QString mode;
        QStringList recipients;
        bool cancelAtFirstProgress;
        SendMailEnding::State state;
        // No value means that the ending must carry no status.
        std::optional<QString> status;
        // The recipients who got the mail.
        QStringList deliveredTo{};
        // Only the row with the refused connection fills this in; its text comes back in the
        // expected status after the code 554.
        SmtpSink::Options options{};
    };
    const Case cases[] = {
        {"sent",
         u"rcpt-refused"_s,
         {u"anna@example.org"_s},
         false,
         SendMailEnding::Done,
         std::nullopt,
         {u"anna@example.org"_s}},
        {"some refused",
         u"rcpt-refused"_s,
         {u"anna@example.org"_s, u"refused1@example.org"_s, u"refused2@example.org"_s},
         false,
         SendMailEnding::Error,
         u"Sent to all but refused1@example.org, refused2@example.org, whom the SMTP server "
         "refused: "_s +
             refusal.arg(u"refused1@example.org"_s),
         {u"anna@example.org"_s}},
        {"all refused",
         u"rcpt-refused"_s,
         {u"refused@example.org"_s},
         false,
         SendMailEnding::Error,
         u"The SMTP server refused the recipient refused@example.org: "_s +
             refusal.arg(u"refused@example.org"_s)},
        {"mail refused after a refused recipient",
         u"data-refused"_s,
         {u"anna@example.org"_s, u"refused@example.org"_s},
         false,
         SendMailEnding::Error,
         u"The SMTP server refused the mail: 554 5.6.0 Message content rejected"_s},
        {"connection refused",
         u"refusing"_s,
         {u"anna@example.org"_s},
         false,
         SendMailEnding::Error,
         u"The SMTP server refused the connection: 554 5.3.2 Too busy"_s,
         {},
         {QString(), QString(), 0, u"5.3.2 Too busy"_s}},
        {"cancelled",
         u"rcpt-refused"_s,
         {u"anna@example.org"_s},
         true,
         SendMailEnding::Cancelled,
         u"Canceled"_s},
        {"no STARTTLS",
         u"no-starttls"_s,
         {u"anna@example.org"_s},
         false,
         SendMailEnding::Error,
         u"The SMTP server offers no encrypted connection (STARTTLS)."_s},
        {"dropped in DATA",
         u"close-in-data"_s,
         {u"anna@example.org"_s},
         false,
         SendMailEnding::Error,
         silent},
        {"no greeting",
         u"no-greeting"_s,
         {u"anna@example.org"_s},
         false,
         SendMailEnding::Error,
         silent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row, gone at the end of the round.
        SmtpSink sink(c.mode, c.options);
        message.setRecipients(c.recipients);
        // The cancelled row leaves the flag raised; without this reset the rows after it would be
        // cancelled too.
        shouldCancel = false;
        cancelAtFirstProgress = c.cancelAtFirstProgress;
        const SendMailEnding ending = run(sink.port());
        EXPECT_EQ(ending.state, c.state);
        EXPECT_EQ(ending.statusString, c.status) << ending.lastError.toStdString();
        // Holds text exactly when the state is Error. A cancelled run therefore has the status
        // "Canceled" but an empty last error.
        EXPECT_EQ(ending.lastError.isEmpty(), c.state != SendMailEnding::Error);
        EXPECT_FALSE(ending.lastError.startsWith(u"No error"_s)) << "a client that did not fail";
        EXPECT_EQ(work.deliveredTo, c.deliveredTo);
    }
}

TEST_F(SendMailWorkTest, AMailTheServerTookIsDoneDespiteALateCancel)
{
    SmtpSink sink(u"rcpt-refused"_s);
    work.account.port = sink.port();
    // Built by hand, with a cancel check that says no, so that the mail is certain to go out
    // before the ending is worked out.
    VLSMTPMail mail(work.account,
                    std::make_unique<VLMailManagerProgress>([] { return false; }, nullptr));
    ASSERT_TRUE(mail.send(message));
    // Both flags are true here, and the accepted mail must outweigh them: calling it cancelled
    // could lead the user to send it twice.
    const SendMailEnding ending = sendMailEnding(mail, true, true);
    EXPECT_EQ(ending.state, SendMailEnding::Done);
    EXPECT_EQ(sink.messages().size(), 1);
}
