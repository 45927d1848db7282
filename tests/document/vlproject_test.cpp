#include "document/packagewriter.h"
#include "document/vleventcalendar.h"
#include "document/vlproject.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "kit/processglobals.h"
#include "model/filewrapper.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray projectText(const QString& body) {
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project xmlns=\""_s +
            VLProject::namespaceUri + u"\">\r\n"_s + body + u"</Project>\r\n"_s)
        .toUtf8();
}

std::shared_ptr<FileWrapper> packageWithData(const QByteArray& data) {
    auto root = FileWrapper::directory();
    auto file = FileWrapper::regularFileWithContents(data);
    file->setPreferredFilename(VLProject::projectDataFileName);
    root->addChild(file);
    return root;
}

std::shared_ptr<VLParticipant> addParticipant(VLProject& project, quint64 uid) {
    auto participant = std::make_shared<VLParticipant>();
    participant->setProject(&project);
    participant->setUid(uid);
    project.participants()[uid] = participant;
    return participant;
}

QByteArray packageSnapshot(const QString& path) {
    QByteArray snapshot;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    for (const QString& file : files) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        snapshot += file.toUtf8() + '\n' + f.readAll();
    }
    return snapshot;
}

} // namespace

TEST(VLProject, NewProjectHasTheDefaultContentAndCounters) {
    VLProject project(nullptr, nullptr);
    ASSERT_EQ(project.meetingTypes().size(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(project.meetingTypes()[index]->uid(), quint64(index + 1));
    EXPECT_EQ(project.lastMeetingTypeId(), 6u);
    ASSERT_EQ(project.meetings().size(), 4u);
    EXPECT_EQ(project.meetings().rbegin()->first, 3u);
    EXPECT_EQ(project.lastMeetingId(), 4u);
    EXPECT_EQ(project.templatesCount(), 4);
    EXPECT_EQ(project.meetingWithUID(1)->agendaItems().size(), 13);
    EXPECT_EQ(project.meetingWithUID(1)->objectives().size(), 6);
    EXPECT_EQ(project.meetingWithUID(0)->meetingType(), project.meetingTypes()[0]);
    EXPECT_EQ(project.reportConfigs().size(), 3u);
    EXPECT_TRUE(project.participants().empty());
    EXPECT_EQ(project.nextParticipantId(), 0u);
    EXPECT_EQ(project.nextParticipantId(), 1u);
}

TEST(VLProject, NextEntryIdFollowsTheLiveEntries) {
    VLProject project(nullptr, nullptr);
    EXPECT_EQ(project.nextEntryId(), 0u);
    EXPECT_EQ(project.lastEntryId(), 1u);
    for (quint64 uid : {0u, 3u}) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setUid(uid);
        project.entries()[uid] = entry;
    }
    EXPECT_EQ(project.nextEntryId(), 4u);
    EXPECT_EQ(project.lastEntryId(), 5u);
    project.deletedEntries()[3] = project.entries()[3];
    project.entries().erase(3);
    EXPECT_EQ(project.nextEntryId(), 1u);
}

TEST(VLProject, ValidMeetingNamesCountOnlyOtherActiveMeetings) {
    VLProject project(nullptr, nullptr);
    const auto meetingNamed = [&](const QString& name, int state) {
        auto meeting = std::make_shared<VLMeeting>();
        meeting->setProject(&project);
        meeting->setUid(project.nextMeetingId());
        meeting->setName(name);
        meeting->setState(state);
        project.meetings()[meeting->uid()] = meeting;
        return meeting;
    };
    meetingNamed(u"Review"_s, VLMeeting::Template);
    meetingNamed(u"Review"_s, VLMeeting::Archived);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review"_s);
    const auto active = meetingNamed(u"review"_s, VLMeeting::Active);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review 2"_s);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, active.get()), u"Review"_s);
    meetingNamed(u"Review 2"_s, VLMeeting::Active);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review 3"_s);
    meetingNamed(u"Budget 10%"_s, VLMeeting::Active);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Budget 10%"_s, nullptr), u"Budget 10% 2"_s);
    EXPECT_EQ(project.getValidMeetingNameExclude(QString(), nullptr), QString());
}

TEST(VLProject, PackageRoundTripKeepsTheProject) {
    VLProject project(nullptr, nullptr);
    project.setName(u"Bridge <North> & Co"_s);
    project.setCreated(QDateTime(QDate(2026, 3, 4), QTime(9, 41, 37), QTimeZone::utc()));
    auto calendar = std::make_unique<VLEventCalendar>();
    calendar->setIdentifier(u"cal-1"_s);
    calendar->setIsAutoCal(true);
    project.setEventCalendar(std::move(calendar));
    const auto author = addParticipant(project, project.nextParticipantId());
    author->setFirstName(u"Ada"_s);
    addParticipant(project, project.nextParticipantId());
    project.setAuthor(author);
    project.deletedParticipants()[9] = std::make_shared<VLParticipant>();
    project.meetingTypes().move(0, 4);

    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);

    VLProject read(nullptr, nullptr);
    KXError error;
    ASSERT_TRUE(read.loadFromFileWrapper(*root, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(read.name(), project.name());
    EXPECT_EQ(read.guid(), project.guid());
    EXPECT_EQ(read.created(), QDateTime(QDate(2026, 3, 4), QTime(9, 41), QTimeZone::utc()));
    ASSERT_TRUE(read.eventCalendar());
    EXPECT_EQ(read.eventCalendar()->identifier(), u"cal-1"_s);
    EXPECT_TRUE(read.eventCalendar()->isAutoCal());
    ASSERT_TRUE(read.author());
    EXPECT_EQ(read.author()->firstName(), u"Ada"_s);
    EXPECT_EQ(read.participants().size(), 2u);
    EXPECT_EQ(read.lastParticipantId(), 2u);
    EXPECT_EQ(read.lastMeetingId(), 4u);
    EXPECT_EQ(read.meetings().size(), 4u);
    ASSERT_EQ(read.meetingTypes().size(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(read.meetingTypes()[index]->uid(), project.meetingTypes()[index]->uid());
    // Every reading moves the type counter on by one.
    EXPECT_EQ(read.lastMeetingTypeId(), project.lastMeetingTypeId() + 1);
    EXPECT_EQ(read.reportConfigs().size(), 3u);
    // The same project writes the same bytes again.
    EXPECT_EQ(read.xmlString().section(u"<LastMeetingTypeUid>"_s, 0, 0),
              project.xmlString().section(u"<LastMeetingTypeUid>"_s, 0, 0));
}

struct CounterCase {
    const char* participants;
    quint64 expected;
};

class VLProjectCounterRestoration : public testing::TestWithParam<CounterCase> {};

TEST_P(VLProjectCounterRestoration, CounterFollowsTheContainer) {
    QString body = u"  <LastParticipantUid>3</LastParticipantUid>\r\n"_s;
    body += QString::fromUtf8(GetParam().participants);
    VLProject project(nullptr, nullptr);
    KXError error;
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText(body)), &error));
    EXPECT_EQ(project.lastParticipantId(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VLProjectCounterRestoration,
    testing::Values(
        CounterCase{"<Participants><Participant><UID>0</UID></Participant>"
                    "<Participant><UID>7</UID></Participant></Participants>",
                    8},
        CounterCase{"<Participants><Participant><UID>0</UID></Participant>"
                    "<Participant><UID>1</UID></Participant></Participants>",
                    3},
        CounterCase{"<Participants></Participants>", 0}, CounterCase{"", 3}));

TEST(VLProject, MeetingTypesOfDuplicateOrZeroUidAreRepairedOrDropped) {
    const QString body =
        u"<LastMeetingTypeUid>6</LastMeetingTypeUid><MeetingTypes>"
        "<MeetingType><UID>2</UID><Name>A</Name></MeetingType>"
        "<MeetingType><UID>2</UID><Name>B</Name></MeetingType>"
        "<MeetingType><UID>0</UID><Name>C</Name></MeetingType></MeetingTypes>"_s;
    VLProject project(nullptr, nullptr);
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText(body)), nullptr));
    ASSERT_EQ(project.meetingTypes().size(), 2);
    EXPECT_EQ(project.meetingTypes()[1]->uid(), 6u);
    EXPECT_EQ(project.lastMeetingTypeId(), 8u);
}

