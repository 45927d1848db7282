/*
 * Checks that the participants of a project file come out as sorted candidates, from a package as
 * well as from the older single-file format. The fixture saves the same five people in either form
 * to a temporary folder, and most tests hand the path to participantcandidates::fromProjectFile
 * and compare order and fields. Others read on a worker thread while the shared defaults change,
 * read under a cancellation, offer files that are no project, or read a package that is open and
 * edited at the same time.
 */
#include "legacyfilewriter.h"
#include "undotestsupport.h"

#include "document/documentcontroller.h"
#include "document/import/participantcandidates.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/kxcancellation.h"
#include "kit/kxerror.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlparticipant.h"
#include "tests/support/testfiles.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// A null QString stands for a name or company that the person does not have.
struct Person
{
    QString last, first, company;
};

// Out of order, with a participant without any name and two whose names differ in case only.
const Person people[] = {
    {u"lind"_s, u"Ana"_s, u"Acme"_s},   {u"Berg"_s, u"Ola"_s, u"Zeta"_s},
    {QString(), QString(), QString()},  {u"Berg"_s, u"ola"_s, u"Alpha"_s},
    {u"Adler"_s, QString(), u"Acme"_s},
};
// Ascending by last name, first name and company, without regard to case; no name first.
const QStringList expectedOrder{u"|"_s, u"Adler|Acme"_s, u"Berg ola|Alpha"_s, u"Berg Ola|Zeta"_s,
                                u"lind Ana|Acme"_s};

// Both file formats get their participants from here, so the two order tests compare the same
// data.
std::shared_ptr<VLParticipant> participant(quint64 uid, const Person& person)
{
    auto participant = std::make_shared<VLParticipant>();
    participant->setUid(uid);
    participant->setLastName(person.last);
    participant->setFirstName(person.first);
    participant->setCompany(person.company);
    return participant;
}

// Joins the sort name and the company so that one string shows every sort key. The two named Berg
// differ in their first names by case alone, so the company decides: Alpha comes before Zeta,
// while a comparison with case would put Ola before ola.
QStringList order(const QList<VLResource>& candidates)
{
    QStringList names;
    for (const VLResource& candidate : candidates)
        names.append(candidate.sortName() + u'|' + candidate.company);
    return names;
}

class ProjectFileCandidatesTest : public testing::Test
{
protected:
    // A saved package of the people; the first of them has every field and a picture.
    QString savePackage()
    {
        const QString package = folder.filePath(u"Colleagues.velmora"_s);
        VLDocument document;
        // Counted up before use, so the people get the uids 1 to 5 in the order of the array.
        quint64 uid = 0;
        for (const Person& person : people)
            document.addParticipant(participant(++uid, person));
        // Uid 1 is the first entry, lind. It is changed through the project's own object after
        // being added and before the save, so the fields reach the package.
        VLParticipant& lind = *document.project()->participantWithUID(1);
        lind.setTitle1(u"Dr."_s);
        lind.setTitle2(u"PhD"_s);
        lind.setDepartment(u"Sales"_s);
        lind.setEmail(u"ana@acme.example"_s);
        lind.setPhone(u"+47 1"_s);
        lind.setStreet(u"Gate 1"_s);
        lind.setState(u"Oslo"_s);
        lind.setZip(u"0150"_s);
        lind.setCity(u"Oslo"_s);
        lind.setCountry(u"Norway"_s);
        // A single colour, so that lossy compression has no edges to blur and any pixel can be
        // checked.
        QImage picture(10, 10, QImage::Format_RGB32);
        picture.fill(Qt::green);
        lind.setImage(picture);
        lind.setImageChanged(true);
        // A fatal assertion cannot be used in a function that returns a value, so a failed save is
        // recorded here and the test carries on with the path.
        EXPECT_TRUE(document.saveAs(package, nullptr));
        return package;
    }
    // The people in a file of the older single-file format.
    QString saveLegacyFile()
    {
        // The extension is in capitals on purpose: the format must be recognised without regard to
        // case.
        const QString path = folder.filePath(u"Old.VLMD"_s);
        LegacyFileWriter writer;
        // The list of uids is written by hand and must name the ones given out below; a sixth
        // person would need a 6 here as well.
        writer.setProject(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Project>\r\n"
                          u"  <SaveVersion>30</SaveVersion>\r\n"
                          u"  <ParticipantsUids>1,2,3,4,5</ParticipantsUids>\r\n</Project>\r\n"_s);
        quint64 uid = 0;
        for (const Person& person : people) {
            ++uid;
            writer.setParticipant(uid, participant(uid, person)->xmlString());
        }
        EXPECT_TRUE(writer.write(path));
        return path;
    }

