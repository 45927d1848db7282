#include "document/packagereader.h"
#include "document/packagewriter.h"
#include "document/vleventcalendar.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/kxclock.h"
#include "kit/kxerror.h"
#include "kit/kxzlib.h"
#include "kit/processglobals.h"
#include "kit/standarddefaults.h"
#include "kit/workingfolders.h"
#include "model/filewrapper.h"
#include "model/vlattachmentitem.h"
#include "model/vldistributiongroup.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "tests/support/memoryeventstore.h"
#include "tests/support/testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The body goes in unescaped, so callers can pass raw elements and also broken markup, such as an
// element that is not closed.
QByteArray projectText(const QString& body)
{
    return (u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project xmlns=\""_s +
            VLProject::namespaceUri + u"\">\r\n"_s + body + u"</Project>\r\n"_s)
        .toUtf8();
}

// The package holds the project data and nothing else, without folders for pictures or
// attachments.
std::shared_ptr<FileWrapper> packageWithData(const QByteArray& data)
{
    auto root = FileWrapper::directory();
    auto file = FileWrapper::regularFileWithContents(data);
    file->setPreferredFilename(VLProject::projectDataFileName);
    root->addChild(file);
    return root;
}

// The uid is set before the insertion because the project keeps its participants by uid. Callers
// choose the uid themselves, or take it from nextParticipantId() to move the counter as well.
std::shared_ptr<VLParticipant> addParticipant(VLProject& project, quint64 uid)
{
    auto participant = std::make_shared<VLParticipant>();
    participant->setProject(&project);
    participant->setUid(uid);
    project.insertParticipant(participant);
    return participant;
}

// Joins the path and the bytes of each file below the folder, so that an added, lost, renamed or
// altered file changes the result. Hidden files count too.
QByteArray packageSnapshot(const QString& path)
{
    QByteArray snapshot;
    QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files.append(it.next());
    // The directory iterator promises no order; without sorting, two snapshots of the same package
    // could differ.
    files.sort();
    for (const QString& file : files) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        snapshot += file.toUtf8() + '\n' + f.readAll();
    }
    return snapshot;
}

} // namespace

TEST(VLProject, NewProjectHasTheDefaultContentAndCounters)
{
    VLProject project(nullptr, nullptr);
    ASSERT_EQ(project.meetingTypes().size(), 5);
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(project.meetingTypes()[index]->uid(), quint64(index + 1));
    // The counters hold the next free uid, one past the highest in use: types 1 to 5 give 6, and
    // meetings 0 to 3 give 4.
    EXPECT_EQ(project.lastMeetingTypeId(), 6u);
    ASSERT_EQ(project.meetings().size(), 4u);
    // The map is ordered by uid, so its last key is the highest one.
    EXPECT_EQ(project.meetings().rbegin()->first, 3u);
    EXPECT_EQ(project.lastMeetingId(), 4u);
    EXPECT_EQ(project.templatesCount(), 4);
    EXPECT_EQ(project.meetingWithUID(1)->agendaItems().size(), 13);
    EXPECT_EQ(project.meetingWithUID(1)->objectives().size(), 6);
    EXPECT_EQ(project.meetingWithUID(0)->meetingType(), project.meetingTypes()[0]);
    EXPECT_EQ(project.reportConfigs().size(), 3u);
    EXPECT_EQ(project.standardFilterViewSettings().size(), 4u);
    EXPECT_TRUE(
        project.standardFilterViewSettings(u"SmartListAllOpenActivities"_s)->entriesGroupByDate());
    EXPECT_TRUE(project.participants().empty());
    // Each call moves the counter on, even though no participant is inserted between the two.
    EXPECT_EQ(project.nextParticipantId(), 0u);
    EXPECT_EQ(project.nextParticipantId(), 1u);
}

TEST(VLProject, NextEntryIdFollowsTheLiveEntries)
{
    VLProject project(nullptr, nullptr);
    EXPECT_EQ(project.nextEntryId(), 0u);
    EXPECT_EQ(project.lastEntryId(), 1u);
    // The gap between 0 and 3 shows that the highest uid counts, not the number of entries.
    for (quint64 uid : {0u, 3u}) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setUid(uid);
        project.entries()[uid] = entry;
    }
    // The highest live entry is 3, so the next uid is 4 and the counter moves to 5.
    EXPECT_EQ(project.nextEntryId(), 4u);
    EXPECT_EQ(project.lastEntryId(), 5u);
    project.deletedEntries()[3] = project.entries()[3];
    project.entries().erase(3);
    // With entry 3 among the deleted ones, the highest live uid is 0 and the result is 1. Neither
    // the deleted entry nor the counter, which stood at 5, holds it back.
    EXPECT_EQ(project.nextEntryId(), 1u);
}

TEST(VLProject, ValidMeetingNamesCountOnlyOtherActiveMeetings)
{
    VLProject project(nullptr, nullptr);
    // Adds a meeting of the given name and state directly, without passing the name through the
    // check under test.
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
    // The template and the archived meeting share the name and do not block it.
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review"_s);
    const auto active = meetingNamed(u"review"_s, VLMeeting::Active);
    // The active meeting is called "review", so the comparison ignores case, while the result
    // keeps the spelling that was asked for.
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review 2"_s);
    // A meeting does not collide with itself, so it can keep its name when it is edited.
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, active.get()), u"Review"_s);
    meetingNamed(u"Review 2"_s, VLMeeting::Active);
    // Both the plain name and number 2 are now taken by active meetings, so the numbering goes on
    // to 3.
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Review"_s, nullptr), u"Review 3"_s);
    // A percent sign in the name must come through the numbering as an ordinary character.
    meetingNamed(u"Budget 10%"_s, VLMeeting::Active);
    EXPECT_EQ(project.getValidMeetingNameExclude(u"Budget 10%"_s, nullptr), u"Budget 10% 2"_s);
    // An empty name stays empty and gets no number.
    EXPECT_EQ(project.getValidMeetingNameExclude(QString(), nullptr), QString());
}

