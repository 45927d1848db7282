/*
 * Sends a meeting's invitation and its minutes from the Plan and Perform workspaces to a local
 * SMTP sink and compares what arrives with the files the meeting holds. SetUp points the shared
 * settings at the sink's port and stores the password, so it has to finish before a send. Each
 * test then selects a meeting, triggers the send and calls deliveredMessage(), which waits for the
 * one delivery task and parses the one message. Settings and the session bus variable belong to
 * the whole process, so TearDown clears or restores them.
 */
#include "app/mail/emaildelivery.h"
#include "app/mail/smtpdefaults.h"
#include "app/mail/smtpsession.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "tests/support/accessibletext.h"
#include "tests/support/sampleproject.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The workspaces' send commands with SMTP delivery and no preview: the mail goes through the
// installed host's task list to the loopback sink and is read back as a mail program reads it.
class MeetingMailDeliveryTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The port goes into the settings below, so without one there is nothing to deliver to.
        ASSERT_GT(sink.port(), 0);
        // No keyring: the store keeps the password for this session.
        m_sessionBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
        Defaults& defaults = Defaults::shared();
        const std::pair<QString, QVariant> settings[] = {
            {emaildelivery::settingKey, int(emaildelivery::Smtp)},
            {VLProject::alwaysPreviewDocumentsKey, false},
            {u"KXDefaultGenerateSeparateMails"_s, false},
            {smtpdefaults::fromNameKey, u"Anna Berg"_s},
            {smtpdefaults::fromEmailKey, u"anna.berg@example.org"_s},
            {smtpdefaults::hostNameKey, u"127.0.0.1"_s},
            {smtpdefaults::userNameKey, u"anna"_s},
            {smtpdefaults::autoSettingsKey, false},
            {smtpdefaults::portKey, QString::number(sink.port())},
        };
        // Each key is noted as it is set, so TearDown removes exactly the keys written here, even
        // if SetUp stops after this loop.
        for (const auto& [key, value] : settings) {
            defaults.setValue(key, value);
            m_settingKeys << key;
        }
        bool written = false;
        // The store reports back through a callback, so the wait below keeps the event loop
        // running until it has come. A send started earlier could find no password.
        mail.smtpPasswordStore().writePassword(
            u"pa55"_s, [&written](bool, const QString&) { written = true; });
        ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));
    }
    void TearDown() override
    {
        // Tasks go first, so that a delivery left over from a failed test does not run on while
        // its settings disappear.
        mail.list.abortAllTasks();
        for (const QString& key : std::as_const(m_settingKeys))
            Defaults::shared().removeValue(key);
        // A null array means the variable was not set at all, while an empty one means it was set
        // to nothing. Only the first case unsets it again.
        if (m_sessionBus.isNull())
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        else
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_sessionBus);
    }

    // Matches on name and state together, so a meeting of the same name in another state is passed
    // over. Gives null when none matches, which the callers assert against.
    std::shared_ptr<VLMeeting> activeMeeting(const QString& name) const
    {
        for (const auto& [uid, meeting] : window.project().meetings()) {
            if (meeting->name() == name && meeting->state() == VLMeeting::Active)
                return meeting;
        }
        return nullptr;
    }

    // The one delivery task waited for to its end; the message the sink took, as Python's
    // email package reads it, its attachments saved in `attachments`.
    QJsonObject deliveredMessage()
    {
        // ADD_FAILURE with a return stands in for ASSERT here, since the fatal assertions need a
        // function that returns void. The empty object makes the caller's checks fail as well.
        if (mail.list.tasks().size() != 1) {
            ADD_FAILURE() << "delivery tasks: " << mail.list.tasks().size();
            return {};
        }
        const std::shared_ptr<VLTask> task = mail.list.tasks().first();
        // Relies on the order of the task states: Error and whatever ranks above it count as
        // ended. A new state for a running task has to rank below Error, or the wait would stop
        // too early.
        if (!QTest::qWaitFor([&task] { return task->state() >= VLTask::Error; }, 30000)) {
            ADD_FAILURE() << "the delivery did not end";
            return {};
        }
        // Not fatal, so a failed task shows its own error text and the sink's message count is
        // still checked.
        EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
        if (sink.messages().size() != 1) {
            ADD_FAILURE() << "messages at the sink: " << sink.messages().size();
            return {};
        }
        return SmtpSink::readMessage(sink.messages().first(), attachments.path());
    }

    // Gives lower-case hex, the form in which the digests of the received attachments are
    // compared.
    static QString sha256Of(const QString& path)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(fileContents(path), QCryptographicHash::Sha256).toHex());
    }

    // The user name and password must equal those SetUp puts into the settings and the password
    // store.
    SmtpSink sink{u"starttls-auth"_s, {u"anna"_s, u"pa55"_s, 0}};
    QTemporaryDir attachments;