TEST(VLProject, DefaultTypesAfterReadingNeverTakeUidZero) {
    VLProject project(nullptr, nullptr);
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText({})), nullptr));
    ASSERT_EQ(project.meetingTypes().size(), 5);
    EXPECT_EQ(project.meetingTypes()[0]->uid(), 1u);
}

TEST(VLProject, NamespaceRecognition) {
    const QByteArray attribute = "xmlns=\"" + VLProject::namespaceUri.toUtf8() + "\"";
    const QByteArray padding(990, ' ');
    EXPECT_TRUE(VLProject::isRecognisedProjectText("<Project " + attribute + ">"));
    EXPECT_TRUE(VLProject::isRecognisedProjectText("<Project " + attribute.toUpper() + ">"));
    EXPECT_FALSE(VLProject::isRecognisedProjectText(padding + "<Project " + attribute + ">"));
    EXPECT_FALSE(VLProject::isRecognisedProjectText("<Project xmlns=\"urn:other\">"));
    // A two-byte character cut by the limit.
    QByteArray cut = "<Project " + attribute + ">" + QByteArray(1000, ' ');
    cut[999] = char(0xC3);
    cut[1000] = char(0xA9);
    EXPECT_TRUE(VLProject::isRecognisedProjectText(cut));
    const QString wide = u"<Project "_s + QString::fromUtf8(attribute) + u">"_s;
    EXPECT_TRUE(VLProject::isRecognisedProjectText(
        QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2)));
}