TEST(VLProject, PackageRoundTripKeepsTheProject)
{
    VLProject project(nullptr, nullptr);
    // The angle brackets and the ampersand must be escaped in the XML and come back unchanged.
    project.setName(u"Bridge <North> & Co"_s);
    // The 37 seconds do not survive: the file keeps the time to the minute, and 9:41 is what is
    // read back below.
    project.setCreated(QDateTime(QDate(2026, 3, 4), QTime(9, 41, 37), QTimeZone::utc()));
    auto calendar = std::make_unique<VLEventCalendar>();
    calendar->setIdentifier(u"cal-1"_s);
    calendar->setIsAutoCal(true);
    project.setEventCalendar(std::move(calendar));
    const auto author = addParticipant(project, project.nextParticipantId());
    author->setFirstName(u"Ada"_s);
    addParticipant(project, project.nextParticipantId());
    project.setAuthor(author);
    // A deleted participant must not be written. If it were, the reading would find three
    // participants and move the counter to 10.
    project.deletedParticipants()[9] = std::make_shared<VLParticipant>();
    // Turns the order 1, 2, 3, 4, 5 into 2, 3, 4, 5, 1, so the comparison after reading shows that
    // the position is kept and not derived from the uid.
    project.meetingTypes().move(0, 4);
    // Deliberately not in alphabetical order, to show that reading keeps the order of the filters.
    for (const QString& title : {u"Zeta"_s, u"Alpha"_s}) {
        auto filter = std::make_shared<VLMeetingEntryFilter>(&project, QString());
        filter->setIsCustomFilter(true);
        filter->setTitle(title);
        project.customFilter().append(filter);
    }
    project.standardFilterViewSettings(u"SmartListOverdue"_s)->setEntriesMaxMeetings(7);
    project.setProposedFileName(u"Draft"_s);

    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    // The proposed name is not written, and kept until the package is on disk.
    EXPECT_EQ(project.proposedFileName(), u"Draft"_s);
    // Tells the project that its package is on disk. Only now is the proposed name given up;
    // dropping it earlier would lose it if the writing failed.
    project.packageWasWritten({});
    EXPECT_TRUE(project.proposedFileName().isEmpty());

    VLProject read(nullptr, nullptr);
    KXError error;
    // The second project starts with default content of its own, which the loading must replace.
    // There are four meetings afterwards, not eight.
    ASSERT_TRUE(read.loadFromFileWrapper(*root, &error))
        << error.localizedDescription().toStdString();
    EXPECT_EQ(read.name(), project.name());
    EXPECT_TRUE(read.proposedFileName().isEmpty());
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
    ASSERT_EQ(read.customFilter().size(), 2);
    EXPECT_EQ(read.customFilter()[0]->title(), u"Zeta"_s);
    EXPECT_EQ(read.customFilter()[1]->title(), u"Alpha"_s);
    // Filter names follow the same rule as meeting names: "alpha" collides with "Alpha" and gets
    // the number 2.
    EXPECT_EQ(read.getValidFilterNameExclude(u"alpha"_s, nullptr), u"alpha 2"_s);
    ASSERT_EQ(read.standardFilterViewSettings().size(), 4u);
    EXPECT_EQ(read.standardFilterViewSettings(u"SmartListOverdue"_s)->entriesMaxMeetings(), 7u);
    // The same project writes the same bytes again.
    EXPECT_EQ(read.xmlString().section(u"<LastMeetingTypeUid>"_s, 0, 0),
              project.xmlString().section(u"<LastMeetingTypeUid>"_s, 0, 0));
}

// One row of the table: the XML placed behind a stored counter of 3, and the counter expected
// after loading.
struct CounterCase
{
    const char* participants;
    quint64 expected;
};

class VLProjectCounterRestoration : public testing::TestWithParam<CounterCase>
{};

// The stored counter is kept unless the participants in the file demand a higher one. An empty
// container sets it to 0, while a missing container leaves it as stored.
TEST_P(VLProjectCounterRestoration, CounterFollowsTheContainer)
{
    QString body = u"  <LastParticipantUid>3</LastParticipantUid>\r\n"_s;
    body += QString::fromUtf8(GetParam().participants);
    VLProject project(nullptr, nullptr);
    KXError error;
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText(body)), &error));
    EXPECT_EQ(project.lastParticipantId(), GetParam().expected);
}

// Uids 0 and 7 need 8, which is above the stored 3. Uids 0 and 1 need only 2, so 3 stays. The last
// two rows tell an empty container from a missing one: the first gives 0, the second 3.
INSTANTIATE_TEST_SUITE_P(
    Table, VLProjectCounterRestoration,
    testing::Values(CounterCase{"<Participants><Participant><UID>0</UID></Participant>"
                                "<Participant><UID>7</UID></Participant></Participants>",
                                8},
                    CounterCase{"<Participants><Participant><UID>0</UID></Participant>"
                                "<Participant><UID>1</UID></Participant></Participants>",
                                3},
                    CounterCase{"<Participants></Participants>", 0}, CounterCase{"", 3}));

