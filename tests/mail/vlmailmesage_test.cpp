#include "app/mail/mailheaders.h"
#include "app/mail/mimestream.h"
#include "app/mail/vlmailmesage.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

TEST(VLMailMesage, MailProgramsReadHeadersBodyAndAttachmentsBack)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"Einladung Sitzung \u00e4\u00f6.pdf"_s);
    QByteArray pdfBytes = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        pdfBytes += char(i * 7);
    ASSERT_TRUE(writeFile(pdf, pdfBytes));
    const QString text = folder.filePath(u"notes.txt"_s);
    ASSERT_TRUE(writeFile(text, "a\nb"));

    VLMailMesage message;
    message.setSender(u"J\u00fcrgen \"Jay\" M\u00fcller <jm@example.org>"_s);
    message.setRecipients({u"a@example.org"_s, u"b@example.org"_s});
    message.setSubject(u"Protokoll: Gr\u00fc\u00dfe\r\nBcc: intruder@example.org"_s);
    message.setHtmlBody(u"<p>Hallo \u20ac</p>"_s);
    message.setAttachments({pdf, text});

    const QUrl url = message.emlRepresentation();
    ASSERT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toLocalFile().endsWith(u".eml"_s));
    const QByteArray raw = fileContents(url.toLocalFile());
    // CR LF everywhere, no bare line feed.
    EXPECT_EQ(raw.count("\n"), raw.count("\r\n"));

    const QJsonObject read = SmtpSink::readMessage(url.toLocalFile());
    EXPECT_TRUE(read[u"defects"_s].toArray().isEmpty());
    EXPECT_EQ(read[u"from_name"_s].toString(), u"J\u00fcrgen \"Jay\" M\u00fcller"_s);
    EXPECT_EQ(read[u"from_address"_s].toString(), u"jm@example.org"_s);
    EXPECT_EQ(read[u"To"_s].toString(), u"a@example.org, b@example.org"_s);
    EXPECT_EQ(read[u"Subject"_s].toString(),
              u"Protokoll: Gr\u00fc\u00dfe  Bcc: intruder@example.org"_s);
    EXPECT_FALSE(read[u"header_names"_s].toArray().contains(u"Bcc"_s));
    EXPECT_TRUE(read[u"Message-ID"_s].toString().endsWith(u"@example.org>"_s));
    EXPECT_FALSE(read[u"Date"_s].toString().isEmpty());
    EXPECT_EQ(read[u"body_type"_s].toString(), u"text/html"_s);
    EXPECT_EQ(read[u"body"_s].toString().trimmed(), u"<p>Hallo \u20ac</p>"_s);

    const QJsonArray attachments = read[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 2);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Einladung Sitzung \u00e4\u00f6.pdf"_s);
    EXPECT_EQ(attachments[0][u"content_type"_s].toString(), u"application/pdf"_s);
    EXPECT_EQ(attachments[0][u"sha256"_s].toString(), sha256(pdfBytes));
    EXPECT_EQ(attachments[1][u"filename"_s].toString(), u"notes.txt"_s);
    EXPECT_EQ(attachments[1][u"sha256"_s].toString(), sha256("a\nb"));
}

TEST(VLMailMesage, PlainBodyWinsUnlessBlank)
{
    VLMailMesage message;
    message.setSender(u"me@example.org"_s);
    message.setRecipients({u"you@example.org"_s});
    message.setHtmlBody(u"<b>html</b>"_s);
    message.setBody(u"plain words"_s);
    QJsonObject read = SmtpSink::readMessage(message.emlRepresentation().toLocalFile());
    EXPECT_EQ(read[u"body_type"_s].toString(), u"text/plain"_s);
    EXPECT_EQ(read[u"body"_s].toString().trimmed(), u"plain words"_s);
    EXPECT_EQ(read[u"From"_s].toString(), u"me@example.org"_s);

    message.setBody(u" \r\n\t"_s);
    // A long subject is folded into lines a mail program accepts and reads back whole.
    const QString subject = u"Minutes of the steering meeting "_s.repeated(12).trimmed();
    message.setSubject(subject);
    const QString path = message.emlRepresentation().toLocalFile();
    read = SmtpSink::readMessage(path);
    EXPECT_EQ(read[u"body_type"_s].toString(), u"text/html"_s);
    EXPECT_EQ(read[u"Subject"_s].toString(), subject);
    for (const QByteArray& line : fileContents(path).split('\n'))
        EXPECT_LE(line.size(), 100);
}

