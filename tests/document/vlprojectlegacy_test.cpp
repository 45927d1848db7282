/*
 * Checks how a project is imported from the older single-file database format, from default values
 * and text repairs to attachments, pictures and failures. The tests compose records with
 * LegacyFileWriter, write them to a file in a temporary folder and load that file into the
 * fixture's project through VLStucturedFile, then look at the project or at the reported error.
 * Two tests skip the database and call the project's text repair or XML loading directly. The
 * fixture's project is not reset between imports, so a test that imports several times loads into
 * the same object.
 */
#include "legacyfilewriter.h"

#include "document/vlproject.h"
#include "document/vlstucturedfile.h"
#include "kit/kxerror.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/filewrapper.h"
#include "model/vlattachmentitem.h"
#include "model/vldisplayconfig.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "reportsettings/kxprintinfo.h"
#include "tests/support/memoryeventstore.h"
#include "tests/support/testfiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The body goes in verbatim, without escaping, so a test can place broken XML in the project
// record. The save version matters too: at 19 the report texts are repaired before parsing, at 20
// they are not.
QString projectText(int saveVersion, const QString& body)
{
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project>\r\n  <SaveVersion>"_s +
           QString::number(saveVersion) + u"</SaveVersion>\r\n"_s + body + u"</Project>\r\n"_s;
}

// The title is inserted unescaped on purpose; passing it through an XML writer would remove the
// raw ampersand that the repair tests depend on.
QString reportConfigs(const QString& title)
{
    return u"  <ReportConfigs>\r\n    <ReportConfig>\r\n      <ReportName>VLReportInvitation"
           u"</ReportName>\r\n      <DocumentTitle>"_s +
           title + u"</DocumentTitle>\r\n    </ReportConfig>\r\n  </ReportConfigs>\r\n"_s;
}

// Uses the model's own serializer, so the record has the form the model writes. Tests that need a
// broken record spell out the text by hand instead.
QString participantText(quint64 uid, const QString& lastName)
{
    VLParticipant participant;
    participant.setUid(uid);
    participant.setLastName(lastName);
    return participant.xmlString();
}

// The bytes are PNG data even where a test stores them under a name ending in .jpg, so those tests
// also need the picture to be read by content and not by its extension.
QByteArray pngOfColor(Qt::GlobalColor color)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(color);
    return kx::pngData(image);
}

// Gives each test its own folder, file path and empty project. Tests that must alter the file
// between writing and loading call the writer themselves and then importWritten; the others use
// import for both steps.
class VLProjectLegacyTest : public testing::Test
{
protected:
    // Writes the file, then imports it into the project through a read-only store.
    bool import(const LegacyFileWriter& writer, KXError* error = nullptr)
    {
        // EXPECT and not ASSERT, because ASSERT macros return without a value and cannot be used
        // in a function returning bool.
        EXPECT_TRUE(writer.write(m_path));
        return importWritten(error);
    }

    // Returns false both when the store cannot be opened and when loading from it fails, with the
    // error filled by whichever step failed. Callers therefore cannot tell the two apart except by
    // the error.
    bool importWritten(KXError* error)
    {
        auto store = VLStucturedFile::initWithURL(QUrl::fromLocalFile(m_path), false, error);
        if (!store || !project.loadFromStucturedFile(*store, error))
            return false;
        // A successful load has to close the store itself, since the project does not keep working
        // on the old file afterwards.
        EXPECT_FALSE(store->isOpen());
        return true;
    }

    // A meeting with one attachment of that uid, as its text in the file.
    static QString meetingWithAttachment(quint64 meetingUid, quint64 attachmentUid)
    {
        VLMeeting meeting;
        meeting.setUid(meetingUid);
        meeting.setName(u"Review"_s);
        // The attachment refers to the local meeting by pointer. That is enough here because only
        // the XML text leaves this function.
        auto attachment = std::make_shared<VLAttachmentItem>(&meeting);
        attachment->setUid(attachmentUid);
        // The extension and the uid make up the exported file's name, Attachment7.txt for uid 7,
        // while the title Notes.txt does not appear in it.
        attachment->setFileExtension(u"txt"_s);
        attachment->setTitle(u"Notes.txt"_s);
        meeting.attachments().append(attachment);
        return meeting.xmlString();
    }

