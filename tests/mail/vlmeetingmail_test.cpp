#include "app/mail/smtppasswordstore.h"
#include "app/mail/smtpsession.h"
#include "app/mail/systemmailcomposer.h"
#include "app/mail/vlmeetingmail.h"
#include "app/tasks/vltasklist.h"
#include "document/sessionfolder.h"
#include "kit/defaults.h"
#include "kit/errorpresenter.h"
#include "kit/kxerror.h"
#include "tests/document/undotestsupport.h"
#include "tests/reports/meetingreporttestsupport.h"
#include "tests/support/fakexdgemail.h"
#include "tests/support/recordingmailhost.h"
#include "tests/support/smtpsink.h"
#include "tests/support/testfiles.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>
#include <QTextDocument>

namespace {

class MeetingMailTest : public MeetingReportTest
{
protected:
    void SetUp() override
    {
        // No keyring: the store keeps the password for this session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        kx::setErrorPresenter([this](const KXError& error) { errors << error; });
        Defaults& defaults = Defaults::shared();
        defaults.setValue(u"KXDefaultEmailDelivery"_s, 2);
        defaults.setValue(u"KXDefaultGenerateSeparateMails"_s, false);
        defaults.setValue(u"KXDefaultAlwaysPreviewDocuments"_s, false);
        defaults.setValue(u"KXDefaultSMTPFromName"_s, u"Ada Adler"_s);
        defaults.setValue(u"KXDefaultSMTPFromEmail"_s, u"ada@example.org"_s);
        meeting = addMeeting();
        for (const QString& name : {u"Ben"_s, u"Cleo"_s}) {
            auto participant = person(name, u"Berger"_s);
            participant->setEmail(name.toLower() + u"@example.org"_s);
            participant->setUid(project().nextParticipantId());
            project().insertParticipant(participant);
            invite(*meeting, participant);
        }
        ASSERT_TRUE(closeEventGroup(document.undoManager()));
    }
    void TearDown() override
    {
        host.list.abortAllTasks();
        kx::setErrorPresenter({});
    }

    VLMeetingMail mail() { return VLMeetingMail(document, meeting, host); }
    QStringList fileNames(const QStringList& paths)
    {
        QStringList names;
        for (const QString& path : paths)
            names << QFileInfo(path).fileName();
        return names;
    }

    RecordingMailHost host;
    std::shared_ptr<VLMeeting> meeting;
    QList<KXError> errors;
};

} // namespace

TEST_F(MeetingMailTest, FilesOfTheMailsInTheirOrder)
{
    KXError error;
    ASSERT_TRUE(document.meetingMakeInvitation(meeting, &error));
    ASSERT_TRUE(document.meetingMakeMeetingMinutes(meeting, &error));
    const auto older = attachFile(*meeting, u"Old Invitation.pdf"_s);
    older->setType(VLAttachmentItem::InvitationPdf);
    older->setIncludeInEmails(true);
    const auto agenda = attachFile(*meeting, u"Agenda.txt"_s);
    const auto secret = attachFile(*meeting, u"Secret.txt"_s);
    secret->setIncludeInEmails(false);
    const auto gone = attachFile(*meeting, u"Gone.txt"_s);
    const auto entry = addEntry(*meeting, u"Budget"_s);
    const auto sheet = attachFile(*entry, u"Budget.csv"_s);
    for (const auto& attachment : {older, agenda, secret, gone})
        meeting->attachments().append(attachment);
    entry->attachments().append(sheet);
    ASSERT_TRUE(QFile::remove(gone->filePath()));

    struct Case
    {
        VLMeetingMail::Kind kind;
        QStringList names;
    };
    const Case cases[] = {
        {VLMeetingMail::Kind::Invitation,
         {meeting->lastInvitation()->title(),
          u"Invitation ("_s + meeting->displayName() + u").ics"_s, u"Agenda.txt"_s}},
        {VLMeetingMail::Kind::MeetingMinutes,
         {meeting->lastMeetingMinutes()->title(), u"Agenda.txt"_s, u"Budget.csv"_s}},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        const std::optional<QStringList> files =
            VLMeetingMail::mailFiles(c.kind, *meeting, folder.path(), &error);
        ASSERT_TRUE(files);
        EXPECT_EQ(fileNames(*files), c.names);
        for (const QString& path : *files)
            EXPECT_EQ(QFileInfo(path).absolutePath(), folder.path());
        EXPECT_FALSE(fileContents(files->last()).isEmpty());
    }
}