// The first type keeps uid 2. The second has the same uid and gets 6 from the counter, which moves
// to 7. The third has uid 0 and is dropped. The reading itself then moves the counter on to 8.
TEST(VLProject, MeetingTypesOfDuplicateOrZeroUidAreRepairedOrDropped)
{
    const QString body = u"<LastMeetingTypeUid>6</LastMeetingTypeUid><MeetingTypes>"
                         "<MeetingType><UID>2</UID><Name>A</Name></MeetingType>"
                         "<MeetingType><UID>2</UID><Name>B</Name></MeetingType>"
                         "<MeetingType><UID>0</UID><Name>C</Name></MeetingType></MeetingTypes>"_s;
    VLProject project(nullptr, nullptr);
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText(body)), nullptr));
    ASSERT_EQ(project.meetingTypes().size(), 2);
    EXPECT_EQ(project.meetingTypes()[1]->uid(), 6u);
    EXPECT_EQ(project.lastMeetingTypeId(), 8u);
}

// A project text without meeting types gets the five default ones. Numbering starts at 1, since a
// type of uid 0 would be dropped at the next reading.
TEST(VLProject, DefaultTypesAfterReadingNeverTakeUidZero)
{
    VLProject project(nullptr, nullptr);
    ASSERT_TRUE(project.loadFromFileWrapper(*packageWithData(projectText({})), nullptr));
    ASSERT_EQ(project.meetingTypes().size(), 5);
    EXPECT_EQ(project.meetingTypes()[0]->uid(), 1u);
}

TEST(VLProject, NamespaceRecognition)
{
    const QByteArray attribute = "xmlns=\"" + VLProject::namespaceUri.toUtf8() + "\"";
    // The check looks at the first 1000 bytes. After 990 spaces and the nine characters of
    // "<Project " the attribute starts at the last of them, so the namespace is out of reach.
    const QByteArray padding(990, ' ');
    EXPECT_TRUE(VLProject::isRecognisedProjectText("<Project " + attribute + ">"));
    // Upper case is accepted in both the attribute name and the address.
    EXPECT_TRUE(VLProject::isRecognisedProjectText("<Project " + attribute.toUpper() + ">"));
    EXPECT_FALSE(VLProject::isRecognisedProjectText(padding + "<Project " + attribute + ">"));
    EXPECT_FALSE(VLProject::isRecognisedProjectText("<Project xmlns=\"urn:other\">"));
    // The namespace alone does not make a project: the root element must be Project.
    EXPECT_FALSE(VLProject::isRecognisedProjectText("<Meeting " + attribute + "></Meeting>"));
    EXPECT_FALSE(VLProject::isRecognisedProjectText("<Box><Project " + attribute + "/></Box>"));
    // A comment may come before the root element, and the element name may be in lower case.
    EXPECT_TRUE(VLProject::isRecognisedProjectText("<!-- note --><project " + attribute + ">"));
    // A two-byte character cut by the limit.
    QByteArray cut = "<Project " + attribute + ">" + QByteArray(1000, ' ');
    // Position 999 is the last byte inside the limit and holds the first half of the character;
    // the second half lies just outside. The broken end must not spoil the recognition.
    cut[999] = char(0xC3);
    cut[1000] = char(0xA9);
    EXPECT_TRUE(VLProject::isRecognisedProjectText(cut));
    // The same text in UTF-16 in the byte order of the machine, without a byte order mark. Its
    // size in bytes is twice the number of code units.
    const QString wide = u"<Project "_s + QString::fromUtf8(attribute) + u">"_s;
    EXPECT_TRUE(VLProject::isRecognisedProjectText(
        QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2)));
}

TEST(VLProject, CompressedAndPlainProjectDataLoadButACutStreamIsCorrupt)
{
    const QByteArray text = projectText(u"<Name>Plain</Name>"_s);
    VLProject plain(nullptr, nullptr);
    ASSERT_TRUE(plain.loadFromFileWrapper(*packageWithData(text), nullptr));
    EXPECT_EQ(plain.name(), u"Plain"_s);

    const QByteArray compressed = *kx::zlibCompressed(text);
    VLProject whole(nullptr, nullptr);
    // The loading takes compressed and plain data alike, with no hint from the caller.
    EXPECT_TRUE(whole.loadFromFileWrapper(*packageWithData(compressed), nullptr));

    const QByteArray otherRoot =
        "<Meeting xmlns=\"" + VLProject::namespaceUri.toUtf8() + "\"><UID>1</UID></Meeting>";
    // Four ways to fail with the same error: a compressed stream without its last six bytes, a
    // root element without the namespace, an element that is not closed, and a wrong root element
    // in the right namespace.
    for (const auto& data : {compressed.left(compressed.size() - 6), QByteArray("<Project>"),
                             projectText(u"<Name>unclosed"_s), otherRoot}) {
        VLProject project(nullptr, nullptr);
        KXError error;
        EXPECT_FALSE(project.loadFromFileWrapper(*packageWithData(data), &error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), 2);
    }
    VLProject empty(nullptr, nullptr);
    KXError error;
    // A package that lacks the project data file reports the same code as a damaged one.
    EXPECT_FALSE(empty.loadFromFileWrapper(*FileWrapper::directory(), &error));
    EXPECT_EQ(error.code(), 2);
}

TEST(VLProject, StreamFailingAfterTheWholeProjectTextIsCorrupt)
{
    // The text reads as a whole project before the stream's check value shows the damage.
    const QByteArray compressed = *kx::zlibCompressed(projectText(u"<Name>Whole</Name>"_s));
    QByteArray wrongCheck = compressed;
    // Inverts the last byte of the stream's check value, while the compressed text in front of it
    // stays whole.
    wrongCheck.back() = char(~wrongCheck.back());
    // The second variant loses two bytes, which cuts into the check value only. In both variants
    // the XML parser can finish without complaint, so the loading must also ask the stream for
    // errors after the parsing.
    for (const auto& data : {wrongCheck, compressed.left(compressed.size() - 2)}) {
        VLProject project(nullptr, nullptr);
        KXError error;
        EXPECT_FALSE(project.loadFromFileWrapper(*packageWithData(data), &error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), 2);
    }
}