    // Must stay declared before m_path, whose initializer asks it for a path; members are
    // initialized in declaration order.
    QTemporaryDir m_folder;
    QString m_path = m_folder.filePath(u"Old Project.vlmd"_s);
    VLProject project{nullptr, nullptr};
};

} // namespace

// A project record with nothing but a save version still yields five meeting types and three
// report configurations. The display configuration is a record of its own, so its view index 2
// must survive next to these defaults.
TEST_F(VLProjectLegacyTest, ProjectWithoutRecordsGetsTheDefaults)
{
    VLDisplayConfig displayConfig;
    displayConfig.setCurrentViewIndex(2);
    LegacyFileWriter writer;
    writer.setProject(projectText(30, QString()));
    writer.setDisplayConfig(displayConfig.xmlString());

    KXError error;
    ASSERT_TRUE(import(writer, &error)) << error.localizedDescription().toStdString();
    ASSERT_EQ(project.meetingTypes().size(), 5);
    EXPECT_EQ(project.meetingTypes().first()->uid(), 1u);
    EXPECT_TRUE(project.meetings().empty());
    EXPECT_TRUE(project.participants().empty());
    EXPECT_EQ(project.reportConfigs().size(), 3u);
    EXPECT_EQ(project.displayConfig().currentViewIndex(), 2u);
    // After an import the project holds no structured file, so it is not tied to the old database.
    EXPECT_EQ(project.stucturedFile(), nullptr);
}

// The event store holds no calendars, so the identifier "gone" matches nothing in it. The link
// must stay in the project all the same and not be cleared by a failed lookup.
TEST_F(VLProjectLegacyTest, LinkToAMissingCalendarIsKept)
{
    MemoryEventStore calendars;
    project.setEventStore(&calendars);
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <EventCalendar><Indentifier>gone</Indentifier>"
                                      u"<IsAutoCal>1</IsAutoCal></EventCalendar>\r\n"_s));

    ASSERT_TRUE(import(writer));
    // Whatever the store would answer has arrived.
    QCoreApplication::processEvents();
    EXPECT_EQ(project.eventCalendarIdentifier(), u"gone"_s);
}

// Of the listed uids 1, 5, 9 and 4, the uid 9 has no record and 4 has XML that is cut off, so only
// 1 and 5 load. Neither gap makes the import fail.
TEST_F(VLProjectLegacyTest, ListedRecordsWithoutValueAreSkippedAndCountersFollowTheLoadedOnes)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <Author>5</Author>\r\n"
                                      u"  <LastParticipantUid>2</LastParticipantUid>\r\n"
                                      u"  <ParticipantsUids>1,5,9,4</ParticipantsUids>\r\n"_s));
    writer.setParticipant(1, participantText(1, u"Adler"_s));
    writer.setParticipant(5, participantText(5, u"Berg"_s));
    writer.setParticipant(4, u"<Participant><Uid>4</Uid>"_s);
    writer.setPicture(u"participant5"_s, pngOfColor(Qt::red));
    writer.setPicture(u"participant1"_s, QByteArray("not a picture"));

    ASSERT_TRUE(import(writer));
    ASSERT_EQ(project.participants().size(), 2u);
    EXPECT_EQ(project.participants().at(5)->lastName(), u"Berg"_s);
    // The stored counter says 2, but the highest loaded uid is 5, so the counter becomes 6. The
    // listed but unloaded 9 does not count.
    EXPECT_EQ(project.lastParticipantId(), 6u);
    ASSERT_TRUE(project.author());
    EXPECT_EQ(project.author()->uid(), 5u);
    // Only participant 5 has bytes that decode to an image. The undecodable picture of participant
    // 1 is ignored without failing the import.
    EXPECT_TRUE(project.participants().at(5)->imageChanged());
    EXPECT_FALSE(project.participants().at(1)->imageChanged());
    EXPECT_TRUE(project.meetings().empty());
    // With no meetings loaded the counter stays at 0 and is not raised to 1.
    EXPECT_EQ(project.lastMeetingId(), 0u);
}

