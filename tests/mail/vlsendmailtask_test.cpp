#include "app/mail/smtppasswordstore.h"
#include "app/mail/smtpsession.h"
#include "app/mail/vlsendmailtask.h"
#include "app/tasks/vltasklist.h"
#include "kit/defaults.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

class SendMailTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No keyring: the password lives in the store's file.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        SmtpSession::setConnectTimeoutForTesting(3);
        bool written = false;
        store.writePassword(u"s3cret"_s, [&written](bool ok, const QString&) { written = ok; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    }

    void useAccount(int port)
    {
        Defaults& defaults = Defaults::shared();
        defaults.setValue(u"KXDefaultSMTPHostName"_s, u"127.0.0.1"_s);
        defaults.setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
        defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, false);
        defaults.setValue(u"KXDefaultUseTLSSSL"_s, true);
        defaults.setValue(u"KXDefaultSMTPPort"_s, QString::number(port));
    }

    std::shared_ptr<VLSendMailTask> makeTask(const QStringList& recipients)
    {
        auto task = std::make_shared<VLSendMailTask>(store);
        task->setTitle(u"Meeting Invitation, anna@example.org"_s);
        task->setSender(u"Bot <bot@example.org>"_s);
        task->setRecipients(recipients);
        task->setSubject(u"Kick-off, Meeting Invitation"_s);
        task->setHtmlBody(u"<p>Agenda</p>"_s);
        return task;
    }

    bool waitForEnd(const VLSendMailTask& task)
    {
        return QTest::qWaitFor(
            [&task] { return task.state() != VLTask::Waiting && task.state() != VLTask::Running; },
            30000);
    }

    SmtpPasswordStore store;
    VLTaskList list;
};

} // namespace

TEST_F(SendMailTask, DeliversOverStartTlsWithTheStoredPasswordAndLeavesTheList)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"s3cret"_s, 0});
    useAccount(sink.port());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"Invitation.pdf"_s);
    ASSERT_TRUE(writeFile(pdf, "%PDF-1.4 stand-in"));
    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    task->setAttachments({pdf});
    EXPECT_FALSE(task->image().isNull());

    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    EXPECT_EQ(task->statusString(), u"Sending"_s);
    EXPECT_TRUE(list.tasks().isEmpty());
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject mail = SmtpSink::readMessage(sink.messages().first());
    EXPECT_EQ(mail[u"Subject"_s].toString(), u"Kick-off, Meeting Invitation"_s);
    EXPECT_EQ(mail[u"from_name"_s].toString(), u"Bot"_s);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Invitation.pdf"_s);
}

TEST_F(SendMailTask, ARestartAfterRefusedRecipientsSendsOnlyToThem)
{
    SmtpSink sink(u"rcpt-refused"_s);
    useAccount(sink.port());
    const std::shared_ptr<VLSendMailTask> task =
        makeTask({u"anna@example.org"_s, u"refused1@example.org"_s});

    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_EQ(task->statusString(), u"Not delivered to refused1@example.org"_s);
    EXPECT_EQ(task->recipients(), QStringList{u"refused1@example.org"_s});
    EXPECT_EQ(list.numberOfTasksWithError(), 1u);

    list.restartAllTasks();
    EXPECT_EQ(task->state(), VLTask::Running);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_TRUE(task->statusString().startsWith(u"550 5.1.1"_s))
        << task->statusString().toStdString();
    // Anna got the one mail of the first run, and no second one.
    ASSERT_EQ(sink.messages().size(), 1);
    const QString envelope = QString::fromUtf8(
        fileContents(QString(sink.messages().first()).replace(u".eml"_s, u".json"_s)));
    EXPECT_TRUE(envelope.contains(u"anna@example.org"_s));
    EXPECT_FALSE(envelope.contains(u"refused1"_s));
}

TEST_F(SendMailTask, ARestartTakesTheMendedAccountAndPassword)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"m3nded"_s, 0});
    useAccount(sink.port());
    Defaults::shared().setValue(u"KXDefaultSMTPUserName"_s, u"ann"_s);
    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    ASSERT_EQ(task->state(), VLTask::Error);

    Defaults::shared().setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
    bool written = false;
    store.writePassword(u"m3nded"_s, [&written](bool ok, const QString&) { written = ok; });
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    list.restartAllTasks();
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    EXPECT_EQ(sink.messages().size(), 1);
}

TEST_F(SendMailTask, WhileThePasswordIsOnItsWayTheTaskHoldsASlotAndCancelsAtOnce)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"s3cret"_s, 0});
    useAccount(sink.port());
    QList<std::shared_ptr<VLSendMailTask>> tasks;
    for (int n = 0; n < 4; ++n) {
        tasks << makeTask({u"anna@example.org"_s});
        list.addVLTask(tasks.last());
    }
    // No store has answered yet: three take the slots, the fourth waits.
    EXPECT_EQ(list.numberOfTasksRunning(), 3u);
    EXPECT_EQ(tasks[3]->state(), VLTask::Waiting);

    tasks[0]->cancelTask();
    ASSERT_TRUE(waitForEnd(*tasks[0]));
    EXPECT_EQ(tasks[0]->state(), VLTask::Cancelled);
    for (const auto& task : std::as_const(tasks).mid(1)) {
        ASSERT_TRUE(waitForEnd(*task));
        EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    }
    EXPECT_EQ(sink.messages().size(), 3);
}