TEST(VLProject, LargeProjectIsSavedPieceByPieceAsOneDocument)
{
    // Large enough to be written in several pieces, with characters outside the BMP that
    // a piece must never split.
    VLProject project(nullptr, nullptr);
    for (int index = 0; index < 3000; ++index) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setProject(&project);
        entry->setUid(project.nextEntryId());
        // The symbol is a surrogate pair in UTF-16 and four bytes in UTF-8, so a cut in its middle
        // would damage it. The 200 letters give the text its bulk: 3000 entries make 600,000
        // characters before the markup.
        entry->setTitle(u"Entry %1 \U0001F4C5 "_s.arg(index) + QString(200, u'x'));
        project.entries()[entry->uid()] = entry;
    }
    const QByteArray xml = project.xmlData();
    // Guards the test itself: if the text shrank below this size, it might no longer be written in
    // several pieces.
    ASSERT_GT(xml.size(), 1024 * 1024);

    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    const auto stored = root->child(VLProject::projectDataFileName)->regularFileContents();
    ASSERT_TRUE(stored);
    // The stored stream, unpacked, must equal the text built in one go, so no piece may be lost,
    // doubled or reordered.
    EXPECT_EQ(kx::zlibDecompressed(*stored), xml);

    VLProject read(nullptr, nullptr);
    ASSERT_TRUE(read.loadFromFileWrapper(*root, nullptr));
    ASSERT_EQ(read.entries().size(), 3000u);
    // The last entry stands for the end of the text, where a lost piece would show.
    EXPECT_EQ(read.entries().rbegin()->second->title(),
              project.entries().rbegin()->second->title());
}

TEST(VLProject, ParticipantPicturesAreWrittenOnceAndRemovedWithTheParticipant)
{
    VLProject project(nullptr, nullptr);
    const auto participant = addParticipant(project, project.nextParticipantId());
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    participant->setImage(picture);
    // Marks the picture for writing, as a change through the document would do.
    participant->setImageChanged(true);
    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    project.packageWasWritten({});
    const auto pictures = root->child(VLProject::picturesFolderName);
    const auto written = pictures->child(participant->imageFileName());
    ASSERT_TRUE(written);
    EXPECT_FALSE(participant->imageChanged());

    project.saveToFileWrapper(*root, false);
    // The same wrapper object is compared, not its contents: the second save leaves the existing
    // file in place.
    EXPECT_EQ(pictures->child(participant->imageFileName()), written); // not rewritten

    // Does by hand what a removal leaves behind: the participant is among the deleted ones and no
    // longer among the live ones.
    project.deletedParticipants()[participant->uid()] = participant;
    project.eraseParticipant(*participant);
    project.saveToFileWrapper(*root, false);
    project.packageWasWritten({});
    // The next save takes the picture file out of the package as well.
    EXPECT_FALSE(pictures->child(participant->imageFileName()));

    // The removal undone after that save: the picture is written again.
    project.insertParticipant(participant);
    project.saveToFileWrapper(*root, false);
    EXPECT_TRUE(pictures->child(participant->imageFileName()));
}

TEST(VLProject, ReadPicturesAreDecodedOnlyWhenAskedFor)
{
    VLProject project(nullptr, nullptr);
    QImage picture(300, 150, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // Two participants, so that asking for the picture of one can be told apart from decoding
    // both.
    for (int index = 0; index < 2; ++index) {
        const auto participant = addParticipant(project, project.nextParticipantId());
        participant->setImage(picture);
        participant->setImageChanged(true);
    }
    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    project.packageWasWritten({});

    VLProject read(nullptr, nullptr);
    ASSERT_TRUE(read.loadFromFileWrapper(*root, nullptr));
    ASSERT_EQ(read.participants().size(), 2u);
    // The first and the last participant of the ordered map, hence two different ones. Only the
    // picture of the first is asked for below.
    const auto& shown = read.participants().begin()->second;
    const auto& hidden = read.participants().rbegin()->second;
    // After loading, both hold their picture as read, without having decoded it.
    EXPECT_TRUE(shown->holdsUndecodedImage());
    EXPECT_TRUE(hidden->holdsUndecodedImage());
    // Saving again leaves the pictures as they were read.
    read.saveToFileWrapper(*root, false);
    EXPECT_TRUE(hidden->holdsUndecodedImage());

    const auto file = root->child(VLProject::picturesFolderName)->child(shown->imageFileName());
    // The value is optional: a missing file gives none, and the ASSERT below stops the test before
    // it is dereferenced.
    const auto bytes = file ? file->regularFileContents() : std::nullopt;
    ASSERT_TRUE(bytes);
    EXPECT_EQ(shown->image(), QImage::fromData(*bytes));
    // The picture of 300 by 150 comes back as 100 by 50, a third of each side with the proportions
    // kept. It equals the decoded file, so the stored file already has this size.
    EXPECT_EQ(shown->image().size(), QSize(100, 50));
    // Asking for the image decoded it, for this participant alone.
    EXPECT_FALSE(shown->holdsUndecodedImage());
    EXPECT_TRUE(hidden->holdsUndecodedImage());
}

TEST(VLProject, FailedSaveLeavesThePreviousPackageIntact)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/Project.velmora"_s;
    VLProject project(nullptr, nullptr);
    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    ASSERT_TRUE(PackageWriter::writePackage(*root, path, nullptr));
    // Taken after a successful write, as the state that the failing write must leave behind.
    const QByteArray before = packageSnapshot(path);
    ASSERT_FALSE(before.isEmpty());

    project.setName(u"Changed"_s);
    project.saveToFileWrapper(*root, false);
    auto attachments = FileWrapper::directory();
    attachments->setPreferredFilename(VLProject::attachmentsFolderName);
    // The wrapper points to a file that does not exist, so creating it works here and the failure
    // comes only when the package is written.
    auto missing = FileWrapper::regularFileWithPath(folder.path() + u"/gone.pdf"_s);
    missing->setPreferredFilename(u"Attachment1.pdf"_s);
    attachments->addChild(missing);
    root->addChild(attachments);
    KXError error;
    EXPECT_FALSE(PackageWriter::writePackage(*root, path, &error));
    EXPECT_FALSE(error.isNull());
    // The new project name was already in the tree, so a writer that replaced files one at a time
    // would show up here as a changed project file.
    EXPECT_EQ(packageSnapshot(path), before);
    // The failed attempt must also clear away whatever it created beside the package; hidden
    // entries are included.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"Project.velmora"_s});

    // Without the missing attachment the same tree can be written to the same path, so a failure
    // does not block a later save.
    attachments->removeChild(u"Attachment1.pdf"_s);
    ASSERT_TRUE(PackageWriter::writePackage(*root, path, &error));
    VLProject read(nullptr, nullptr);
    QFile data(path + u'/' + VLProject::projectDataFileName);
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    ASSERT_TRUE(read.loadFromFileWrapper(*packageWithData(data.readAll()), nullptr));
    EXPECT_EQ(read.name(), u"Changed"_s);
}