TEST_F(VLProjectLegacyTest, OldReportTitlesAreEscapedBeforeReading)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(19, reportConfigs(u"A & B"_s)));
    ASSERT_TRUE(import(writer));
    EXPECT_EQ(project.printInfoForReport(u"VLReportInvitation"_s)->title(), u"A & B"_s);

    // The repair does not recognize existing entities: it turns &amp; into &amp;amp;, which the
    // parser reads back as the literal text &amp;. Old titles are thus taken as plain text
    // throughout.
    LegacyFileWriter entity;
    entity.setProject(projectText(19, reportConfigs(u"A &amp; B"_s)));
    ASSERT_TRUE(import(entity));
    EXPECT_EQ(project.printInfoForReport(u"VLReportInvitation"_s)->title(), u"A &amp; B"_s);

    // From version 20 on the text has to be valid XML already, so the same raw ampersand now makes
    // parsing fail.
    LegacyFileWriter newer;
    newer.setProject(projectText(20, reportConfigs(u"A & B"_s)));
    KXError error;
    EXPECT_FALSE(import(newer, &error));
    EXPECT_EQ(error.code(), 101);
}

// Calls the two repair functions on plain strings. Each changes the text in place and returns the
// offset from which the caller can go on searching.
TEST(VLProjectLegacyRepair, ReportTextStepsChangeOnlyTheFirstElementFromTheOffset)
{
    const struct
    {
        const char* name;
        // Selects the function under test: true wraps the text of HeaderLeftText in CDATA, false
        // escapes the text of DocumentTitle.
        bool cdata;
        QString text;
        // Elements starting before this offset are not touched. With offset 1 the title at
        // position 0 is missed, and the offset comes back unchanged, as it does for a missing or
        // unclosed tag.
        qsizetype offset;
        QString repaired;
        // After a repair this lies just behind the closing tag, counted in the changed text: 3 for
        // <x>, 15 for the opening tag, 9 for "A &amp; B" and 16 for the closing tag give 43. For
        // an empty element it is the position of the final '>', such as 30 in a text of 31
        // characters.
        qsizetype next;
    } cases[] = {
        {"title escaped", false, u"<x><documenttitle>A & B</DocumentTitle>"_s, 0,
         u"<x><documenttitle>A &amp; B</DocumentTitle>"_s, 43},
        {"empty title", false, u"<DocumentTitle></DocumentTitle>"_s, 0,
         u"<DocumentTitle></DocumentTitle>"_s, 30},
        {"title before the offset", false, u"<DocumentTitle>A & B</DocumentTitle>"_s, 1,
         u"<DocumentTitle>A & B</DocumentTitle>"_s, 1},
        {"title not closed", false, u"<DocumentTitle>A & B"_s, 0, u"<DocumentTitle>A & B"_s, 0},
        {"text wrapped", true, u"<HeaderLeftText>a<b</HeaderLeftText>"_s, 0,
         u"<HeaderLeftText><![CDATA[a<b]]></HeaderLeftText>"_s, 48},
        {"cdata kept", true, u"<HeaderLeftText><![CDATA[x]]></HeaderLeftText>"_s, 0,
         u"<HeaderLeftText><![CDATA[x]]></HeaderLeftText>"_s, 46},
        {"empty text kept", true, u"<HeaderLeftText></HeaderLeftText>"_s, 0,
         u"<HeaderLeftText></HeaderLeftText>"_s, 32},
        {"missing tag", true, u"<HeaderMiddleText>a</HeaderMiddleText>"_s, 5,
         u"<HeaderMiddleText>a</HeaderMiddleText>"_s, 5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QString text = test.text;
        const qsizetype next =
            test.cdata ? VLProject::checkReportConfigCData(text, u"<HeaderLeftText>"_s, test.offset)
                       : VLProject::checkReportConfigText(text, u"<DocumentTitle>"_s, test.offset);
        EXPECT_EQ(text, test.repaired);
        EXPECT_EQ(next, test.next);
    }
}

// The fourth configuration keeps its raw ampersand, so the whole text fails to parse. Once that
// title is replaced by "A 4", the remaining three are repaired and the same text loads.
TEST_F(VLProjectLegacyTest, OnlyThreeReportConfigsAreRepaired)
{
    QString configs;
    for (const QString& title : {u"A & 1"_s, u"A & 2"_s, u"A & 3"_s, u"A & 4"_s})
        configs +=
            u"<ReportConfig><DocumentTitle>"_s + title + u"</DocumentTitle></ReportConfig>"_s;
    QString text = projectText(19, configs);
    EXPECT_FALSE(project.loadXmlRepresentationFromXmlString(text));

    // QString::replace changes configs itself and returns it, so the new text differs from the
    // first only in the fourth title.
    text = projectText(19, configs.replace(u"A & 4"_s, u"A 4"_s));
    EXPECT_TRUE(project.loadXmlRepresentationFromXmlString(text));
}

// The attachment's bytes leave the database during the import and become an ordinary file directly
// inside the project's attachments folder, which is what later code reads.
TEST_F(VLProjectLegacyTest, AttachmentsAreExportedIntoTheWorkingFolder)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <MeetingUids>3</MeetingUids>\r\n"_s));
    writer.setMeeting(3, meetingWithAttachment(3, 7));
    writer.setAttachment(7, QByteArray("minutes of the old meeting"));

    ASSERT_TRUE(import(writer));
    ASSERT_EQ(project.meetings().size(), 1u);
    ASSERT_EQ(project.meetings().at(3)->attachments().size(), 1);
    const auto attachment = project.meetings().at(3)->attachments().first();
    EXPECT_TRUE(attachment->fileChanged());
    EXPECT_EQ(QFileInfo(attachment->filePath()).path(), project.attachmentsFolder());
    EXPECT_EQ(fileContents(attachment->filePath()), "minutes of the old meeting");
    EXPECT_TRUE(attachment->fileLastChange().isValid());
}