    // Each test gets a new fixture object and so an empty folder, which lets the tests use the
    // same file names.
    QTemporaryDir folder;
};

} // namespace

TEST_F(ProjectFileCandidatesTest, PackageGivesEveryParticipantSortedWithItsFields)
{
    KXError error;
    const auto candidates = participantcandidates::fromProjectFile(savePackage(), &error);
    ASSERT_TRUE(candidates.has_value()) << error.localizedDescription().toStdString();
    EXPECT_EQ(order(*candidates), expectedOrder);
    // Lind sorts last, and is the one participant whose fields were filled in.
    const VLResource& lind = candidates->last();
    EXPECT_EQ(lind.type, 0);
    EXPECT_EQ(lind.title, u"Dr."_s);
    // Built from the first title, the first name and the last name; the second title, PhD, does
    // not appear.
    EXPECT_EQ(lind.displayName(), u"Dr. Ana lind"_s);
    EXPECT_EQ(lind.department, u"Sales"_s);
    EXPECT_EQ(lind.email, u"ana@acme.example"_s);
    EXPECT_EQ(lind.phone, u"+47 1"_s);
    EXPECT_EQ(QStringList({lind.street, lind.state, lind.zip, lind.city, lind.country}),
              QStringList({u"Gate 1"_s, u"Oslo"_s, u"0150"_s, u"Oslo"_s, u"Norway"_s}));
    // The package keeps pictures as JPEG, which may shift a colour a little.
    const QColor colour = lind.image().pixelColor(5, 5);
    // Pure green is 0, 255, 0, and each channel may be off by at most 7.
    EXPECT_TRUE(colour.red() < 8 && colour.green() > 247 && colour.blue() < 8)
        << colour.name().toStdString();
}

TEST_F(ProjectFileCandidatesTest, LegacyFileGivesEveryParticipantSorted)
{
    KXError error;
    const auto candidates = participantcandidates::fromProjectFile(saveLegacyFile(), &error);
    ASSERT_TRUE(candidates.has_value()) << error.localizedDescription().toStdString();
    EXPECT_EQ(order(*candidates), expectedOrder);
}

// As the importer reads: on a worker, with the defaults as they were at its start, while the
// window's thread changes them.
TEST_F(ProjectFileCandidatesTest, AWorkerReadsThePackageWhileTheDefaultsChange)
{
    const QString package = savePackage();
    Defaults& defaults = Defaults::shared();
    // Taken before the worker starts and before the loop below writes, so it holds none of the
    // changing values.
    const Defaults::Snapshot snapshot = defaults.snapshot();
    std::atomic<bool> reading = true;
    std::optional<QList<VLResource>> candidates;
    std::thread worker([&] {
        // Declared before the reader and alive to the end of the worker's function, so it covers
        // the whole reading.
        const Defaults::SnapshotReads reads(snapshot);
        VLDocument reader;
        candidates = participantcandidates::fromProjectFile(reader, package, nullptr);
        // Set last, after the result is stored, because it ends the loop on the other thread.
        reading = false;
    });
    // Writes the sort orders 0 to 3 round and round for as long as the worker reads, so that the
    // changes overlap with the reading.
    for (int order = 0; reading; order = (order + 1) % 4)
        defaults.setValue(VLParticipant::sortOrderDefaultsKey, order);
    // The result may be looked at only after the join, which also has to happen before the thread
    // object is destroyed.
    worker.join();
    // The defaults are shared by the whole process, so a value left behind would reach later
    // tests.
    defaults.removeValue(VLParticipant::sortOrderDefaultsKey);
    ASSERT_TRUE(candidates.has_value());
    EXPECT_EQ(order(*candidates), expectedOrder);
}

