/*
 * Runs whole deliveries of VLSMTPMail against a local SmtpSink and checks both ends: what the mail
 * object reports and what the sink stored. A test builds an account with manualAccount, wraps it
 * in a Delivery and calls send, which runs on the test's own thread, so the results can be read as
 * soon as it returns. Delivery feeds the progress and cancel callbacks and turns the last error
 * into a status text. SetUp has to run first, because it makes the sink's certificate acceptable
 * to SmtpSession; the certificate test takes that back for itself.
 */
#include "app/mail/smtpsession.h"
#include "app/mail/smtpstatus.h"
#include "app/mail/vlmailmanagerprogress.h"
#include "app/mail/vlmailmesage.h"
#include "app/mail/vlsmtpmail.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString user = u"meeting-bot"_s;
// The accented letter and the space make the login carry more than plain ASCII, so a sink that
// accepts it shows that both came through the encoding unchanged.
const QString password = u"s3cr\u00e9t pass"_s;

// A port on which nothing listens: taken and given back at once.
int closedPort()
{
    // Listening without naming a port lets the system pick a free one. The number has to be read
    // while the server still listens; its destructor then closes the port on return.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

// With autoSettings off the tests name host and port themselves. The login is filled in even for
// sinks started without credentials, and the rcpt-refused delivery to the remaining recipients
// still succeeds with it.
SmtpAccount manualAccount(int port, bool useSSL = true)
{
    SmtpAccount account;
    account.host = u"127.0.0.1"_s;
    account.port = port;
    account.autoSettings = false;
    account.useSSL = useSSL;
    account.userName = user;
    account.password = password;
    return account;
}

VLMailMesage simpleMessage(const QStringList& recipients = {u"anna@example.org"_s})
{
    VLMailMesage message;
    message.setSender(u"Meeting Bot <bot@example.org>"_s);
    message.setRecipients(recipients);
    message.setSubject(u"Minutes"_s);
    message.setHtmlBody(u"<p>See attached.</p>"_s);
    return message;
}

// One delivery on this thread, its progress reports and an optional cancel at the first one.
struct Delivery
{
    // Joins the two callbacks below: the progress callback sets it and the cancel callback reads
    // it. Setting it stops nothing by itself; the delivery ends when the client next asks.
    std::atomic<bool> shouldCancel{false};
    QList<double> percents;
    // Read at each progress report, so a test sets it after construction and before send.
    bool cancelAtFirstProgress = false;
    // Declared last and therefore destroyed first, while the flag and the list that its callbacks
    // use still exist.
    std::unique_ptr<VLSMTPMail> mail;

    explicit Delivery(const SmtpAccount& account)
    {
        // Both callbacks capture this, so a Delivery has to stay at the address where it was
        // built. The atomic member already rules out copying and moving it.
        auto progress =
            std::make_unique<VLMailManagerProgress>([this] { return shouldCancel.load(); },
                                                    [this](double p) {
                                                        percents.append(p);
                                                        if (cancelAtFirstProgress)
                                                            shouldCancel = true;
                                                    });
        mail = std::make_unique<VLSMTPMail>(account, std::move(progress));
    }
    // The general text is only the fallback. The failure tests compare against the same words to
    // show that a specific reason was found instead.
    QString status() const
    {
        return smtpStatusForError(mail->lastError(), mail->lastSMTPErrorCode(),
                                  u"General error while sending mail"_s);
    }
};

class VLSMTPMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set again before each test, which also undoes the empty authority that the certificate
        // test leaves behind.
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        SmtpSession::setConnectTimeoutForTesting(3);
    }
};

} // namespace