// Inside this process's folder of working folders, which quit removes with whatever a worker
// still wrote there, and which a later start sweeps when this process ended without removing it.
TEST(VLProject, WorkingFolderStaysInsideTheAttachmentsRoot)
{
    // The closing slash makes the prefix test match this very folder and not one whose name merely
    // begins the same way.
    const QString root = kx::processWorkingFolders() + u'/';
    ASSERT_TRUE(root.startsWith(kx::workingFoldersParent() + u"/velmora-"_s));
    VLProject first(nullptr, nullptr);
    // A guid made of steps to the parent folder. The project returns it as given; only the folder
    // name derived from it must not contain such steps.
    first.setGuid(u"../../.."_s);
    EXPECT_EQ(first.guid(), u"../../.."_s);
    EXPECT_TRUE(first.attachmentsFolder().startsWith(root));
    // What follows the root has no separator, so the working folder is its direct child.
    EXPECT_FALSE(first.attachmentsFolder().mid(root.size()).contains(u'/'));
    EXPECT_FALSE(first.attachmentsFolder().contains(u".."_s));

    VLProject second(nullptr, nullptr);
    second.setGuid(u"0A1B2C3D-0000-4000-8000-000000000001"_s);
    VLProject copy(nullptr, nullptr);
    copy.setGuid(second.guid());
    // Two open projects with the same guid get separate folders, so the files of one do not mix
    // with those of its copy.
    EXPECT_NE(second.attachmentsFolder(), copy.attachmentsFolder());
}

namespace {

// Reads a stored package of an older format from the test data. The callers check the result
// before they dereference it.
std::shared_ptr<FileWrapper> fixturePackage(const QString& name)
{
    return PackageReader::readPackage(testDataPath(name + u"/Project.velmora"_s), nullptr);
}

} // namespace

TEST(VLProject, Version29PackageReadsItsParticipantsFolder)
{
    const auto root = fixturePackage(u"package-v29"_s);
    ASSERT_TRUE(root);
    VLProject project(nullptr, nullptr);
    KXError error;
    ASSERT_TRUE(project.loadFromFileWrapper(*root, &error));
    EXPECT_EQ(project.saveVersion(), 29u);
    ASSERT_EQ(project.participants().size(), 1u);
    EXPECT_EQ(project.participantWithUID(4)->firstName(), u"Ines"_s);
    // The only participant has uid 4, so the next free one is 5.
    EXPECT_EQ(project.lastParticipantId(), 5u);
    EXPECT_EQ(project.author(), project.participantWithUID(4));
    // Without a "meetings" folder there is no second pass: the group read before the
    // participants keeps no members.
    ASSERT_EQ(project.distributionGroups().size(), 1u);
    EXPECT_TRUE(project.distributionGroups().begin()->second->participants().isEmpty());
    EXPECT_TRUE(project.meetings().empty());
}

TEST(VLProject, Version14PackageReadsItsFoldersAndTheSecondPass)
{
    const auto root = fixturePackage(u"package-v14"_s);
    ASSERT_TRUE(root);
    VLProject project(nullptr, nullptr);
    ASSERT_TRUE(project.loadFromFileWrapper(*root, nullptr));
    ASSERT_EQ(project.meetings().size(), 1u);
    EXPECT_EQ(project.meetingWithUID(1)->name(), u"Kick-off"_s);
    EXPECT_EQ(project.lastMeetingId(), 3u);
    const auto group = project.distributionGroups().at(3);
    ASSERT_EQ(group->participants().size(), 1);
    // The member is the project's own participant object and not a copy; the second pass makes
    // this link once the participants are known.
    EXPECT_EQ(group->participants().constFirst(), project.participantWithUID(0));
    EXPECT_EQ(project.lastDistributionGroupId(), 4u);
    ASSERT_TRUE(project.entryWithUID(5));
    EXPECT_EQ(project.entryWithUID(5)->title(), u"Check the pier"_s);
    EXPECT_EQ(project.lastEntryId(), 6u);
    EXPECT_EQ(project.meetingTypes().size(), 5);
}

