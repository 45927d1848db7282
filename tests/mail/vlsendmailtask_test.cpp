#include "app/mail/smtppasswordstore.h"
#include "app/mail/smtpsession.h"
#include "app/mail/vlsendmailtask.h"
#include "app/tasks/vltasklist.h"
#include "kit/defaults.h"
#include "model/vlmeeting.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// GoogleTest builds a new fixture for each test, so the store and the list start fresh. The
// Defaults and the SmtpSession settings are shared by the whole process and carry over, which is
// why they are set again before use.
class SendMailTask : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // No keyring: the store keeps the password for this session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // The sink shows its own certificate. Without this authority the client would refuse the
        // encrypted connection and no test would reach the login.
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        // A short limit lets a delivery to a server that does not greet fail well within the 30
        // seconds of waitForEnd.
        SmtpSession::setConnectTimeoutForTesting(3);
        bool written = false;
        // The outcome comes through a callback, so the test body has to wait for it. The success
        // flag is ignored: a password the store could not save still serves from memory.
        store.writePassword(u"s3cret"_s, [&written](bool, const QString&) { written = true; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    }

    // Points the deliveries that start after this call at the given port, restarted ones included.
    // The sink has to exist first, as it is the one that knows its port.
    void useAccount(int port)
    {
        Defaults& defaults = Defaults::shared();
        defaults.setValue(u"KXDefaultSMTPHostName"_s, u"127.0.0.1"_s);
        defaults.setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
        defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, false);
        defaults.setValue(u"KXDefaultUseTLSSSL"_s, true);
        defaults.setValue(u"KXDefaultSMTPPort"_s, QString::number(port));
    }

    // Made with the fixture's store unless another is given.
    std::shared_ptr<VLSendMailTask> makeTask(const QStringList& recipients,
                                             SmtpPasswordStore* passwordStore = nullptr)
    {
        // Gives back a task that is not started yet. Apart from recipients and store everything is
        // fixed, so two calls with the same recipients make the same mail, which the list
        // recognises when a newer delivery replaces a failed one.
        auto task = std::make_shared<VLSendMailTask>(passwordStore ? *passwordStore : store);
        task->setTitle(u"Meeting Invitation, anna@example.org"_s);
        task->setSender(u"Bot <bot@example.org>"_s);
        task->setRecipients(recipients);
        task->setSubject(u"Kick-off, Meeting Invitation"_s);
        task->setHtmlBody(u"<p>Agenda</p>"_s);
        return task;
    }

    // True once the task is done, failed or cancelled, false after 30 seconds. A task that has
    // already ended satisfies it at once, so after a restart it works because restarting takes the
    // task out of Error before the call returns; otherwise the old result would be read again.
    bool waitForEnd(const VLSendMailTask& task)
    {
        return QTest::qWaitFor(
            [&task] { return task.state() != VLTask::Waiting && task.state() != VLTask::Running; },
            30000);
    }

    // Members are destroyed in reverse order, so the list lets go of its tasks before the store
    // they were built with is gone.
    SmtpPasswordStore store;
    VLTaskList list;
};

// A prompt that answers later, as a user does, and counts the times it asked.
struct PasswordPromptAnswering
{
    // No value stands for a user who declines, an empty string for one who confirms without
    // typing.
    std::optional<QString> answer;
    int asked = 0;

    // The function returned here points back to this struct, which therefore has to outlive any
    // delivery that may still ask.
    SmtpPasswordStore::PasswordPrompt prompt()
    {
        return [this](const QString& userName, const QString& host, auto reply) {
            ++asked;
            EXPECT_EQ(userName, u"anna"_s);
            EXPECT_EQ(host, u"127.0.0.1"_s);
            // The answer is copied when the question is put. The delay makes the reply arrive
            // after the prompt has returned, so several deliveries can be waiting for one
            // question.
            QTimer::singleShot(10, [reply, answer = answer] { reply(answer); });
        };
    }
};

// Writes a password and tells whether saving it was refused, as is expected here without a
// keyring. The store still keeps it in memory, so tests also use this to change the password of
// the running session.
bool refusesToStore(SmtpPasswordStore& store, const QString& password)
{
    std::optional<bool> written;
    store.writePassword(password, [&written](bool ok, const QString&) { written = ok; });
    EXPECT_TRUE(QTest::qWaitFor([&written] { return written.has_value(); }, 20000));
    // An optional without a value is not equal to false, so a write that did not answer in time
    // does not count as a refusal.
    return written == false;
}

} // namespace