TEST_F(VLSMTPMailTest, DeliversOverStartTlsWithLogin)
{
    SmtpSink sink(u"starttls-auth"_s, {user, password});
    ASSERT_GT(sink.port(), 0);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"Minutes.pdf"_s);
    // The byte 0x9c lies outside ASCII, so the attachment cannot travel as plain 7-bit text. The
    // SHA-256 comparison below shows that all 300009 bytes, 9 of header and 300000 of filling,
    // came back unchanged.
    const QByteArray pdfBytes = "%PDF-1.4\n" + QByteArray(300000, '\x9c');
    ASSERT_TRUE(writeFile(pdf, pdfBytes));
    VLMailMesage message = simpleMessage({u"anna@example.org"_s, u"ben@example.org"_s});
    message.setSubject(u"Protokoll \u00fcber Gr\u00f6\u00dfe"_s);
    message.setAttachments({pdf});

    Delivery delivery(manualAccount(sink.port()));
    ASSERT_TRUE(delivery.mail->send(message)) << delivery.mail->lastError().toStdString();
    EXPECT_EQ(delivery.mail->state(), VLSMTPMail::Sent);
    // Checked with ASSERT because last() must not be called on an empty list. The reports may
    // repeat a value but must not go back, and have to end at exactly 100.
    ASSERT_FALSE(delivery.percents.isEmpty());
    EXPECT_EQ(delivery.percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(delivery.percents.begin(), delivery.percents.end()));

    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject read = SmtpSink::readMessage(sink.messages().first());
    EXPECT_EQ(read[u"Subject"_s].toString(), u"Protokoll \u00fcber Gr\u00f6\u00dfe"_s);
    EXPECT_EQ(read[u"From"_s].toString(), u"Meeting Bot <bot@example.org>"_s);
    // Trimmed, since line breaks around the body are not part of what is tested.
    EXPECT_EQ(read[u"body"_s].toString().trimmed(), u"<p>See attached.</p>"_s);
    const QJsonArray attachments = read[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Minutes.pdf"_s);
    EXPECT_EQ(attachments[0][u"sha256"_s].toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash(pdfBytes, QCryptographicHash::Sha256).toHex()));
    // The envelope is stored apart from the message, numbered from 1. It shows the addresses given
    // to the server in the SMTP dialogue, which can differ from the headers: a bare sender and one
    // entry for each of the two recipients.
    const QJsonObject envelope =
        QJsonDocument::fromJson(fileContents(sink.store() + u"/1.json"_s)).object();
    EXPECT_EQ(envelope[u"mail_from"_s].toString(), u"bot@example.org"_s);
    EXPECT_EQ(envelope[u"rcpt_tos"_s].toArray().size(), 2);
}

TEST_F(VLSMTPMailTest, ReachesTheThirdAttemptPastTwoClosedPorts)
{
    SmtpSink sink(u"implicit-tls"_s, {user, password});
    ASSERT_GT(sink.port(), 0);
    using Security = SmtpAttempt::Security;
    Delivery delivery(manualAccount(sink.port()));
    // Two attempts that must be refused come before the one that can work, so success needs the
    // client to go on after each failure and to change from STARTTLS to TLS from the first byte.
    delivery.mail->setAttempts({{u"127.0.0.1"_s, closedPort(), Security::StartTls},
                                {u"127.0.0.1"_s, closedPort(), Security::StartTls},
                                {u"127.0.0.1"_s, sink.port(), Security::ImplicitTls}});
    EXPECT_TRUE(delivery.mail->send(simpleMessage())) << delivery.mail->lastError().toStdString();
    EXPECT_EQ(sink.messages().size(), 1);
}