// An attachment that is listed in a meeting but cannot be written out in full fails the whole
// import, unlike a participant without a record, which is skipped. The message names the file
// concerned.
TEST_F(VLProjectLegacyTest, AttachmentsThatCannotBeExportedFailTheImportWithError101)
{
    // Larger than a database page, so that a stored size beyond the bytes cannot be honoured.
    const QByteArray contents(10000, 'x');
    const struct
    {
        const char* name;
        // The size the record claims; none when the bytes are not stored.
        std::optional<quint64> storedSize;
    } cases[] = {
        {"bytes missing", std::nullopt},
        {"stored size beyond the bytes", 15000},
    };
    for (const auto& attachment : cases) {
        SCOPED_TRACE(attachment.name);
        LegacyFileWriter writer;
        writer.setProject(projectText(30, u"  <MeetingUids>3</MeetingUids>\r\n"_s));
        writer.setMeeting(3, meetingWithAttachment(3, 7));
        if (attachment.storedSize)
            writer.setAttachment(7, contents);
        ASSERT_TRUE(writer.write(m_path));
        // The size is patched in the written file because the writer stores matching sizes. The
        // record then claims 15000 bytes where 10000 exist.
        if (attachment.storedSize) {
            ASSERT_TRUE(
                changeStoredAttachmentSize(m_path, 7, contents.size(), *attachment.storedSize));
        }

        KXError error;
        EXPECT_FALSE(importWritten(&error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), 101);
        EXPECT_TRUE(error.localizedDescription().contains(u"Attachment7.txt"_s));
        // A failed import must not leave the project attached to the old file.
        EXPECT_EQ(project.stucturedFile(), nullptr);
    }
}

TEST_F(VLProjectLegacyTest, FirstSaveWritesTheImportedPictures)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, reportConfigs(u"Invitation"_s) +
                                          u"  <ParticipantsUids>2</ParticipantsUids>\r\n"_s));
    writer.setParticipant(2, participantText(2, u"Adler"_s));
    writer.setPicture(u"participant2"_s, pngOfColor(Qt::blue));
    writer.setPicture(u"VLReportInvitationHeaderImage.jpg"_s, pngOfColor(Qt::green));
    ASSERT_TRUE(import(writer));
    EXPECT_FALSE(project.printInfoForReport(u"VLReportInvitation"_s)->headerImage().isNull());

    auto root = FileWrapper::directory();
    project.saveToFileWrapper(*root, false);
    const auto pictures = root->child(VLProject::picturesFolderName);
    ASSERT_TRUE(pictures);
    EXPECT_TRUE(pictures->child(u"participant2.jpg"_s));
    EXPECT_TRUE(pictures->child(u"VLReportInvitationHeaderImage.jpg"_s));
}