TEST(VLProject, ProjectXmlMatchesTheGoldenFile)
{
    // Fixes the current time, since times of creation would otherwise make the XML differ from run
    // to run.
    kx::Clock::setNowProvider(
        [] { return QDateTime(QDate(2026, 5, 11), QTime(14, 30), QTimeZone::utc()); });
    VLProject project(nullptr, nullptr);
    project.setName(u"Harbour & Quay"_s);
    // A new project would have a guid of its own; the golden file needs a constant one here and
    // for the author.
    project.setGuid(u"6F1C2A3B-1111-4222-8333-944455556666"_s);
    auto calendar = std::make_unique<VLEventCalendar>();
    calendar->setIdentifier(u"cal-7"_s);
    project.setEventCalendar(std::move(calendar));
    const auto author = addParticipant(project, project.nextParticipantId());
    author->setFirstName(u"Ines"_s);
    author->setGuid(u"D82845C2-B7D0-4FA2-91CF-9184221AF08F"_s);
    project.setAuthor(author);
    project.setProposedFileName(u"Harbour"_s);
    const QByteArray xml = project.xmlData();
    // Dropped before the first ASSERT, because a failing one returns at once and would leave the
    // fixed time to the tests that follow.
    kx::Clock::setNowProvider({});

    QFile golden(testDataPath(u"project-xml/project.xml"_s));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml, golden.readAll());
}

TEST(VLProject, ResetWorkspaceRestoresExactlyTheLayoutKeys)
{
    Defaults& defaults = Defaults::shared();
    const QVariantMap registered = kx::standardDefaults();
    // The number is pinned, so adding or removing a layout key calls for a deliberate change here.
    ASSERT_EQ(VLProject::workspaceDefaultsKeys.size(), 29);
    for (const QString& key : VLProject::workspaceDefaultsKeys) {
        // A key without a registered default would have nothing to go back to, so this is checked
        // before the value is overwritten.
        ASSERT_TRUE(registered.contains(key)) << key.toStdString();
        defaults.setValue(key, u"changed"_s);
    }
    // Not one of the layout keys, so the reset must leave it at false.
    defaults.setValue(u"KXDefaultSendInvitations"_s, false);
    VLProject project(nullptr, nullptr);
    project.resetWorkspace();
    for (const QString& key : VLProject::workspaceDefaultsKeys)
        EXPECT_EQ(defaults.value(key), registered.value(key)) << key.toStdString();
    EXPECT_FALSE(defaults.boolValue(u"KXDefaultSendInvitations"_s));
}

TEST(VLProject, CsvExportUsesTheLocaleSeparatorAndCrLf)
{
    QTemporaryDir folder;
    const QString path = folder.path() + u"/entries.csv"_s;
    // An unreadable file gives an empty array, which then fails the checks on its contents.
    const auto readBack = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    VLProject project(nullptr, nullptr);
    // Without entries the file holds just the header line: one line end, and nine commas between
    // ten columns.
    ASSERT_TRUE(project.exportEntriesToCsv({}, path, nullptr));
    const QByteArray header = readBack();
    EXPECT_TRUE(header.endsWith("\r\n"));
    EXPECT_EQ(header.count("\r\n"), 1);
    EXPECT_EQ(header.count(','), 9);

    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    // Contains the separator of the German locale, so the field has to be quoted there.
    entry->setTitle(u"Pier; north"_s);
    // A default-constructed locale is the current default, kept here to be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The result is kept and checked only after the locale is restored, so that a failure does not
    // leave German set for later tests.
    const bool written = project.exportEntriesToCsv({entry, entry}, path, nullptr);
    QLocale::setDefault(previous);
    ASSERT_TRUE(written);
    const QList<QByteArray> lines = readBack().split('\n');
    // Three lines, the header and two entries, each end in CR LF. Splitting at LF gives a fourth,
    // empty piece and leaves the CR at the end of the others.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0].count(';'), 9);
    EXPECT_TRUE(lines[1].endsWith('\r'));
    EXPECT_TRUE(lines[1].contains("\"Pier; north\""));

    KXError error;
    // The export does not create a missing folder; it fails and fills in the error.
    EXPECT_FALSE(project.exportEntriesToCsv({}, folder.path() + u"/missing/entries.csv"_s, &error));
    EXPECT_FALSE(error.isNull());
}

namespace {

// The document side of the attachments registry.
class AttachmentsDocument : public VLDocumentServices
{
public:
    std::shared_ptr<FileWrapper> folder = FileWrapper::directory();
    QString attachmentsDir() const override { return {}; }
    // Hands out the same wrapper that the tests look into, so they see directly what the project
    // adds or removes.
    FileWrapper& attachmentsFileWrapper() override { return *folder; }
    void updateChangeCountDone() override {}
    QString stringFromDate(const QDateTime&, DateFormatter) const override { return {}; }
};

} // namespace

TEST(VLProject, SharedAttachmentFileStaysWhileALiveAttachmentHoldsIt)
{
    AttachmentsDocument document;
    VLProject project(&document, nullptr);
    auto meeting = project.meetingWithUID(0);
    auto file = FileWrapper::regularFileWithContents("pdf bytes");
    // Two attachments share one file wrapper, as copies of the same attachment would.
    std::shared_ptr<VLAttachmentItem> items[2];
    for (auto& item : items) {
        item = std::make_shared<VLAttachmentItem>(meeting.get());
        item->setUid(project.nextAttachmentId());
        item->setFileWrapper(file);
    }
    // Adding the first attachment places the file in the folder under the name that the item then
    // reports.
    project.addAttachment(items[0]);
    const QString name = items[0]->fileName();
    // The second goes directly into the map, so the file is not added to the folder again.
    project.attachments()[items[1]->uid()] = items[1];
    EXPECT_EQ(document.folder->child(name), file);

    project.removeAttachment(*items[1]);
    EXPECT_EQ(project.deletedAttachments().count(items[1]->uid()), 1u);
    // The first attachment is still live and holds the same file, so it stays although the second
    // is now among the deleted ones.
    EXPECT_EQ(document.folder->child(name), file);
    project.removeAttachment(*items[0]);
    // With the last live holder gone, the file leaves the folder.
    EXPECT_FALSE(document.folder->child(name));
}