// Each way a delivery fails: never reported as sent, nothing stored, the status the activity
// list shows.
TEST_F(VLSMTPMailTest, FailuresGiveTheirStatusAndSendNothing)
{
    struct Case
    {
        const char* name;
        QString mode;
        SmtpSink::Options options;
        // What the client logs in with; the credentials the sink accepts are in options. The two
        // differ only in the wrong password case.
        QString password;
        QString status;
        // An empty text is contained in every string, so a case without an expected text passes
        // this check whatever the error says.
        QString errorContains;
    };
    const Case cases[] = {
        {"no STARTTLS offered",
         u"no-starttls"_s,
         {},
         password,
         u"The SMTP server offers no encrypted connection (STARTTLS)."_s,
         u"STARTTLS"_s},
        {"recipient refused",
         u"rcpt-refused"_s,
         {},
         password,
         u"550 5.1.1 <refused@example.org>: Recipient address rejected: User unknown"_s,
         u"SmtpCmdResp: 550 5.1.1"_s},
        {"wrong password",
         u"starttls-auth"_s,
         {user, password},
         u"wrong"_s,
         u"535 5.7.8 Authentication credentials invalid"_s,
         u"SmtpCmdResp: 535"_s},
        {"dropped during DATA", u"close-in-data"_s, {}, password, QString(), QString()},
        {"no greeting", u"no-greeting"_s, {}, password, QString(), u"timed out"_s},
        {"over the size limit",
         u"starttls-auth"_s,
         {user, password, 4096},
         password,
         u"552 Error: message size exceeds fixed maximum message size"_s,
         u"SmtpCmdResp: 552"_s},
    };
    QTemporaryDir folder;
    const QString big = folder.filePath(u"big.bin"_s);
    // 20000 bytes are well over the limit of 4096 given to the sink in the size case, even before
    // any encoding adds to them.
    ASSERT_TRUE(writeFile(big, QByteArray(20000, 'b')));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink(c.mode, c.options);
        ASSERT_GT(sink.port(), 0);
        SmtpAccount account = manualAccount(sink.port());
        account.password = c.password;
        // The only recipient, and the address that the rcpt-refused sink names in its reply. With
        // nobody left to receive the mail, its refusal fails the whole delivery; the other modes
        // do not turn on the address.
        VLMailMesage message = simpleMessage({u"refused@example.org"_s});
        message.setAttachments({big});
        Delivery delivery(account);
        EXPECT_FALSE(delivery.mail->send(message));
        EXPECT_EQ(delivery.mail->state(), VLSMTPMail::Failed);
        // A cancelled delivery also ends in the Failed state, so only wasCancelled tells the two
        // apart.
        EXPECT_FALSE(delivery.mail->wasCancelled());
        // Without a reply the status is the client's reason, the error's first line.
        const QString status =
            c.status.isEmpty() ? delivery.mail->lastError().section(u'\n', 0, 0) : c.status;
        EXPECT_EQ(delivery.status(), status) << delivery.mail->lastError().toStdString();
        EXPECT_NE(delivery.status(), u"General error while sending mail"_s);
        EXPECT_TRUE(delivery.mail->lastError().contains(c.errorContains))
            << delivery.mail->lastError().toStdString();
        // lastError quotes the dialogue with the server, so this makes sure the password used in
        // that dialogue is not repeated in it.
        EXPECT_FALSE(delivery.mail->lastError().contains(c.password));
        EXPECT_TRUE(sink.messages().isEmpty());
    }
}

TEST_F(VLSMTPMailTest, ARefusedOrImpossibleConnectionWithManualSettingsFailsAtOnce)
{
    struct Case
    {
        QString host;
        int port;
        QString errorContains;
    };
    // The first port is valid but closed, 70000 is above 65535, the highest TCP port, and the last
    // host name contains a space and an @. For the latter two the status has to name the bad
    // value.
    const Case cases[] = {
        {u"127.0.0.1"_s, closedPort(), QString()},
        {u"127.0.0.1"_s, 70000, u"port 70000"_s},
        {u"mail server@example.org"_s, 25, u"mail server@example.org"_s},
    };
    for (const Case& c : cases) {
        SmtpAccount account = manualAccount(c.port);
        account.host = c.host;
        Delivery delivery(account);
        EXPECT_FALSE(delivery.mail->send(simpleMessage()));
        // No server ever replied, so there is no SMTP code and the status must come from the first
        // line of the error.
        EXPECT_EQ(delivery.mail->lastSMTPErrorCode(), 0);
        EXPECT_FALSE(delivery.mail->lastError().isEmpty());
        EXPECT_EQ(delivery.status(), delivery.mail->lastError().section(u'\n', 0, 0))
            << "the reason";
        EXPECT_TRUE(delivery.status().contains(c.errorContains))
            << delivery.mail->lastError().toStdString();
    }
}