TEST_F(MeetingMailTest, SeparateSmtpMailsQueueOneTaskPerRecipientAndTheFourthWaits)
{
    Defaults::shared().setValue(u"KXDefaultGenerateSeparateMails"_s, true);
    const QStringList recipients{u"a@example.org"_s, u"b@example.org"_s, u"c@example.org"_s,
                                 u"a@example.org"_s};
    mail().sendInviationsToRecipients(recipients);

    ASSERT_EQ(host.list.tasks().size(), 4);
    // Each row names its meeting.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(host.list.tasks()[n]->title(),
                  u"%1: Meeting Invitation to %2"_s.arg(meeting->displayName(), recipients[n]));
    EXPECT_EQ(host.list.numberOfTasksRunning(), 3u);
    EXPECT_EQ(host.list.tasks()[3]->state(), VLTask::Waiting);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MeetingMailTest, TheSheetShowsOnlyForSmtpWithoutRecipientsOrWithPreview)
{
    FakeXdgEmail xdgEmail;
    struct Case
    {
        int delivery;
        bool preview;
        bool withRecipients;
        bool sheet;
    };
    const Case cases[] = {
        {2, false, false, true}, {2, true, true, true},   {2, false, true, false},
        {0, true, false, false}, {1, true, false, false},
    };
    for (const Case& c : cases) {
        Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, c.delivery);
        Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, c.preview);
        for (const auto& taking : meeting->participants())
            taking->participant()->setEmail(c.withRecipients ? u"ben@example.org"_s : QString());
        host.sheetShown = 0;
        mail().sendInviations();
        EXPECT_EQ(host.sheetShown > 0, c.sheet)
            << "delivery " << c.delivery << " preview " << c.preview;
    }
    // The sheet previews the invitation that was made for it.
    EXPECT_EQ(host.sheetPdf, meeting->lastInvitation()->filePath());
    EXPECT_FALSE(xdgEmail.arguments().isEmpty());
}

TEST_F(MeetingMailTest, ACancelledSheetSendsNothingAndTheSheetsAnswerIsWhatIsSent)
{
    Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    mail().sendMeetingMinutes();
    EXPECT_EQ(host.sheetRecipients, (QStringList{u"ben@example.org"_s, u"cleo@example.org"_s}));
    EXPECT_TRUE(host.list.tasks().isEmpty());

    host.sheetAnswer = {u"dora@example.org"_s};
    mail().sendMeetingMinutes();
    ASSERT_EQ(host.list.tasks().size(), 1);
    EXPECT_EQ(host.list.tasks()[0]->title(),
              u"%1: Meeting Minutes to dora@example.org"_s.arg(meeting->displayName()));
}