TEST(VLProject, CompressedAndPlainProjectDataLoadButACutStreamIsCorrupt) {
    const QByteArray text = projectText(u"<Name>Plain</Name>"_s);
    VLProject plain(nullptr, nullptr);
    ASSERT_TRUE(plain.loadFromFileWrapper(*packageWithData(text), nullptr));
    EXPECT_EQ(plain.name(), u"Plain"_s);

    const QByteArray compressed = *kx::zlibCompressed(text);
    VLProject whole(nullptr, nullptr);
    EXPECT_TRUE(whole.loadFromFileWrapper(*packageWithData(compressed), nullptr));

    for (const auto& data : {compressed.left(compressed.size() - 6), QByteArray("<Project>"),
                             projectText(u"<Name>unclosed"_s)}) {
        VLProject project(nullptr, nullptr);
        KXError error;
        EXPECT_FALSE(project.loadFromFileWrapper(*packageWithData(data), &error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), 2);
    }
    VLProject empty(nullptr, nullptr);
    KXError error;
    EXPECT_FALSE(empty.loadFromFileWrapper(*FileWrapper::directory(), &error));
    EXPECT_EQ(error.code(), 2);
}

TEST(VLProject, ParticipantPicturesAreWrittenOnceAndRemovedWithTheParticipant) {
    VLProject project(nullptr, nullptr);
    const auto participant = addParticipant(project, project.nextParticipantId());
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    participant->setImage(picture);
    participant->setImageChanged(true);
    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    project.packageWasWritten();
    const auto pictures = root->child(VLProject::picturesFolderName);
    const auto written = pictures->child(participant->imageFileName());
    ASSERT_TRUE(written);
    EXPECT_FALSE(participant->imageChanged());

    project.saveToFileWrapper(*root, false);
    EXPECT_EQ(pictures->child(participant->imageFileName()), written); // not rewritten

    project.deletedParticipants()[participant->uid()] = participant;
    project.participants().clear();
    project.saveToFileWrapper(*root, false);
    project.packageWasWritten();
    EXPECT_FALSE(pictures->child(participant->imageFileName()));

    // The removal undone after that save: the picture is written again.
    project.participants()[participant->uid()] = participant;
    project.saveToFileWrapper(*root, false);
    EXPECT_TRUE(pictures->child(participant->imageFileName()));
}

TEST(VLProject, FailedSaveLeavesThePreviousPackageIntact) {
    QTemporaryDir folder;
    const QString path = folder.path() + u"/Project.velmora"_s;
    VLProject project(nullptr, nullptr);
    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    ASSERT_TRUE(PackageWriter::writePackage(*root, path, nullptr));
    const QByteArray before = packageSnapshot(path);
    ASSERT_FALSE(before.isEmpty());

    project.setName(u"Changed"_s);
    project.saveToFileWrapper(*root, false);
    auto attachments = FileWrapper::directory();
    attachments->setPreferredFilename(VLProject::attachmentsFolderName);
    auto missing = FileWrapper::regularFileWithPath(folder.path() + u"/gone.pdf"_s);
    missing->setPreferredFilename(u"Attachment1.pdf"_s);
    attachments->addChild(missing);
    root->addChild(attachments);
    KXError error;
    EXPECT_FALSE(PackageWriter::writePackage(*root, path, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(packageSnapshot(path), before);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Project.velmora"_s});

    attachments->removeChild(u"Attachment1.pdf"_s);
    ASSERT_TRUE(PackageWriter::writePackage(*root, path, &error));
    VLProject read(nullptr, nullptr);
    QFile data(path + u'/' + VLProject::projectDataFileName);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    ASSERT_TRUE(read.loadFromFileWrapper(*packageWithData(data.readAll()), nullptr));
    EXPECT_EQ(read.name(), u"Changed"_s);
}

TEST(VLProject, WorkingFolderStaysInsideTheAttachmentsRoot) {
    const QString root = kx::applicationSupportDir() + u"/Attachments/"_s;
    VLProject first(nullptr, nullptr);
    first.setGuid(u"../../.."_s);
    EXPECT_EQ(first.guid(), u"../../.."_s);
    EXPECT_TRUE(first.attachmentsFolder().startsWith(root));
    EXPECT_FALSE(first.attachmentsFolder().mid(root.size()).contains(u'/'));
    EXPECT_FALSE(first.attachmentsFolder().contains(u".."_s));

    VLProject second(nullptr, nullptr);
    second.setGuid(u"0A1B2C3D-0000-4000-8000-000000000001"_s);
    VLProject copy(nullptr, nullptr);
    copy.setGuid(second.guid());
    EXPECT_NE(second.attachmentsFolder(), copy.attachmentsFolder());
}