TEST_F(VLSMTPMailTest, SomeRecipientsRefusedTheRestGetTheMail)
{
    SmtpSink sink(u"rcpt-refused"_s);
    Delivery delivery(manualAccount(sink.port()));
    // send returns true although one of the three recipients was refused. A caller that needs to
    // know whether everyone got the mail has to look at refusedRecipients as well.
    EXPECT_TRUE(delivery.mail->send(
        simpleMessage({u"anna@example.org"_s, u"refused-x@example.org"_s, u"ben@example.org"_s})));
    EXPECT_EQ(delivery.mail->refusedRecipients(), QStringList{u"refused-x@example.org"_s});
    EXPECT_TRUE(delivery.mail->lastError().startsWith(u"SmtpCmdResp: 550 5.1.1"_s))
        << "only the refusal, no word of the client that did not fail: "
        << delivery.mail->lastError().toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject envelope =
        QJsonDocument::fromJson(fileContents(sink.store() + u"/1.json"_s)).object();
    EXPECT_EQ(envelope[u"rcpt_tos"_s].toArray().size(), 2);
}

TEST_F(VLSMTPMailTest, CancelAtTheFirstProgressSendsNothing)
{
    SmtpSink sink(u"starttls-auth"_s, {user, password});
    Delivery delivery(manualAccount(sink.port()));
    // The first report sets the flag, so the client must ask for it again before the server has
    // accepted the message.
    delivery.cancelAtFirstProgress = true;
    EXPECT_FALSE(delivery.mail->send(simpleMessage()));
    EXPECT_TRUE(delivery.mail->wasCancelled());
    EXPECT_EQ(delivery.mail->state(), VLSMTPMail::Failed);
    // Stopped before looking, so that the check does not run beside a sink still at work.
    sink.stop();
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(VLSMTPMailTest, BadAddressesAndMissingFilesFailBeforeConnecting)
{
    // The port is closed, so a client that did try to connect would fail in another way and
    // failedBeforeConnecting would be false.
    Delivery delivery(manualAccount(closedPort()));
    // CR LF ends a command in SMTP, so passed on unchanged the rest of this address would reach
    // the server as a command of its own.
    VLMailMesage message = simpleMessage({u"anna@example.org\r\nDATA"_s});
    EXPECT_FALSE(delivery.mail->send(message));
    EXPECT_TRUE(delivery.mail->failedBeforeConnecting());
    EXPECT_TRUE(delivery.mail->lastError().contains(u"anna@example.org"_s));

    // The same mail object is used again, now with a good address, so the missing file is the only
    // cause left.
    message = simpleMessage();
    message.setAttachments({u"/nonexistent/Agenda.pdf"_s});
    EXPECT_FALSE(delivery.mail->send(message));
    EXPECT_TRUE(delivery.mail->failedBeforeConnecting());
    EXPECT_TRUE(delivery.mail->lastError().contains(u"Agenda.pdf"_s));
}

TEST_F(VLSMTPMailTest, AServerWhoseCertificateIsNotTrustedGetsNeitherLoginNorMail)
{
    SmtpSink sink(u"starttls-auth"_s, {user, password});
    // Has to come after SetUp, which has just installed the sink's own certificate as an
    // authority.
    SmtpSession::setCertificateAuthorityForTesting(QString()); // the system's authorities only
    Delivery delivery(manualAccount(sink.port()));
    EXPECT_FALSE(delivery.mail->send(simpleMessage()));
    // Compared only up to the opening bracket, as the reason inside it is not fixed by this test.
    EXPECT_TRUE(delivery.status().startsWith(u"The SMTP server's certificate is not trusted ("_s))
        << delivery.status().toStdString();
    sink.stop();
    EXPECT_TRUE(sink.messages().isEmpty());
}