TEST_F(MeetingMailTest, XdgEmailGetsEveryValueAsOneArgument)
{
    FakeXdgEmail xdgEmail;
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 0);
    document.changeMeetingValueForKey(meeting, u"Q\"3\"; plan|\nnext"_s, u"name"_s);
    mail().sendInviations();

    const QStringList arguments = xdgEmail.arguments();
    ASSERT_EQ(arguments.size(), 10) << arguments.join(u" / "_s).toStdString();
    EXPECT_EQ(arguments[0], u"--subject"_s);
    EXPECT_EQ(arguments[1], u"Q\"3\"; plan|\\nnext, Invitation"_s);
    EXPECT_EQ(arguments[2], u"--body"_s);
    EXPECT_TRUE(arguments[3].startsWith(u"Q\"3\"; plan|\\nnext, Invitation\\n\\nAuthor:"_s));
    EXPECT_EQ(arguments[4], u"--attach"_s);
    EXPECT_TRUE(arguments[5].endsWith(u".pdf"_s));
    EXPECT_EQ(arguments[6], u"--attach"_s);
    EXPECT_TRUE(arguments[7].endsWith(u".ics"_s));
    EXPECT_EQ(arguments.mid(8), (QStringList{u"ben@example.org"_s, u"cleo@example.org"_s}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MeetingMailTest, AFailingXdgEmailIsReported)
{
    FakeXdgEmail xdgEmail;
    qputenv("VELMORA_FAKE_XDG_EMAIL_EXIT", "3");
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 0);
    mail().sendInviations();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors.isEmpty(); }, 10000));
    EXPECT_EQ(errors[0].code(), VLMeetingMail::ComposerFailed);
    qunsetenv("VELMORA_FAKE_XDG_EMAIL_EXIT");
}

TEST_F(MeetingMailTest, OutlookAndRefusedAddressesSendNothingAndSayWhy)
{
    struct Case
    {
        int delivery;
        QString address;
        VLMeetingMail::ErrorCode code;
    };
    const Case cases[] = {
        {1, u"ben@example.org"_s, VLMeetingMail::OutlookNotAvailable},
        {2, u"ben@example.org>\r\nRCPT TO:<x@example.org"_s, VLMeetingMail::InvalidAddress},
        {0, u"ben berger@example.org"_s, VLMeetingMail::InvalidAddress},
    };
    for (const Case& c : cases) {
        errors.clear();
        Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, c.delivery);
        const QStringList before = project().sessionDirs();
        mail().sendInviationsToRecipients({u"cleo@example.org"_s, c.address});
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].code(), c.code);
        EXPECT_TRUE(host.list.tasks().isEmpty());
        EXPECT_EQ(project().sessionDirs(), before);
    }
}

TEST_F(MeetingMailTest, XdgEmailNeverGetsAnAddressItWouldReadAsMoreThanARecipient)
{
    FakeXdgEmail xdgEmail;
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 0);
    // A mailto address with an attachment and a hidden copy of its own, and an option.
    for (const QString& address :
         {u"mailto:boss@corp.example?attach=/etc/passwd&bcc=eve@evil.example"_s,
          u"-x@example.org"_s}) {
        errors.clear();
        const QStringList before = project().sessionDirs();
        mail().sendInviationsToRecipients({u"cleo@example.org"_s, address});
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors[0].code(), VLMeetingMail::InvalidAddress);
        EXPECT_TRUE(errors[0].localizedDescription().contains(address));
        EXPECT_EQ(project().sessionDirs(), before);

        QString reason;
        composeWithSystemMail(u"Agenda"_s, u"Hello"_s, {address}, {},
                              [&reason](const QString& why) { reason = why; });
        ASSERT_TRUE(QTest::qWaitFor([&reason] { return !reason.isEmpty(); }, 10000));
        EXPECT_TRUE(reason.contains(address)) << reason.toStdString();
    }
    EXPECT_FALSE(xdgEmail.wasRun());
}

