/*
 * Runs the SMTP connection test against a scripted local sink and checks the steps it reports, its
 * verdict and its error texts. Each run is started with a port and goes on in the Qt event loop
 * until the delegate hears the result. The delegate collects the status at every step, and its
 * result doubles as the sign that the run is over, so it has to be cleared before another run.
 * Host, user and password stay set on the test object between runs.
 */
#include "app/mail/curllibrary.h"
#include "app/mail/smtpsession.h"
#include "app/mail/vlsmtpconnectiontest.h"
#include "tests/support/smtpsink.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the status text as it was at each step, since the test object overwrites it later.
struct RecordingDelegate : VLSMTPConnectionTestDelegate
{
    QStringList steps;
    // Without a value until the run has finished, which tells "still running" apart from "failed".
    std::optional<bool> succeeded;
    void VLSMTPConnectionTestDidDoneNextStep(VLSMTPConnectionTest* test) override
    {
        steps.append(test->statusString());
    }
    void VLSMTPConnectionTestDidFinish(VLSMTPConnectionTest*, bool result) override
    {
        succeeded = result;
    }
};

class VLSMTPConnectionTestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        SmtpSession::setConnectTimeoutForTesting(3);
        test.setDelegate(&delegate);
        // With automatic settings off, the host, port and encryption given here are the ones
        // tried.
        test.setAutoSettings(false);
        test.setUseSSL(true);
        test.setSmtpHost(u"127.0.0.1"_s);
        test.setSmtpUserName(u"anna"_s);
        test.setSmtpPassword(u"right"_s);
    }
    // True means that the run came to an end, not that the connection was good; the verdict is in
    // the delegate. False means it did not start or took over 30 seconds.
    bool run(int port)
    {
        test.setSmtpPort(port);
        if (!test.testConnection())
            return false;
        return QTest::qWaitFor([this] { return delegate.succeeded.has_value(); }, 30000);
    }

    // Declared before the test object that points to it, so it is destroyed after it.
    RecordingDelegate delegate;
    VLSMTPConnectionTest test;
};

} // namespace

TEST_F(VLSMTPConnectionTestTest, LogsInWithoutSendingMail)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    ASSERT_TRUE(run(sink.port()));
    EXPECT_TRUE(*delegate.succeeded) << test.lastError().toStdString();
    EXPECT_EQ(delegate.steps, (QStringList{u"ConnectAttempt"_s, u"AuthenticationAttempt"_s}));
    EXPECT_EQ(test.statusString(), u"AuthenticationAttempt"_s);
    EXPECT_FALSE(test.isRunning());
    // A stopped sink can take no more mail, so the empty list is final.
    sink.stop();
    EXPECT_TRUE(sink.messages().isEmpty());
}

TEST_F(VLSMTPConnectionTestTest, AWrongPasswordShowsTheServersRefusal)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    test.setSmtpPassword(u"wrong"_s);
    ASSERT_TRUE(run(sink.port()));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_EQ(test.lastSMTPErrorCode(), 535);
    EXPECT_EQ(test.statusString(),
              u"The SMTP server refused the login: 535 5.7.8 Authentication credentials invalid"_s);
    // The error text is shown to users, so the password must not turn up in it.
    EXPECT_FALSE(test.lastError().contains(u"wrong"_s));
}

// A user name asks for a login, so a server that offers none fails the test even though the
// connection itself works.
TEST_F(VLSMTPConnectionTestTest, ALoginTheServerCannotTakeFailsTheTest)
{
    SmtpSink sink(u"rcpt-refused"_s); // STARTTLS, but no AUTH offered
    ASSERT_TRUE(run(sink.port()));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_TRUE(test.statusString().contains(u"AUTH"_s)) << test.statusString().toStdString();

    // Without a login the same server passes.
    delegate = {};
    test.setSmtpUserName(QString());
    ASSERT_TRUE(run(sink.port()));
    EXPECT_TRUE(*delegate.succeeded) << test.lastError().toStdString();
}