// The plain good case: encryption, login, one attachment, and a finished task that leaves the list
// by itself.
TEST_F(SendMailTask, DeliversOverStartTlsWithTheStoredPasswordAndLeavesTheList)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"s3cret"_s, 0});
    useAccount(sink.port());
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"Invitation.pdf"_s);
    ASSERT_TRUE(writeFile(pdf, "%PDF-1.4 stand-in"));
    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    task->setAttachments({pdf});
    // The image is there before the task has started.
    EXPECT_FALSE(task->image().isNull());

    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    // Success leaves the status text of the running delivery in place; the state is what tells
    // that it ended.
    EXPECT_EQ(task->statusString(), u"Sending"_s);
    EXPECT_TRUE(list.tasks().isEmpty());
    // Fatal on purpose, since the next line takes the first message and must not run on an empty
    // list.
    ASSERT_EQ(sink.messages().size(), 1);
    const QJsonObject mail = SmtpSink::readMessage(sink.messages().first());
    EXPECT_EQ(mail[u"Subject"_s].toString(), u"Kick-off, Meeting Invitation"_s);
    EXPECT_EQ(mail[u"from_name"_s].toString(), u"Bot"_s);
    const QJsonArray attachments = mail[u"attachments"_s].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0][u"filename"_s].toString(), u"Invitation.pdf"_s);
}

// A mail that some recipients got still ends in Error, and the task drops those it reached. Two
// recipients go in, one is accepted, and one is left for the restart.
TEST_F(SendMailTask, ARestartAfterRefusedRecipientsSendsOnlyToThem)
{
    SmtpSink sink(u"rcpt-refused"_s);
    useAccount(sink.port());
    const std::shared_ptr<VLSendMailTask> task =
        makeTask({u"anna@example.org"_s, u"refused1@example.org"_s});

    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_EQ(task->statusString(),
              u"Sent to all but refused1@example.org, whom the SMTP server refused: 550 5.1.1 "
              "<refused1@example.org>: Recipient address rejected: User unknown"_s);
    // This shortened list is what keeps the restart from mailing anna twice.
    EXPECT_EQ(task->recipients(), QStringList{u"refused1@example.org"_s});
    EXPECT_EQ(list.numberOfTasksWithError(), 1u);

    list.restartAllTasks();
    // Read before the event loop runs again, so the restart itself has to set the state.
    EXPECT_EQ(task->state(), VLTask::Running);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    // The text differs from the first run because now no recipient was accepted and no mail went
    // out at all.
    EXPECT_TRUE(task->statusString().startsWith(
        u"The SMTP server refused the recipient refused1@example.org: 550 5.1.1"_s))
        << task->statusString().toStdString();
    // Anna got the one mail of the first run, and no second one.
    ASSERT_EQ(sink.messages().size(), 1);
    // Next to each .eml file the sink writes a .json file of the same name with the envelope,
    // which shows whom the server was really told to deliver to.
    const QString envelope = QString::fromUtf8(
        fileContents(QString(sink.messages().first()).replace(u".eml"_s, u".json"_s)));
    EXPECT_TRUE(envelope.contains(u"anna@example.org"_s));
    EXPECT_FALSE(envelope.contains(u"refused1"_s));
}

// User name and password are looked up at every start, not kept from the construction of the task.
// The first run has both wrong ("ann" and "s3cret" against "anna" and "m3nded"), and the same task
// succeeds once both are corrected.
TEST_F(SendMailTask, ARestartTakesTheMendedAccountAndPassword)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"m3nded"_s, 0});
    useAccount(sink.port());
    // Has to follow useAccount, which sets the user name to "anna".
    Defaults::shared().setValue(u"KXDefaultSMTPUserName"_s, u"ann"_s);
    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    ASSERT_EQ(task->state(), VLTask::Error);

    Defaults::shared().setValue(u"KXDefaultSMTPUserName"_s, u"anna"_s);
    bool written = false;
    store.writePassword(u"m3nded"_s, [&written](bool, const QString&) { written = true; });
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    list.restartAllTasks();
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    EXPECT_EQ(sink.messages().size(), 1);
}