// The report name becomes part of the picture's name, and "../Escape" would lead out of the
// pictures folder. The configuration itself still loads under that name, only its picture is left
// out, even though the database holds one under exactly that key.
TEST_F(VLProjectLegacyTest, ReportPicturesNamedOutsideTheirFolderAreNotTaken)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <ReportConfigs><ReportConfig><ReportName>../Escape"
                                      u"</ReportName></ReportConfig></ReportConfigs>\r\n"_s));
    writer.setPicture(u"../EscapeHeaderImage.jpg"_s, pngOfColor(Qt::green));
    ASSERT_TRUE(import(writer));
    const auto info = project.printInfoForReport(u"../Escape"_s);
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->headerImage().isNull());
}

// Compares content, modification time and the absence of a journal beside the file, since opening
// a database for writing could alter any of these without changing the records.
TEST_F(VLProjectLegacyTest, ImportLeavesTheFileUnchanged)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <MeetingUids>3</MeetingUids>\r\n"_s));
    writer.setMeeting(3, meetingWithAttachment(3, 7));
    writer.setAttachment(7, QByteArray("bytes"));
    ASSERT_TRUE(writer.write(m_path));
    const QByteArray before = fileContents(m_path);
    const QDateTime modified = QFileInfo(m_path).lastModified();

    ASSERT_TRUE(importWritten(nullptr));
    EXPECT_EQ(fileContents(m_path), before);
    EXPECT_EQ(QFileInfo(m_path).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(m_path + VLStucturedFile::journalSuffix));
}

// Each case overwrites the same path with changed bytes of a valid file, then expects the import
// to fail with the listed code.
TEST_F(VLProjectLegacyTest, EmptyCutOrDamagedFilesFailTheImport)
{
    LegacyFileWriter writer;
    writer.setProject(projectText(30, u"  <ParticipantsUids>1</ParticipantsUids>\r\n"_s));
    writer.setParticipant(1, participantText(1, u"Adler"_s));
    ASSERT_TRUE(writer.write(m_path));
    const QByteArray whole = fileContents(m_path);
    LegacyFileWriter withoutProject;
    withoutProject.setParticipant(1, participantText(1, u"Adler"_s));
    ASSERT_TRUE(withoutProject.write(m_path));
    const QByteArray noProjectData = fileContents(m_path);

    // The project's record: its header of 26 bytes, then its key.
    const qsizetype projectKey = whole.indexOf("ProjectData");
    // The key must occur only once, otherwise the damage below might hit a copy that the import
    // does not read.
    ASSERT_EQ(whole.indexOf("ProjectData", projectKey + 1), -1);
    // Replacing one letter keeps the file's length and structure intact, so the database still
    // opens but finds no record under the project's key. The copy is needed because replace works
    // in place and whole is used again.
    const QByteArray keyDamaged = QByteArray(whole).replace(projectKey, 1, "Q");
    const QByteArray headerDamaged =
        QByteArray(whole).replace(projectKey - 26, 26, QByteArray(26, '\xff'));
    // Code 101 when the database cannot be opened or read, 2 when it opens without project
    // data.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"empty", QByteArray(), 2},
        {"without project data", noProjectData, 2},
        {"cut inside the header", whole.left(100), 101},
        {"cut half way", whole.left(whole.size() / 2), 101},
        {"project key damaged", keyDamaged, 2},
        {"project record header damaged", headerDamaged, 101},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        ASSERT_TRUE(writeFile(m_path, damaged.bytes));
        KXError error;
        EXPECT_FALSE(importWritten(&error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), damaged.code);
        // Only the code for a corrupt file carries this fixed, localized reason; for the other
        // cases just domain and code are checked.
        if (damaged.code == VLProject::corruptFileErrorCode) {
            EXPECT_EQ(error.localizedFailureReason(),
                      Strings::text(u"LocalizeableStrings"_s, u"CorruptOrWrongFormatMessage"_s));
        }
    }
}