TEST(VLProject, ParticipantInUseOnlyThroughEntriesAndMeetings)
{
    VLProject project(nullptr, nullptr);
    const auto member = addParticipant(project, 0);
    auto group = std::make_shared<VLDistributionGroup>();
    group->participants().append(member);
    project.distributionGroups()[0] = group;
    // Membership in a distribution group alone does not count as use.
    EXPECT_FALSE(project.isParticipantInUse(*member));
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setResponsible(member);
    project.entries()[0] = entry;
    EXPECT_TRUE(project.isParticipantInUse(*member));

    // Each other use, gathered with the others in one pass.
    const auto excluded = addParticipant(project, 1);
    const auto attending = addParticipant(project, 2);
    const auto presenting = addParticipant(project, 3);
    const auto unused = addParticipant(project, 4);
    entry->setExcludedParticipants({excluded});
    auto meeting = std::make_shared<VLMeeting>();
    auto attendance = std::make_shared<VLMeetingParticipant>();
    attendance->setParticipant(attending);
    meeting->participants().append(attendance);
    auto item = std::make_shared<VLMeetingAgendaItem>();
    item->setResponsible(presenting);
    meeting->agendaItems().append(item);
    // Takes the place of the default meeting of uid 0. The participant is reached through the
    // attendance and the agenda item, which are separate uses.
    project.meetings()[0] = meeting;
    // The set holds plain pointers, so it identifies the participants without owning them. The
    // unused one must be absent.
    EXPECT_EQ(project.participantsInUse(),
              (QSet<const VLParticipant*>{member.get(), excluded.get(), attending.get(),
                                          presenting.get()}));
    EXPECT_FALSE(project.isParticipantInUse(*unused));
}

// Duplicating many entries of one title names them in one pass: each name as it would be
// were the copies added one by one.
TEST(VLProject, NewEntryNamesAreUniqueAmongTheEntriesAndEachOther)
{
    VLProject project(nullptr, nullptr);
    quint64 uid = 0;
    for (const QString& title : {u"Budget"_s, u"budget 2"_s, u"Budget 4"_s, QString()}) {
        auto entry = std::make_shared<VLMeetingEntry>();
        entry->setTitle(title);
        project.entries()[uid++] = entry;
    }
    // "budget 2" is taken regardless of case, so the first copy gets 3. Number 4 is taken as well,
    // so the second gets 5, and "BUDGET" continues with 6 in its own spelling. "Budget 2" counts
    // as a title of its own and becomes "Budget 2 2". The second "Other" collides only with the
    // first one of this list. The last "Budget" follows with 7.
    EXPECT_EQ(project.validNewEntryNames({u"Budget"_s, u"Budget"_s, u"BUDGET"_s, QString(),
                                          u"Other"_s, u"Budget 2"_s, u"Other"_s, u"Budget"_s}),
              (QStringList{u"Budget 3"_s, u"Budget 5"_s, u"BUDGET 6"_s, QString(), u"Other"_s,
                           u"Budget 2 2"_s, u"Other 2"_s, u"Budget 7"_s}));
}

TEST(VLProject, ArchivedMeetingReadsBackItsSnapshotsNotTheLiveParticipants)
{
    VLProject project(nullptr, nullptr);
    const auto person = addParticipant(project, project.nextParticipantId());
    // This is the name at the time of archiving, which the archive must keep.
    person->setDisplayName(u"Berger"_s);
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setProject(&project);
    meeting->setUid(project.nextMeetingId());
    project.meetings()[meeting->uid()] = meeting;
    auto meetingParticipant = std::make_shared<VLMeetingParticipant>();
    meetingParticipant->setMeeting(meeting.get());
    meetingParticipant->setParticipant(person);
    meeting->participants().append(meetingParticipant);
    auto item = std::make_shared<VLMeetingAgendaItem>();
    item->setMeeting(meeting.get());
    item->setUid(meeting->nextAgendaItemId());
    item->setResponsible(person);
    meeting->agendaItems().append(item);
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setProject(&project);
    entry->setUid(project.nextEntryId());
    entry->setResponsible(person);
    // Ties the entry to the meeting and its agenda item; the archived entry must still carry that
    // item's id after reading.
    entry->setMeetingAgendaItem(meeting.get(), item.get());
    meeting->entries().append(entry);
    project.entries()[entry->uid()] = entry;
    // Archiving takes the snapshots, so the participants, the item and the entry must all be in
    // place by now.
    meeting->makeArchive();
    // The live entry moves on, so only the archive remembers the person.
    entry->setResponsible(nullptr);
    // Recorded before saving and compared after loading: whatever the archive means for the use of
    // a person, reading must not change it.
    const bool inUseBefore = project.isParticipantInUse(*person);

    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    VLProject read(nullptr, nullptr);
    ASSERT_TRUE(read.loadFromFileWrapper(*root, nullptr));
    const auto live = read.participantWithUID(person->uid());
    // Renamed only after loading. If the archive pointed to the live participant, the new name
    // would show through below.
    live->setDisplayName(u"Renamed"_s);

    const auto archived = read.meetingWithUID(meeting->uid());
    ASSERT_EQ(archived->participants().size(), 1);
    ASSERT_EQ(archived->agendaItems().size(), 1);
    ASSERT_EQ(archived->entries().size(), 1);
    const auto snapshot = archived->archivedParticipants().at(person->uid());
    EXPECT_EQ(snapshot->displayName(), u"Berger"_s);
    // Plain pointers are compared: the participant list, the agenda item and the entry must share
    // one snapshot object and not hold three equal ones.
    EXPECT_EQ(archived->participants()[0]->participant().get(), snapshot.get());
    EXPECT_EQ(archived->agendaItems()[0]->responsible().get(), snapshot.get());
    EXPECT_EQ(archived->entries()[0]->responsible().get(), snapshot.get());
    EXPECT_EQ(archived->entries()[0]->currentMeeting(), archived.get());
    EXPECT_EQ(archived->entries()[0]->agendaItemId(), meeting->entries()[0]->agendaItemId());
    EXPECT_EQ(read.isParticipantInUse(*live), inUseBefore);
}