private:
    QByteArray m_sessionBus;
    QStringList m_settingKeys;
};

TEST_F(MeetingMailDeliveryTest, PlanSendsTheMadeInvitationAndItsCalendarEvent)
{
    window.showWorkspace(1);
    auto& plan = window.workspace<VLPlanController>();
    const auto meeting = activeMeeting(SampleProject::plannedMeeting);
    ASSERT_NE(meeting, nullptr);
    // With no invitation beforehand, one found after the send can only have been made by it.
    ASSERT_EQ(meeting->lastInvitation(), nullptr);
    plan.meetingsTable().selectRow(int(rowTexts(plan.meetingsTable()).indexOf(meeting->name())));

    plan.handleToolbarSend(nullptr);
    EXPECT_EQ(mail.sheetShown, 0) << "no sheet: the meeting's people have addresses";
    ASSERT_NE(meeting->lastInvitation(), nullptr) << "made for the mail";
    const QJsonObject received = deliveredMessage();
    // Only the start is compared, so the subject may carry more text after the meeting's name.
    EXPECT_TRUE(received[u"Subject"_s].toString().startsWith(meeting->name()))
        << received[u"Subject"_s].toString().toStdString();
    EXPECT_TRUE(received[u"To"_s].toString().contains(u"ben.carter@example.org"_s));
    const QJsonArray attached = received[u"attachments"_s].toArray();
    // Fatal because both entries are indexed below: the PDF is expected first and the calendar
    // event second.
    ASSERT_EQ(attached.size(), 2);
    EXPECT_EQ(attached[0][u"content_type"_s].toString(), u"application/pdf"_s);
    EXPECT_EQ(attached[0][u"sha256"_s].toString(), sha256Of(meeting->lastInvitation()->filePath()))
        << "the invitation file's bytes";
    const QString event = attached[1][u"filename"_s].toString();
    // The name also forms the path of the saved file handed to the script, so the test stops if it
    // is not an .ics file.
    ASSERT_TRUE(event.endsWith(u".ics"_s)) << event.toStdString();

    // Another calendar program reads the event.
    QProcess calendar;
    calendar.start(u"/usr/bin/python3"_s,
                   {testDataPath(u"icalendar/read_event.py"_s), attachments.filePath(event)});
    // Also false when the interpreter cannot be started, so a missing Python fails here rather
    // than at the comparison of the summary.
    ASSERT_TRUE(calendar.waitForFinished(30000));
    EXPECT_EQ(QJsonDocument::fromJson(calendar.readAllStandardOutput())[u"summary"_s].toString(),
              meeting->name());
}

TEST_F(MeetingMailDeliveryTest, PerformSendsTheMadeMinutes)
{
    window.showWorkspace(2);
    auto& perform = window.workspace<VLPerformController>();
    const auto meeting = activeMeeting(SampleProject::invitedMeeting);
    ASSERT_NE(meeting, nullptr);
    ASSERT_EQ(meeting->lastMeetingMinutes(), nullptr);
    VLMeetingsOutlineView& outline = perform.meetingsTable();
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the outline itself.
    QTest::mouseClick(
        outline.viewport(), Qt::LeftButton, {},
        outline.visualRect(perform.meetingsModel().indexOfMeeting(meeting.get())).center());

    perform.sendMeetingMinutes();
    EXPECT_EQ(mail.sheetShown, 0);
    ASSERT_NE(meeting->lastMeetingMinutes(), nullptr) << "made for the mail";
    const QJsonObject received = deliveredMessage();
    EXPECT_TRUE(received[u"Subject"_s].toString().startsWith(meeting->name()))
        << received[u"Subject"_s].toString().toStdString();
    const QJsonArray attached = received[u"attachments"_s].toArray();
    // The meeting's files for mails follow the minutes.
    ASSERT_FALSE(attached.isEmpty());
    EXPECT_EQ(attached[0][u"content_type"_s].toString(), u"application/pdf"_s);
    EXPECT_EQ(attached[0][u"sha256"_s].toString(),
              sha256Of(meeting->lastMeetingMinutes()->filePath()))
        << "the minutes file's bytes";
}

} // namespace
