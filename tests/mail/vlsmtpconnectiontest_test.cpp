#include "app/mail/smtpsession.h"
#include "app/mail/vlsmtpconnectiontest.h"
#include "tests/support/smtpsink.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RecordingDelegate : VLSMTPConnectionTestDelegate
{
    QStringList steps;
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
        test.setAutoSettings(false);
        test.setUseSSL(true);
        test.setSmtpHost(u"127.0.0.1"_s);
        test.setSmtpUserName(u"anna"_s);
        test.setSmtpPassword(u"right"_s);
    }
    bool run(int port)
    {
        test.setSmtpPort(port);
        if (!test.testConnection())
            return false;
        return QTest::qWaitFor([this] { return delegate.succeeded.has_value(); }, 30000);
    }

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
    EXPECT_EQ(test.statusString(), u"535 5.7.8 Authentication credentials invalid"_s);
    EXPECT_FALSE(test.lastError().contains(u"wrong"_s));
}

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

TEST_F(VLSMTPConnectionTestTest, UnreachableAndSilentServersFailWithTheGeneralText)
{
    SmtpSink silent(u"no-greeting"_s);
    ASSERT_TRUE(run(silent.port()));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_EQ(delegate.steps, QStringList{u"ConnectAttempt"_s});
    EXPECT_EQ(test.statusString(), u"General error while connecting to SMTP-Server"_s);
    EXPECT_FALSE(test.lastError().isEmpty());
}

TEST_F(VLSMTPConnectionTestTest, CancelEndsAWaitingTest)
{
    SmtpSession::setConnectTimeoutForTesting(60);
    SmtpSink silent(u"no-greeting"_s);
    test.setSmtpPort(silent.port());
    ASSERT_TRUE(test.testConnection());
    EXPECT_TRUE(test.isRunning());
    EXPECT_FALSE(test.testConnection());
    test.cancel();
    ASSERT_TRUE(QTest::qWaitFor([this] { return delegate.succeeded.has_value(); }, 10000));
    EXPECT_FALSE(*delegate.succeeded);
    EXPECT_EQ(test.statusString(), u"Canceled"_s);
}