// The status says what failed; a server that does not answer is said to in plain words, the
// client's own text kept in the last error.
TEST_F(VLSMTPConnectionTestTest, FailuresWithoutAServerReplyShowTheirReasonInTheStatus)
{
    using Security = SmtpAttempt::Security;
    struct Case
    {
        const char* name;
        QString mode;
        bool trusted;
        // A connection that finds no server is tried after the sink's.
        bool thenAClosedPort;
        QString statusStart;
        // Where the status is in plain words: how the client's text begins.
        QString clientText{};
    };
    const Case cases[] = {
        {"no STARTTLS", u"no-starttls"_s, true, false,
         u"The SMTP server offers no encrypted connection (STARTTLS)."_s},
        {"no STARTTLS, then nothing", u"no-starttls"_s, true, true,
         u"The SMTP server offers no encrypted connection (STARTTLS)."_s},
        {"untrusted certificate", u"starttls-auth"_s, false, false,
         u"The SMTP server's certificate is not trusted ("_s},
        {"silent server", u"no-greeting"_s, true, false,
         u"The SMTP server \u201c127.0.0.1\u201d did not answer."_s, u"Operation timed out"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpSink sink(c.mode, {u"anna"_s, u"right"_s});
        // Set in every round because it is shared by the process; the untrusted case would
        // otherwise spoil the one after it.
        SmtpSession::setCertificateAuthorityForTesting(c.trusted ? SmtpSink::certificatePath()
                                                                 : QString());
        QList<SmtpAttempt> attempts{{u"127.0.0.1"_s, sink.port(), Security::StartTls}};
        if (c.thenAClosedPort) {
            // Listening gets a free port from the system. The server is destroyed at the end of
            // this block, so by the time of the attempt nobody answers there.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            attempts.append({u"127.0.0.1"_s, closed.serverPort(), Security::StartTls});
        }
        test.setAttempts(attempts);
        delegate = {};
        ASSERT_TRUE(run(sink.port()));
        EXPECT_FALSE(*delegate.succeeded);
        // One step is reported even when two servers are tried, and the login step is not reached.
        EXPECT_EQ(delegate.steps, QStringList{u"ConnectAttempt"_s});
        EXPECT_TRUE(test.statusString().startsWith(c.statusStart))
            << test.statusString().toStdString();
        // Where the status already holds the reason, it is the first line of the last error;
        // otherwise the last error opens with the client's own words.
        if (c.clientText.isEmpty()) {
            EXPECT_EQ(test.lastError().section(u'\n', 0, 0), test.statusString());
        } else {
            EXPECT_TRUE(test.lastError().startsWith(c.clientText))
                << test.lastError().toStdString();
        }
    }
    // Without a reason, the general text is what is left.
    EXPECT_EQ(test.stateStringForError(QString()),
              u"General error while connecting to SMTP server"_s);
}

TEST_F(VLSMTPConnectionTestTest, AMissingMailLibraryIsNamedAndLookedForAgainAtTheNextTest)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s});
    // A name that no library has makes loading fail before any connection is tried.
    CurlLibrary::setFileNameForTesting("libvelmora-no-such-curl.so.4");
    ASSERT_TRUE(run(sink.port()));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_EQ(test.statusString(), u"The mail library libcurl cannot be loaded."_s);

    // Back to the usual name. The second run passes only if the failed load was not remembered.
    CurlLibrary::setFileNameForTesting(nullptr);
    delegate = {};
    ASSERT_TRUE(run(sink.port()));
    EXPECT_TRUE(*delegate.succeeded) << test.lastError().toStdString();
}

TEST_F(VLSMTPConnectionTestTest, CancelEndsAWaitingTest)
{
    // Longer than the 10 seconds waited below, so the end seen there has to come from the cancel
    // and not from a timeout.
    SmtpSession::setConnectTimeoutForTesting(60);
    SmtpSink silent(u"no-greeting"_s);
    test.setSmtpPort(silent.port());
    ASSERT_TRUE(test.testConnection());
    EXPECT_TRUE(test.isRunning());
    // A second start is turned down while a run is going on.
    EXPECT_FALSE(test.testConnection());
    test.cancel();
    // Cancelling also reports to the delegate, as a failed result, so callers waiting for the end
    // are not left hanging.
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate.succeeded.has_value(); }, 10000));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_EQ(test.statusString(), u"Canceled"_s);
}