TEST(VLMailMesage, StreamSizeMatchesTheBytesReadAndAMissingFileIsNamed)
{
    QTemporaryDir folder;
    VLMailMesage message;
    message.setSender(u"me@example.org"_s);
    message.setRecipients({u"you@example.org"_s});
    QStringList paths;
    // Sizes around the Base64 group and line lengths.
    for (int size : {0, 1, 56, 57, 58, 171, 200000}) {
        paths << folder.filePath(QString::number(size));
        ASSERT_TRUE(writeFile(paths.last(), QByteArray(size, 'x')));
    }
    message.setAttachments(paths);
    QString error;
    std::unique_ptr<MimeStream> stream = message.openStream(&error);
    ASSERT_TRUE(stream);
    QByteArray all;
    char buffer[1000];
    qint64 count = 0;
    while ((count = stream->read(buffer, sizeof buffer)) > 0)
        all.append(buffer, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(all.size(), stream->size());

    message.setAttachments({folder.filePath(u"gone.pdf"_s)});
    EXPECT_FALSE(message.openStream(&error));
    EXPECT_TRUE(error.contains(u"gone.pdf"_s)) << error.toStdString();
}

TEST(VLMailMesage, AddressesThatCouldSplitCommandsOrListsAreRefusedByName)
{
    struct Case
    {
        QString address;
        bool valid;
    };
    const Case cases[] = {
        {u"anna@example.org"_s, true},
        {u"a.b+tag@sub.example.org"_s, true},
        {u"anna@example.org\r\nRCPT TO:<x@y>"_s, false},
        {u"anna @example.org"_s, false},
        {u"anna@example.org>"_s, false},
        {u"<anna@example.org"_s, false},
        {u"a;b@example.org"_s, false},
        {u"a,b@example.org"_s, false},
        {u"\"a\"@example.org"_s, false},
        {u"a\tb@example.org"_s, false},
        {u"anna"_s, false},
        {u"@example.org"_s, false},
        {u"anna@"_s, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::isValidAddress(c.address), c.valid) << c.address.toStdString();

    VLMailMesage message;
    message.setSender(u"Me <me@example.org>"_s);
    message.setRecipients({u"ok@example.org"_s, u"bad one@example.org"_s});
    QString error;
    EXPECT_FALSE(message.checkAddresses(&error));
    EXPECT_TRUE(error.contains(u"bad one@example.org"_s));
    message.setRecipients({});
    EXPECT_FALSE(message.checkAddresses(&error));
    message.setRecipients({u"ok@example.org"_s});
    EXPECT_TRUE(message.checkAddresses(&error));
    message.setSender(u"Me <me@exa mple.org>"_s);
    EXPECT_FALSE(message.checkAddresses(&error));
    EXPECT_TRUE(error.contains(u"me@exa mple.org"_s));
}

// Each send copies the files into a folder of its own: two mails are the same only where their
// copies hold the same bytes under the same names.
TEST(VLMailMesage, MailsAreTheSameOnlyWhenTheirAttachmentsHoldTheSameBytes)
{
    struct Side
    {
        QString name;
        QByteArray bytes;
        // A folder of these files instead of a file.
        QStringList folderFiles{};
    };
    struct Case
    {
        const char* name;
        Side first;
        Side second;
        bool same;
    };
    const Case cases[] = {
        {"same bytes", {u"Minutes.pdf"_s, "%PDF v1"}, {u"Minutes.pdf"_s, "%PDF v1"}, true},
        {"corrected", {u"Minutes.pdf"_s, "%PDF v1"}, {u"Minutes.pdf"_s, "%PDF v2"}, false},
        {"longer", {u"Minutes.pdf"_s, "%PDF v1"}, {u"Minutes.pdf"_s, "%PDF v1 and more"}, false},
        {"renamed", {u"Minutes.pdf"_s, "%PDF v1"}, {u"Minutes 2.pdf"_s, "%PDF v1"}, false},
        {"same folders",
         {u"Docs"_s, "alpha", {u"a.txt"_s, u"sub/b.txt"_s}},
         {u"Docs"_s, "alpha", {u"a.txt"_s, u"sub/b.txt"_s}},
         true},
        {"folder file changed",
         {u"Docs"_s, "alpha", {u"a.txt"_s, u"sub/b.txt"_s}},
         {u"Docs"_s, "alphA", {u"a.txt"_s, u"sub/b.txt"_s}},
         false},
        {"folder file added",
         {u"Docs"_s, "alpha", {u"a.txt"_s}},
         {u"Docs"_s, "alpha", {u"a.txt"_s, u"c.txt"_s}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<VLMailMesage> mails;
        QList<std::shared_ptr<QTemporaryDir>> folders;
        for (const Side& side : {c.first, c.second}) {
            folders << std::make_shared<QTemporaryDir>();
            const QString path = folders.last()->filePath(side.name);
            if (side.folderFiles.isEmpty()) {
                ASSERT_TRUE(writeFile(path, side.bytes));
            }
            for (const QString& file : side.folderFiles) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path + u'/' + file).path()));
                ASSERT_TRUE(writeFile(path + u'/' + file, side.bytes));
            }
            VLMailMesage mail;
            mail.setSender(u"Bot <bot@example.org>"_s);
            mail.setRecipients({u"anna@example.org"_s});
            mail.setSubject(u"Kick-off, Meeting Minutes"_s);
            mail.setHtmlBody(u"<p>Minutes</p>"_s);
            mail.setAttachments({path});
            mails << mail;
        }
        EXPECT_EQ(mails[0].isSameMailAs(mails[1]), c.same);
        EXPECT_EQ(mails[1].isSameMailAs(mails[0]), c.same);
    }
}