TEST(VLProject, FileTypeIconsShareOneCacheEntryWithAndWithoutDot)
{
    VLProject project(nullptr, nullptr);
    QImage icon(4, 4, QImage::Format_RGB32);
    icon.fill(Qt::green);
    // Filled under the bare extension, so both lookups can be answered from the cache.
    project.fileIcons().insert(u"pdf"_s, icon);
    EXPECT_EQ(project.imageForFileType(u".pdf"_s), icon);
    EXPECT_EQ(project.imageForFileType(u"pdf"_s), icon);
    // Still one entry, so the lookup with a dot did not store a second one under its own spelling.
    EXPECT_EQ(project.fileIcons().size(), 1);
    EXPECT_TRUE(project.imageForFileType(QString()).isNull());
}

namespace {

// Counts how often the project reports a finished change to its document.
class CountingDocument : public AttachmentsDocument
{
public:
    int doneChanges = 0;
    void updateChangeCountDone() override { ++doneChanges; }
};

} // namespace

TEST(VLProject, RenamingTheProjectRenamesAFollowingCalendar)
{
    MemoryEventStore store;
    // The store knows the linked calendar under an old title, which the renaming is expected to
    // replace.
    store.calendarsByIdentifier.insert(u"cal-1"_s,
                                       {u"cal-1"_s, u"Old"_s, EventStoreCalendar::Local, true, {}});
    VLProject project(nullptr, nullptr);
    project.setEventStore(&store);
    auto calendar = std::make_unique<VLEventCalendar>();
    calendar->setIdentifier(u"cal-1"_s);
    project.setEventCalendar(std::move(calendar));

    project.setValueForKey(u"Quay"_s, u"name"_s);
    // Gives a request that was put off to the event loop the chance to arrive, so that the zero
    // below means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(store.accessRequests, 0); // the calendar does not follow the project
    project.eventCalendar()->setIsAutoCal(true);
    project.setValueForKey(u"Harbour"_s, u"name"_s);
    // The renaming reaches the store with a delay, so the test waits for the new title and does
    // not check at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return store.calendarsByIdentifier[u"cal-1"_s].title == u"Harbour"_s; }));
    EXPECT_EQ(project.valueForKey(u"name"_s).toString(), u"Harbour"_s);
}

TEST(VLProject, ReadingKeepsALinkToAMissingCalendarAndCountsNoChange)
{
    MemoryEventStore store;
    CountingDocument document;
    VLProject project(&document, nullptr);
    project.setEventStore(&store);
    // The element name must be spelled exactly like this, as the reading looks for it in this
    // form. The store has no calendar of that identifier.
    ASSERT_TRUE(project.loadFromFileWrapper(
        *packageWithData(projectText(u"<EventCalendar><Indentifier>gone</Indentifier>"
                                     u"<IsAutoCal>1</IsAutoCal></EventCalendar>"_s)),
        nullptr));
    // Whatever the store would answer has arrived.
    QCoreApplication::processEvents();
    ASSERT_TRUE(project.eventCalendar());
    EXPECT_EQ(project.eventCalendarIdentifier(), u"gone"_s);
    EXPECT_TRUE(project.eventCalendar()->isAutoCal());
    // Reading alone must not make the document look changed, even when its calendar cannot be
    // found.
    EXPECT_EQ(document.doneChanges, 0);
}

TEST(VLProject, DemoMeetingIsAChainedSampleOutsideTheProject)
{
    VLProject project(nullptr, nullptr);
    const auto demo = project.demoMeeting();
    EXPECT_EQ(demo->state(), VLMeeting::Archived);
    // The sample is an object of its own, although its entries below carry meeting uid 0, which a
    // template of the project also uses.
    EXPECT_NE(project.meetingWithUID(0), demo);
    ASSERT_EQ(demo->agendaItems().size(), 5);
    EXPECT_EQ(demo->agendaItems()[0]->start(), demo->start());
    // The five agenda items follow one another without a gap, 1800 seconds each, so the last one
    // ends 9000 seconds after the start of the meeting.
    EXPECT_EQ(demo->agendaItems()[4]->finish(), demo->start().addSecs(5 * 1800));
    EXPECT_EQ(demo->agendaItems()[2]->responsible()->firstName(), u"Participant 2"_s);
    EXPECT_EQ(demo->participants().size(), 5);
    EXPECT_EQ(demo->objectives().size(), 5);
    EXPECT_EQ(demo->attachments().size(), 1);
    ASSERT_EQ(demo->entries().size(), 5);
    EXPECT_EQ(demo->entries()[0]->meetingUid(), 0u);
    // The people of the sample stay with it; building it adds no participants to the project.
    EXPECT_TRUE(project.participants().empty());
}