// A task counts as running while it still waits for its password. The counts are read before
// anything spins the event loop, so no password can have arrived yet.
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

    // The cancelled task gives up its slot, which lets the fourth one start.
    tasks[0]->cancelTask();
    ASSERT_TRUE(waitForEnd(*tasks[0]));
    EXPECT_EQ(tasks[0]->state(), VLTask::Cancelled);
    for (const auto& task : std::as_const(tasks).mid(1)) {
        ASSERT_TRUE(waitForEnd(*task));
        EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    }
    // Four tasks less the cancelled one make three mails.
    EXPECT_EQ(sink.messages().size(), 3);
}

// Two stores play two sessions of the program. The first has the password in memory and asks
// nobody; the second starts with nothing and has to ask.
TEST_F(SendMailTask, APasswordNoStoreTookServesTheSessionAndIsAskedForOnceInTheNext)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"s3cret"_s, 0});
    useAccount(sink.port());
    PasswordPromptAnswering user{u"s3cret"_s};
    store.setPasswordPrompt(user.prompt());
    ASSERT_TRUE(refusesToStore(store, u"s3cret"_s));

    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->statusString().toStdString();
    EXPECT_EQ(user.asked, 0) << "kept in memory when the store refused it";

    // The next session: nothing in memory, nothing stored, three mails at once.
    SmtpPasswordStore later;
    later.setPasswordPrompt(user.prompt());
    QList<std::shared_ptr<VLSendMailTask>> tasks;
    for (int n = 0; n < 3; ++n) {
        tasks << makeTask({u"anna@example.org"_s}, &later);
        list.addVLTask(tasks.last());
    }
    for (const auto& each : std::as_const(tasks)) {
        ASSERT_TRUE(waitForEnd(*each));
        EXPECT_EQ(each->state(), VLTask::Done) << each->statusString().toStdString();
    }
    // The three deliveries that start together share a single question and its answer.
    EXPECT_EQ(user.asked, 1);
    // One mail from the first session and three from the next.
    EXPECT_EQ(sink.messages().size(), 4);
}

// When a password is set but cannot be had, the task fails before it logs in rather than trying
// with an empty one.
TEST_F(SendMailTask, WithoutThePasswordThatIsSetNoLoginIsTried)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"s3cret"_s, 0});
    useAccount(sink.port());
    ASSERT_TRUE(refusesToStore(store, u"s3cret"_s));

    // Declined, answered with nothing, or no one there to ask.
    struct Case
    {
        const char* name;
        // Two layers: the outer one is empty when no prompt is installed, the inner one when the
        // prompt is declined.
        std::optional<std::optional<QString>> answer;
    };
    // The inner type is spelled out because a bare std::nullopt would empty the outer layer and
    // turn "declined" into "no prompt".
    const Case cases[] = {{"declined", std::optional<QString>()},
                          {"empty answer", std::optional<QString>(QString())},
                          {"no prompt", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that no password is in memory.
        SmtpPasswordStore later;
        PasswordPromptAnswering user;
        if (c.answer) {
            user.answer = *c.answer;
            later.setPasswordPrompt(user.prompt());
        }
        const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s}, &later);
        list.addVLTask(task);
        ASSERT_TRUE(waitForEnd(*task));
        EXPECT_EQ(task->state(), VLTask::Error);
        EXPECT_EQ(task->statusString(),
                  u"No SMTP password was entered, so the mail was not sent."_s);
        EXPECT_EQ(user.asked, c.answer ? 1 : 0);
    }
    EXPECT_TRUE(sink.messages().isEmpty());
}

// A refused login makes the store give up the password it held, so the next start asks instead of
// sending the same one again.
TEST_F(SendMailTask, APasswordTheServerRefusedIsAskedForAgainInsteadOfRepeated)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s, 0});
    useAccount(sink.port());
    PasswordPromptAnswering user{u"right"_s};
    store.setPasswordPrompt(user.prompt());

    // The password kept for this session is wrong.
    const std::shared_ptr<VLSendMailTask> task = makeTask({u"anna@example.org"_s});
    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_TRUE(task->statusString().startsWith(u"The SMTP server refused the login: 535"_s))
        << task->statusString().toStdString();
    EXPECT_EQ(user.asked, 0);

    list.restartAllTasks();
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Done) << task->statusString().toStdString();
    EXPECT_EQ(user.asked, 1);
    // The sink lists the passwords it was offered in order: the wrong one once, then the one from
    // the prompt.
    EXPECT_EQ(sink.logins(), (QStringList{u"s3cret"_s, u"right"_s}));
    EXPECT_EQ(sink.messages().size(), 1);
}