TEST_F(MeetingMailTest, AReportDocumentThatCannotBeMadeSendsNothingAndAMadeOneCanBeUndone)
{
    changeSettings(VLReportInvitation, [](KXPrintInfo& settings) { settings.setMarginTop(900); });
    const qsizetype attachments = meeting->attachments().size();
    const quint64 changeCount = meeting->invitationChangeCount();
    mail().sendInviations();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].code(), VLMeetingMail::DocumentNotMade);
    EXPECT_FALSE(meeting->lastInvitation());
    EXPECT_EQ(meeting->attachments().size(), attachments);
    EXPECT_EQ(meeting->invitationChangeCount(), changeCount);
    EXPECT_TRUE(host.list.tasks().isEmpty());

    changeSettings(VLReportInvitation, [](KXPrintInfo& settings) { settings.setMarginTop(36); });
    mail().sendInviations();
    ASSERT_TRUE(meeting->lastInvitation());
    EXPECT_EQ(host.list.tasks().size(), 1);
    ASSERT_TRUE(closeEventGroup(document.undoManager()));
    document.undoManager().undo();
    EXPECT_FALSE(meeting->lastInvitation());
}

TEST_F(MeetingMailTest, AQueuedMailStillCarriesItsFilesAfterTheDocumentClosed)
{
    SmtpSession::setCertificateAuthorityForTesting(SmtpSink::certificatePath());
    SmtpSession::setConnectTimeoutForTesting(3);
    SmtpSink sink(u"starttls-auth"_s, {u"ada"_s, u"pa55"_s, 0});
    Defaults& defaults = Defaults::shared();
    defaults.setValue(u"KXDefaultSMTPHostName"_s, u"127.0.0.1"_s);
    defaults.setValue(u"KXDefaultSMTPUserName"_s, u"ada"_s);
    defaults.setValue(u"KXDefaultAutoConnectionSettings"_s, false);
    defaults.setValue(u"KXDefaultSMTPPort"_s, QString::number(sink.port()));
    bool written = false;
    host.smtpPasswordStore().writePassword(u"pa55"_s,
                                           [&written](bool, const QString&) { written = true; });
    ASSERT_TRUE(QTest::qWaitFor([&written] { return written; }, 20000));

    mail().sendInviations();
    ASSERT_EQ(host.list.tasks().size(), 1);
    std::shared_ptr<VLTask> task = host.list.tasks().first();
    ASSERT_EQ(project().sessionDirs().size(), 1);
    const QString folder = project().sessionDirs().first();
    const QString pdfSha256 = QString::fromLatin1(
        QCryptographicHash::hash(fileContents(meeting->lastInvitation()->filePath()),
                                 QCryptographicHash::Sha256)
            .toHex());
    // The window closes while the task still waits for its password.
    project().doCleanup();
    EXPECT_TRUE(QFileInfo::exists(folder));

    ASSERT_TRUE(QTest::qWaitFor([&task] { return task->state() >= VLTask::Error; }, 30000));
    EXPECT_EQ(task->state(), VLTask::Done) << task->lastError().toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    QTemporaryDir saved;
    const QJsonObject received = SmtpSink::readMessage(sink.messages().first(), saved.path());
    EXPECT_EQ(received[u"Subject"_s].toString(), u"Steering Committee, Invitation"_s);
    EXPECT_EQ(received[u"from_name"_s].toString(), u"Ada Adler"_s);
    EXPECT_EQ(received[u"body_type"_s].toString(), u"text/html"_s);
    const QJsonArray attached = received[u"attachments"_s].toArray();
    ASSERT_EQ(attached.size(), 2);
    EXPECT_EQ(attached[0][u"content_type"_s].toString(), u"application/pdf"_s);
    EXPECT_TRUE(attached[1][u"filename"_s].toString().endsWith(u".ics"_s));
    EXPECT_EQ(attached[0][u"sha256"_s].toString(), pdfSha256);

    QProcess python;
    python.start(u"/usr/bin/python3"_s, {testDataPath(u"icalendar/read_event.py"_s),
                                         saved.filePath(attached[1][u"filename"_s].toString())});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QJsonDocument::fromJson(python.readAllStandardOutput())[u"summary"_s].toString(),
              u"Steering Committee"_s);

    // The session folder goes with the last task that used it.
    task.reset();
    ASSERT_TRUE(QTest::qWaitFor([&folder] { return !QFileInfo::exists(folder); }, 5000));
}