TEST_F(ProjectFileCandidatesTest, ACancelledReadingGivesNothingAndNoError)
{
    kx::Cancellation cancellation;
    cancellation.cancel();
    VLDocument reader;
    KXError error;
    // The cancellation is passed to the reading alone; the package is saved while the arguments
    // are evaluated, before the reading begins.
    EXPECT_FALSE(participantcandidates::fromProjectFile(reader, savePackage(), &error, &cancellation));
    EXPECT_TRUE(error.isNull());
}

// The reading of the project was one step that no cancellation reached: quitting waited for it,
// or the process ended under it. It stops at the next record, in either format.
TEST_F(ProjectFileCandidatesTest, AProjectReadWithinACancelledScopeStopsAndReadsNoParticipant)
{
    kx::Cancellation cancelled;
    cancelled.cancel();
    // Both files are written before a cancelled scope exists, so the cancellation meets just the
    // reading.
    const std::pair<QString, QString> files[] = {{savePackage(), VLProject::packageType},
                                                 {saveLegacyFile(), VLDocument::legacyType}};
    for (const auto& [path, type] : files) {
        SCOPED_TRACE(type.toStdString());
        VLDocument reader;
        // readFromPath has no parameter for a cancellation and finds it through this scope, which
        // ends with each pass of the loop.
        const kx::CancellationScope scope(&cancelled);
        EXPECT_FALSE(reader.readFromPath(path, type, nullptr));
        EXPECT_TRUE(reader.project()->participants().empty());
    }
}

TEST_F(ProjectFileCandidatesTest, OtherFilesAreRefusedWithTheirErrorOrWithoutOne)
{
    KXError error;
    // No such file is written. The null error must be checked before the same variable is used for
    // the broken file.
    EXPECT_FALSE(participantcandidates::fromProjectFile(folder.filePath(u"Notes.txt"_s), &error));
    EXPECT_TRUE(error.isNull());

    // The extension fits but the content does not, so here the refusal has to come with an error.
    const QString broken = folder.filePath(u"Broken.vlmd"_s);
    ASSERT_TRUE(writeFile(broken, "this is no database"));
    EXPECT_FALSE(participantcandidates::fromProjectFile(broken, &error));
    EXPECT_FALSE(error.isNull());
}

TEST_F(ProjectFileCandidatesTest, AnOpenCopyOfThePackageKeepsItsAttachmentsAndEditedState)
{
    const QString package = savePackage();
    DocumentController controller;
    // Must come before openDocument, since the controller has to know the document types to open
    // the package.
    VLDocument::registerTypes(controller);
    auto* open = static_cast<VLDocument*>(controller.openDocument(package, nullptr));
    ASSERT_NE(open, nullptr);
    // An attachment not saved yet lives in the open project's working folder.
    const QString source = folder.filePath(u"agenda.txt"_s);
    ASSERT_TRUE(writeFile(source, "agenda"));
    // Relies on the project having at least one meeting, although savePackage adds none itself.
    const auto meeting = open->project()->meetings().begin()->second;
    const auto attachment = VLAttachmentItem::create(
        meeting.get(), open->project()->nextAttachmentId(), QUrl::fromLocalFile(source));
    ASSERT_NE(attachment, nullptr);
    open->meetingAddAttachment(meeting, attachment);
    ASSERT_TRUE(closeEventGroup(open->undoManager()));
    const QString unsaved = open->project()->attachmentsFolder() + u'/' + attachment->fileName();
    ASSERT_TRUE(QFileInfo::exists(unsaved));
    // The file and the edited state are asserted before the reading, so that the same checks after
    // it show that the reading changed neither.
    ASSERT_TRUE(open->isDocumentEdited());

    const auto candidates = participantcandidates::fromProjectFile(package, nullptr);
    ASSERT_TRUE(candidates.has_value());
    EXPECT_EQ(candidates->size(), 5);
    EXPECT_TRUE(QFileInfo::exists(unsaved));
    EXPECT_TRUE(open->isDocumentEdited());
    // The reading must not add a document to the controller, whose list still holds just the open
    // one.
    EXPECT_EQ(controller.documents(), QList<DocumentBase*>{open});
}