TEST_F(SendMailTask, AMailSentTwiceWhileThePasswordWasWrongGoesOnceWhenMended)
{
    SmtpSink sink(u"starttls-auth"_s, {u"anna"_s, u"right"_s, 0});
    useAccount(sink.port());
    // A cancelled task may leave the list a little after its state has changed, so its absence has
    // to be waited for.
    const auto waitForLeaving = [this](const std::shared_ptr<VLSendMailTask>& task) {
        return QTest::qWaitFor([&] { return !list.tasks().contains(task); }, 20000);
    };

    // Both deliveries fail with the session's wrong password; Restart All after the password
    // was mended sends the mail once, by the newer delivery.
    const std::shared_ptr<VLSendMailTask> first = makeTask({u"anna@example.org"_s});
    const std::shared_ptr<VLSendMailTask> second = makeTask({u"anna@example.org"_s});
    list.addVLTask(first);
    list.addVLTask(second);
    ASSERT_TRUE(waitForEnd(*first) && waitForEnd(*second));
    ASSERT_EQ(list.numberOfTasksWithError(), 2u);
    ASSERT_TRUE(refusesToStore(store, u"right"_s)) << "kept for the session";
    list.restartAllTasks();
    // Of two failed deliveries of the same mail the older is cancelled within the restart call,
    // before either can send.
    EXPECT_EQ(first->state(), VLTask::Cancelled);
    ASSERT_TRUE(waitForEnd(*second));
    EXPECT_EQ(second->state(), VLTask::Done) << second->statusString().toStdString();
    EXPECT_TRUE(waitForLeaving(first));
    EXPECT_EQ(sink.messages().size(), 1);

    // A failed delivery, then the same mail sent again: the new delivery is its retry.
    ASSERT_TRUE(refusesToStore(store, u"wrong"_s));
    const std::shared_ptr<VLSendMailTask> failed = makeTask({u"anna@example.org"_s});
    list.addVLTask(failed);
    ASSERT_TRUE(waitForEnd(*failed));
    ASSERT_EQ(failed->state(), VLTask::Error);
    ASSERT_TRUE(refusesToStore(store, u"right"_s));
    const std::shared_ptr<VLSendMailTask> again = makeTask({u"anna@example.org"_s});
    list.addVLTask(again);
    // Adding the same mail again cancels the failed delivery right away, without any restart.
    EXPECT_EQ(failed->state(), VLTask::Cancelled);
    ASSERT_TRUE(waitForEnd(*again));
    EXPECT_EQ(again->state(), VLTask::Done) << again->statusString().toStdString();
    EXPECT_TRUE(waitForLeaving(failed));
    // With nothing left in the list this must not bring back the cancelled delivery; the count
    // stays at one mail from each half of the test.
    list.restartAllTasks();
    EXPECT_TRUE(list.tasks().isEmpty());
    EXPECT_EQ(sink.messages().size(), 2);
}

TEST_F(SendMailTask, ARestartAfterTheMailFailedGoesToEveryRecipientWhoHasNotGotIt)
{
    // One recipient refused, then the mail itself: no one got it.
    SmtpSink refusing(u"data-refused"_s);
    useAccount(refusing.port());
    const QStringList recipients{u"anna@example.org"_s, u"refused1@example.org"_s};
    const std::shared_ptr<VLSendMailTask> task = makeTask(recipients);
    list.addVLTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_EQ(task->statusString(),
              u"The SMTP server refused the mail: 554 5.6.0 Message content rejected"_s);
    // Unlike after a partial success, the list stays whole: anna was accepted as a recipient, but
    // the mail itself was refused, so she still needs it.
    EXPECT_EQ(task->recipients(), recipients);
    EXPECT_TRUE(refusing.messages().isEmpty());

    // Restarted against a server that takes the mail for anna, it goes to her.
    SmtpSink taking(u"rcpt-refused"_s);
    useAccount(taking.port());
    list.restartTask(task);
    ASSERT_TRUE(waitForEnd(*task));
    EXPECT_EQ(task->state(), VLTask::Error);
    EXPECT_EQ(task->recipients(), QStringList{u"refused1@example.org"_s});
    ASSERT_EQ(taking.messages().size(), 1);
    const QJsonObject envelope =
        QJsonDocument::fromJson(
            fileContents(QString(taking.messages().first()).replace(u".eml"_s, u".json"_s)))
            .object();
    // The envelope names the accepted recipient alone, although the restarted task had offered
    // both.
    EXPECT_EQ(envelope[u"rcpt_tos"_s].toArray(), QJsonArray{u"anna@example.org"_s});
}

// Minutes sent, corrected and sent again while the server did not answer: Restart All sends the
// corrected minutes once. Two meetings' minutes that share their names are two mails.
TEST_F(SendMailTask, OfAMeetingsCorrectedMinutesThatFailedOnlyTheNewestGoes)
{
    struct Case
    {
        const char* name;
        bool sameMeeting;
        // The attachments the server should end up with, in sorted order.
        QList<QByteArray> received;
    };
    const Case cases[] = {
        {"corrected minutes", true, {"%PDF corrected"}},
        {"two meetings", false, {"%PDF corrected", "%PDF first"}},
    };
    const QString pdfName = u"Kick-off, Meeting Minutes 3-4-27.pdf"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first delivery still waits for the server as the second is made.
        SmtpSink silent(u"no-greeting"_s);
        useAccount(silent.port());
        const auto first = std::make_shared<VLMeeting>();
        const auto second = c.sameMeeting ? first : std::make_shared<VLMeeting>();
        QList<std::shared_ptr<VLSendMailTask>> tasks;
        // QTemporaryDir cannot be copied, hence the shared pointers. The folders have to last
        // until the restart, which reads the attachments again.
        QList<std::shared_ptr<QTemporaryDir>> folders;
        for (const QByteArray& pdf : {QByteArray("%PDF first"), QByteArray("%PDF corrected")}) {
            folders << std::make_shared<QTemporaryDir>();
            const QString path = folders.last()->filePath(pdfName);
            ASSERT_TRUE(writeFile(path, pdf));
            tasks << makeTask({u"anna@example.org"_s});
            tasks.last()->setAttachments({path});
            // The task is already in the list here, so a size of 1 means the first round. With one
            // meeting both rounds get the same object, which is what marks the second mail as a
            // correction.
            tasks.last()->setMeetingReport(tasks.size() == 1 ? first : second,
                                           VLMeetingReportRenderer::Report::MeetingMinutes);
            list.addVLTask(tasks.last());
        }
        for (const auto& task : std::as_const(tasks)) {
            ASSERT_TRUE(waitForEnd(*task));
            ASSERT_EQ(task->state(), VLTask::Error);
            EXPECT_EQ(task->statusString(),
                      u"The SMTP server \u201c127.0.0.1\u201d did not answer."_s);
        }

        SmtpSink taking(u"rcpt-refused"_s);
        useAccount(taking.port());
        list.restartAllTasks();
        // File name, subject and recipient are equal in both cases, so the meeting alone decides
        // whether the older mail is dropped or sent.
        EXPECT_EQ(tasks[0]->state(), c.sameMeeting ? VLTask::Cancelled : VLTask::Running);
        for (const auto& task : std::as_const(tasks)) {
            ASSERT_TRUE(waitForEnd(*task));
            EXPECT_NE(task->state(), VLTask::Error) << task->statusString().toStdString();
        }
        QList<QByteArray> received;
        for (const QString& message : taking.messages()) {
            QTemporaryDir attachments;
            SmtpSink::readMessage(message, attachments.path());
            received << fileContents(attachments.filePath(pdfName));
        }
        // Two deliveries running side by side may arrive in either order; sorting puts "%PDF
        // corrected" before "%PDF first".
        std::sort(received.begin(), received.end());
        EXPECT_EQ(received, c.received);
        EXPECT_TRUE(QTest::qWaitFor([this] { return list.tasks().isEmpty(); }, 5000));
    }
}
