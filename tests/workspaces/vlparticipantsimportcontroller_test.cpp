/*
 * Tests importing participants from a contacts folder, a vCard file, a planning file or another
 * project, from choosing the source to dropping people into the document. An import asks for a
 * file where needed, reads it on another thread under a progress dialog, and then opens the picker
 * popover or reports an error. The source files are made once and shared, and the file dialog is
 * replaced by a runner that hands back the fixture's answer. Importer, picker, defaults and the
 * count of running readings are shared across tests, so each test waits for its readings and
 * TearDown resets what was set. SteppedReading replaces the real reading where a cancel must fall
 * on a known record.
 */
#include "workspaces/initiate/vlparticipantsimportcontroller.h"

#include "app/appdelegate.h"
#include "controls/alerttitles.h"
#include "controls/kxpopoverwindow.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/import/contactssource.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/support/pythontool.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/initiate/participantsourcereading.h"
#include "workspaces/initiate/vlduplicateparticipantssheetcontroller.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlpeoplepickercontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QAccessible>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using Importer = VLParticipantsImportController;
using Picker = VLPeoplePickerController;

// Used as the photo of one contact; the tests just check that the import gives that person an
// image.
constexpr const char* pngBase64 = "iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAEElEQVR4nGP4z8AA"
                                  "QQxwFgBB0gX7h/C5SAAAAABJRU5ErkJggg==";

// The source files, written once by the tools that make them as other programs do.
class ImportSources
{
public:
    // The steps are joined with &&, so the first failure ends the chain and its message is the one
    // kept. The contacts folder has to exist before the first tool writes into it. The planning
    // file holds two records of type 1 and one of type 2, and the last must not show up among the
    // people offered.
    ImportSources()
    {
        QString failure;
        const QByteArray team = R"({"team.vcf": [
            {"n": ["Adams", "Zoe", "", "", ""], "email": [["WORK", "zoe@example.org"]],
             "photo": ")" + QByteArray(pngBase64) + R"("},
            {"n": ["Carter", "Ben", "", "", ""], "tel": [["WORK", "+1 555 0199"]]}]})";
        written = QDir(folder.path()).mkpath(u"contacts"_s) &&
                  runPythonTool(u"make_vcards.py"_s, {path(u"contacts"_s)}, team, &failure) &&
                  runPythonTool(u"make_vcards.py"_s, {folder.path()},
                                R"({"single.VCF": [{"n": ["Lang", "Ivo", "", "", ""]}]})",
                                &failure) &&
                  runPythonTool(u"make_planning_file.py"_s, {folder.path()}, R"([
            {"file": "plan.vnp6", "records": [
                {"KXResourceName": "Ben Carter", "KXResourceType": 1},
                {"KXResourceName": "Ivo Lang", "KXResourceType": 1},
                {"KXResourceName": "Room 4", "KXResourceType": 2}]},
            {"file": "damaged.vnp6", "flip_digest": true, "records": [
                {"KXResourceName": "Ivo Lang", "KXResourceType": 1}]}])",
                                &failure) &&
                  SampleProject::writePackage(path(u"other.velmora"_s), nullptr);
        this->failure = failure;
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    bool written = false;
    QString failure;
};

// A local static is built on the first call and lives until the process ends, when its temporary
// folder is removed. The tests share the files, so they must not change them.
const ImportSources& sources()
{
    static const ImportSources written;
    return written;
}

class ImporterTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // Without the source files no test here makes sense, so the tool's own message is shown
        // and the test stops.
        ASSERT_TRUE(sources().written) << sources().failure.toStdString();
        // Stands in for the list an import is started from; the picker opens beside it. The
        // central widget is its parent and deletes it.
        m_anchor = new QWidget(window.window().centralWidget());
        m_anchor->setGeometry(10, 10, 120, 240);
        m_anchor->show();
        // Runs in place of the file dialog. It notes the dialog's filters, so the length of
        // dialogFilters tells how many dialogs were asked for, and answers at once. An empty
        // answer means that nothing was chosen.
        Importer::shared().setFileDialogRunner([this](QFileDialog& dialog, auto done) {
            dialogFilters << dialog.nameFilters().join(u';');
            done(answer);
        });
    }
    // The runner captures this fixture and the importer outlives it, so the runner must be taken
    // out again. The folder setting is shared as well and is cleared for the next test.
    void TearDown() override
    {
        if (Picker* open = Picker::sharedController())
            open->hidePopover();
        Importer::shared().setFileDialogRunner({});
        Defaults::shared().setValue(ContactsSource::folderKey, QString());
        WorkspaceTest::TearDown();
    }
    QWidget& anchor() const { return *m_anchor; }
    // Gives an empty list both without a picker and with an empty one, so the tests check the
    // picker itself where the difference matters.
    static QStringList pickerNames()
    {
        QStringList names;
        if (Picker* picker = Picker::sharedController()) {
            for (const VLResource& person : picker->people())
                names << person.displayName();
        }
        return names;
    }
    qsizetype participantCount() const { return qsizetype(window.project().participants().size()); }
    // The progress window of a reading, shown over the window; null without one.
    QProgressDialog* readingProgress() const
    {
        // The dialog is a child of the window and may linger for a while after it closes, so a
        // hidden one does not count.
        for (auto* dialog : window.window().findChildren<QProgressDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    // Clicks the Cancel button of a reading's progress dialog.
    static void clickCancel(QProgressDialog* progress)
    {
        auto* cancel = progress->findChild<QPushButton*>();
        // Ends this helper alone when it fails; the calling test goes on.
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
    // Makes the window the active one, as a click on it does, so that keys go to it.
    static bool activate(QWidget* shown)
    {
        shown->activateWindow();
        return QTest::qWaitFor([shown] { return QApplication::activeWindow() == shown; }, 5000);
    }
    // Waiting runs the event loop, so a result handed to the window's thread can arrive meanwhile.
    // The count covers all readings in the process, and the wait gives up after five seconds.
    static bool readingsEnd()
    {
        return QTest::qWaitFor([] { return ParticipantSourceReading::running() == 0; }, 5000);
    }

    QString answer;
    QStringList dialogFilters;

private:
    QWidget* m_anchor = nullptr;
};

struct SourceCase
{
    const char* name;
    // 0 to 2 the import kinds, 3 one vCard file.
    int kind;
    // Empty for the contacts folder, which comes from the defaults and not from a file dialog.
    QString file;
    QStringList people;
};

TEST_F(ImporterTest, EachSourceOpensThePickerBesideTheListWithItsPeople)
{
    const SourceCase cases[] = {
        {"ContactsFolder", Importer::Contacts, {}, {u"Ben Carter"_s, u"Zoe Adams"_s}},
        {"VCardFileNamedInCapitals", 3, u"single.VCF"_s, {u"Ivo Lang"_s}},
        {"PlanningFile", Importer::PlanningFile, u"plan.vnp6"_s, {u"Ben Carter"_s, u"Ivo Lang"_s}},
        {"ProjectFile", Importer::ProjectFile, u"other.velmora"_s,
         {u"Anna Berg"_s, u"Ben Carter"_s, u"Clara Diaz"_s, u"David Evans"_s, u"Emma Fischer"_s,
          u"Farid Ghani"_s}},
    };
    // Set in advance so that the contacts import finds its folder without asking.
    Defaults::shared().setValue(ContactsSource::folderKey, sources().path(u"contacts"_s));
    for (const SourceCase& test : cases) {
        SCOPED_TRACE(test.name);
        answer = test.file.isEmpty() ? QString() : sources().path(test.file);
        if (test.kind == 3)
            Importer::importFromVCardFile(window.document(), &anchor());
        else
            Importer::importParticipants(window.document(), test.kind, &anchor());
        // The source is read off the window's thread, under the progress dialog.
        EXPECT_EQ(Picker::sharedController(), nullptr);
        // Checked before the event loop runs again, while the reading's dialog is still up.
        EXPECT_NE(readingProgress(), nullptr);
        ASSERT_TRUE(readingsEnd());
        EXPECT_EQ(readingProgress(), nullptr);
        Picker* picker = Picker::sharedController();
        ASSERT_NE(picker, nullptr);
        QStringList names = pickerNames();
        // Sorted because the order in the picker is not what this test is about.
        names.sort();
        EXPECT_EQ(names, test.people);
        EXPECT_TRUE(picker->popoverVisible());
        // The popover must start at the right edge of the anchor or beyond; one pixel is allowed
        // for rounding.
        EXPECT_GE(picker->popover().popoverWindow()->geometry().left(),
                  anchor().mapToGlobal(QPoint(anchor().width(), 0)).x() - 1);
        // Opening the picker imports nobody yet; the importer just remembers the document it was
        // called for.
        EXPECT_TRUE(Importer::shared().participants().isEmpty());
        EXPECT_EQ(Importer::shared().document(), &window.document());
        EXPECT_TRUE(errors.errors().isEmpty());
        // Takes the shared picker away, as the next case expects none right after its start.
        picker->hidePopover();
    }
    // Four sources but three dialogs: the contacts folder needed none.
    EXPECT_EQ(dialogFilters.size(), 3);
}

TEST_F(ImporterTest, CandidatesDroppedFromTheContactsGoThroughTheDuplicateCheck)
{
    Defaults::shared().setValue(ContactsSource::folderKey, sources().path(u"contacts"_s));
    Importer::importParticipants(window.document(), Importer::Contacts, &anchor());
    ASSERT_TRUE(readingsEnd());
    Picker* picker = Picker::sharedController();
    ASSERT_NE(picker, nullptr);
    const qsizetype countBefore = participantCount();
    // The data of the drag belongs to the test, while the picker keeps the state of the drag until
    // endDrag.
    std::unique_ptr<QMimeData> data(picker->beginDrag({0, 1, 2, 3}));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(picker->performDragImport());
    auto* sheet = waitForDialog<VLDuplicateParticipantsSheetController>(&window.window());
    ASSERT_NE(sheet, nullptr);
    // Ben Carter is already in the project, so the import stops at a sheet that names him.
    EXPECT_TRUE(sheet->messageLabel().text().contains(u"Ben Carter"_s));
    QTest::mouseClick(&sheet->importButton(), Qt::LeftButton);
    // Two people were offered and one is new, so the number grows by one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return participantCount() == countBefore + 1; }, 5000));
    picker->endDrag();
    const auto zoe = window.project().participantWithDisplayName(u"Zoe Adams"_s);
    ASSERT_NE(zoe, nullptr);
    // The e-mail address and the photo stand in the vCard alone, so they show that the details
    // came along with the name.
    EXPECT_EQ(zoe->email(), u"zoe@example.org"_s);
    EXPECT_FALSE(zoe->image().isNull());
    EXPECT_EQ(window.project().participantWithDisplayName(u"Ben Carter"_s)->phone(),
              u"+1 555 0199"_s);
}

// The digest of this file was flipped when it was made, so its reading must fail with the error
// for a corrupt file. No picker opens, and the document does not count as edited.
TEST_F(ImporterTest, ADamagedPlanningFileEndsInTheErrorAndChangesNothing)
{
    const qsizetype countBefore = participantCount();
    answer = sources().path(u"damaged.vnp6"_s);
    Importer::importParticipants(window.document(), Importer::PlanningFile, &anchor());
    ASSERT_TRUE(readingsEnd());
    EXPECT_EQ(Picker::sharedController(), nullptr);
    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_EQ(errors.errors().first().code(), VLProject::corruptFileErrorCode);
    EXPECT_EQ(participantCount(), countBefore);
    EXPECT_FALSE(window.document().isDocumentEdited());
}

TEST_F(ImporterTest, CancellingTheReadingDropsWhatItGives)
{
    const qsizetype countBefore = participantCount();
    // The damaged file belongs here too: after a cancel its error must be dropped just like the
    // people of a good file.
    const SourceCase cases[] = {
        {"PlanningFile", Importer::PlanningFile, u"plan.vnp6"_s, {}},
        {"DamagedPlanningFile", Importer::PlanningFile, u"damaged.vnp6"_s, {}},
        {"ProjectFile", Importer::ProjectFile, u"other.velmora"_s, {}},
    };
    for (const SourceCase& test : cases) {
        SCOPED_TRACE(test.name);
        answer = sources().path(test.file);
        Importer::importParticipants(window.document(), test.kind, &anchor());
        QProgressDialog* progress = readingProgress();
        ASSERT_NE(progress, nullptr);
        // Follows the start without a wait, so that even a very quick reading is cancelled before
        // its result is taken up.
        clickCancel(progress);
        EXPECT_EQ(readingProgress(), nullptr);
        ASSERT_TRUE(readingsEnd());
        // Gives a result that is still queued the chance to arrive, so that a late picker or error
        // would be noticed.
        QCoreApplication::processEvents();
        EXPECT_EQ(Picker::sharedController(), nullptr);
        EXPECT_TRUE(errors.errors().isEmpty());
        // Waits a tenth of a second for a message box that must not come.
        EXPECT_EQ(waitForDialog<QMessageBox>(&window.window(), 100), nullptr);
    }
    EXPECT_EQ(participantCount(), countBefore);
    EXPECT_FALSE(window.document().isDocumentEdited());
}

// A screen reader met the reading's progress as a dialog without a name.
TEST_F(ImporterTest, TheReadingsProgressIsADialogNamedAfterTheImport)
{
    answer = sources().path(u"plan.vnp6"_s);
    Importer::importParticipants(window.document(), Importer::PlanningFile, &anchor());
    QProgressDialog* progress = readingProgress();
    ASSERT_NE(progress, nullptr);
    // Asks the way a screen reader does, through the accessibility interface rather than the
    // window title.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(progress);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible->text(QAccessible::Name),
              Strings::text(u"VLParticipantsViewStrings"_s, u"ImportParticipants"_s));
    // The title bar shows it whole, not "Import…ipants".
    EXPECT_GE(progress->width(), AlertTitles::titleBarWidth(*progress));
    // The reading is not needed any further, but it has to end here so that it does not run into
    // the next test.
    clickCancel(progress);
    ASSERT_TRUE(readingsEnd());
}

// A reading that goes record by record, each record let through by the test; it tells how
// many it read and what the sort-order default was when it started.
class SteppedReading
{
public:
    // The first function runs on the reading's thread, the second receives the result. For each
    // record the worker waits for a permit in m_next, reads, and reports through m_read. It looks
    // at the cancellation just at the head of the loop, so a cancel during a record takes effect
    // after that record.
    explicit SteppedReading(QWidget* window)
    {
        ParticipantSourceReading::start(
            window,
            [this](const kx::Cancellation& cancellation) {
                ParticipantSourceRead read;
                // An empty list instead of none, so that a reading without records would still
                // count as one that delivered.
                read.candidates.emplace();
                for (int record = 0; record < records && !cancellation.isCancelled(); ++record) {
                    // Not signalled for the first record. Otherwise that signal would already
                    // satisfy the wait in readRecordAndStartTheNext, and the cancel could come
                    // before the worker's look at the cancellation.
                    if (record > 0)
                        m_nextUnderWay.release();
                    m_next.acquire();
                    VLResource person;
                    // The last name merely carries the value the worker saw, so the test can read
                    // it from the result.
                    person.lastName = Defaults::shared().stringValue(sortOrderKey());
                    read.candidates->append(person);
                    // Raised before m_read is released, so the new count is visible once
                    // readRecord returns.
                    ++m_recordsRead;
                    m_read.release();
                }
                return read;
            },
            [this](ParticipantSourceRead read) { m_result = std::move(read.candidates); });
    }
    // The worker uses this object's members, so it must have ended before they go. Permits for all
    // records free it wherever it is waiting, even if a test stopped halfway.
    ~SteppedReading()
    {
        m_next.release(records);
        EXPECT_TRUE(QTest::qWaitFor([] { return ParticipantSourceReading::running() == 0; }, 5000))
            << "the reading did not end once all its records were let through";
    }
    // Lets the next record be read and waits until it was.
    bool readRecord()
    {
        // Gives false when no record was read within five seconds, for example because the reading
        // has already stopped.
        m_next.release();
        return m_read.tryAcquire(1, 5000);
    }
    // Reads the next record and waits until the one after it is under way: past the reading's
    // look at its cancellation, so that a cancel comes during that record.
    bool readRecordAndStartTheNext()
    {
        // After a first call, record 0 is read, the cancellation has been looked at, and the
        // worker waits inside record 1 for its permit.
        return readRecord() && m_nextUnderWay.tryAcquire(1, 5000);
    }
    int recordsRead() const { return m_recordsRead; }
    const std::optional<QList<VLResource>>& result() const { return m_result; }

    static constexpr int records = 5;
    static QString sortOrderKey() { return VLParticipant::sortOrderDefaultsKey; }

private:
    // Permits from the test to the worker, one for each record.
    QSemaphore m_next;
    // Released by the worker after each record it has read.
    QSemaphore m_read;
    // Released by the worker once it has passed the cancellation check for a record after the
    // first.
    QSemaphore m_nextUnderWay;
    // Atomic because the worker writes it while the window's thread reads it.
    std::atomic<int> m_recordsRead = 0;
    // Stays without a value until the reading hands over its list, which it must not do after a
    // cancel.
    std::optional<QList<VLResource>> m_result;
};

// After a cancel, the record under way is read to its end and none follows it; the reading
// hands over nothing.
void expectStoppedAfterTheRecordUnderWay(SteppedReading& reading)
{
    const int read = reading.recordsRead();
    // The worker is waiting inside a record and cannot notice the cancel until that one is let
    // through. With one record read before, the count ends at 2 and not at 5.
    ASSERT_TRUE(reading.readRecord());
    ASSERT_TRUE(QTest::qWaitFor([] { return ParticipantSourceReading::running() == 0; }, 5000));
    // A result wrongly queued would arrive here, before the check that there is none.
    QCoreApplication::processEvents();
    EXPECT_FALSE(reading.result());
    EXPECT_EQ(reading.recordsRead(), read + 1);
}

TEST_F(ImporterTest, AReadingReadsTheDefaultsAsTheyWereAtItsStart)
{
    Defaults::shared().setValue(SteppedReading::sortOrderKey(), 1);
    // Held in an optional so that the reading can be ended before the setting it reads is removed.
    std::optional<SteppedReading> reading(std::in_place, &window.window());
    ASSERT_TRUE(reading->readRecord());
    // The window's thread changes the defaults while the worker reads.
    Defaults::shared().setValue(SteppedReading::sortOrderKey(), 2);
    // Starts at 1 because record 0 was read before the setting changed.
    for (int record = 1; record < SteppedReading::records; ++record)
        ASSERT_TRUE(reading->readRecord());
    ASSERT_TRUE(readingsEnd());
    QCoreApplication::processEvents();
    ASSERT_TRUE(reading->result());
    QStringList orders;
    for (const VLResource& person : *reading->result())
        orders << person.lastName;
    // Five times "1": a worker reading the live setting would give "2" from the second record on.
    EXPECT_EQ(orders, QStringList(SteppedReading::records, u"1"_s));
    reading.reset();
    Defaults::shared().removeValue(SteppedReading::sortOrderKey());
}

// Cancel stops the reading at its next record, and the global thread pool, which the end of the
// application waits for without a bound, holds no reading.
TEST_F(ImporterTest, CancelStopsTheReadingBetweenRecordsAndNothingWaitsForIt)
{
    SteppedReading reading(&window.window());
    ASSERT_TRUE(reading.readRecordAndStartTheNext());
    // True although a record is under way at this moment, which shows that the reading does not
    // run on the global pool.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(100));
    QProgressDialog* progress = readingProgress();
    ASSERT_NE(progress, nullptr);
    clickCancel(progress);
    EXPECT_EQ(readingProgress(), nullptr);
    expectStoppedAfterTheRecordUnderWay(reading);
}

// The window closing ends the reading for its document at the next record.
TEST_F(ImporterTest, AReadingStopsWhenItsWindowCloses)
{
    // Created with new because deleting it is the event under test.
    auto* other = new QMainWindow;
    other->show();
    SteppedReading reading(other);
    ASSERT_TRUE(reading.readRecordAndStartTheNext());
    // Happens while record 1 is under way, and no Cancel button is involved: the loss of the
    // window alone has to stop the reading.
    delete other;
    expectStoppedAfterTheRecordUnderWay(reading);
}

// The reading window was modal to the document window, whose File menu, close button and
// shortcuts did nothing while a planning file was read; and Quit's key worked only in the
// document window, not in the reading window nor in the candidates' popover.
TEST_F(ImporterTest, QuitAndTheWindowAnswerWhileAReadingRunsAndWhileTheCandidatesShow)
{
    showActiveWindow();
    int quitRequests = 0;
    // Counts the request and refuses it, so the application goes on running and the test can ask
    // again.
    window.delegate().setQuitRule([&quitRequests] {
        ++quitRequests;
        return false;
    });
    {
        // No record is let through in this block, so the reading stays open as long as the checks
        // need. Its destructor at the end of the block frees the worker and waits for it.
        SteppedReading reading(&window.window());
        QProgressDialog* progress = readingProgress();
        ASSERT_NE(progress, nullptr);
        // The key goes to the active window, so the progress dialog must be active before Quit's
        // key is pressed.
        ASSERT_TRUE(activate(progress));
        pressKey(Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(quitRequests, 1) << "Quit's key in the reading window";

        // Qt drops the close button's request of a window that a modal window blocks.
        EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
        QMenuBar& menuBar = *window.window().menuBar();
        QAction* file = menuBar.actions().constFirst();
        const QPoint onFile =
            menuBar.mapTo(&window.window(), menuBar.actionGeometry(file).center());
        // Sent to the native window instead of the menu bar widget, so that it passes through the
        // same blocking by modal windows as a real click. The position is therefore given in
        // window coordinates.
        QTest::mouseClick(window.window().windowHandle(), Qt::LeftButton, {}, onFile);
        EXPECT_TRUE(QTest::qWaitFor([file] { return file->menu()->isVisible(); }, 2000))
            << "the File menu";
        file->menu()->close();
        // Opening the menu must not have ended the reading.
        ASSERT_NE(readingProgress(), nullptr);
        clickCancel(readingProgress());
    }

    // The second half uses a real import, since the candidates' popover appears after a reading
    // that delivers people.
    answer = sources().path(u"plan.vnp6"_s);
    Importer::importParticipants(window.document(), Importer::PlanningFile, &anchor());
    ASSERT_TRUE(readingsEnd());
    Picker* picker = Picker::sharedController();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(activate(picker->popover().popoverWindow()));
    pressKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quitRequests, 2) << "Quit's key in the candidates' popover";
    // The rule counts into this test's frame.
    window.delegate().setQuitRule({});
}

TEST_F(ImporterTest, NothingChosenAndUnknownKindsDoNothing)
{
    answer.clear();
    // The empty answer is what a dismissed file dialog gives, so no reading follows.
    Importer::importParticipants(window.document(), Importer::PlanningFile, &anchor());
    Importer::importParticipants(window.document(), Importer::ProjectFile, &anchor());
    // No import kind has the number 7; it must be ignored before a dialog opens, which is why the
    // count below stays at two.
    Importer::importParticipants(window.document(), 7, &anchor());
    EXPECT_EQ(dialogFilters.size(), 2);
    EXPECT_EQ(Picker::sharedController(), nullptr);
    EXPECT_TRUE(errors.errors().isEmpty());
    EXPECT_EQ(waitForDialog<QMessageBox>(&window.window(), 200), nullptr);
}

TEST_F(ImporterTest, AMissingContactsFolderOffersToChooseOneWhichIsRemembered)
{
    // A path in the sources' folder at which nothing was made.
    Defaults::shared().setValue(ContactsSource::folderKey, sources().path(u"nowhere"_s));
    Importer::importParticipants(window.document(), Importer::Contacts, &anchor());
    EXPECT_EQ(Picker::sharedController(), nullptr);
    auto* alert = waitForDialog<QMessageBox>(&window.window());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), Strings::text(u"LocalizeableStrings"_s, u"NoResourcesFoundAlertTitle"_s));
    // Set before the button is pressed, as the dialog behind that button takes its answer from
    // here.
    answer = sources().path(u"contacts"_s);
    ASSERT_TRUE(clickDialogButton(
        *alert, Strings::text(u"VLParticipantsViewStrings"_s, u"ChooseContactsFolder…"_s)));
    // Choosing a folder carries the interrupted import on; it does not have to be started again.
    ASSERT_TRUE(QTest::qWaitFor([] { return Picker::sharedController() != nullptr; }, 5000));
    EXPECT_EQ(pickerNames().size(), 2);
    // The chosen path replaces the missing one in the defaults, so the next import would start
    // there. TearDown clears it.
    EXPECT_EQ(Defaults::shared().stringValue(ContactsSource::folderKey), answer);
}

TEST_F(ImporterTest, TheParticipantsPageImportsThroughItsMenuAndTakesDroppedCandidates)
{
    window.showWorkspace(0);
    QCoreApplication::processEvents();
    VLParticipantsViewController& page =
        window.workspace<VLPrefsController>().participantsController();
    const auto pageText = [](const QString& key) {
        return Strings::text(VLParticipantsViewController::stringsTable, key);
    };
    answer = sources().path(u"plan.vnp6"_s);
    // Walks from the page's menu into its submenu by the labels shown.
    ASSERT_TRUE(pickMenuItem(page.optionsMenu(),
                             {pageText(u"ImportParticipants"_s), pageText(u"FromVintrel"_s)}));
    ASSERT_TRUE(QTest::qWaitFor([] { return Picker::sharedController() != nullptr; }, 5000));
    Picker* picker = Picker::sharedController();
    // Started from the page, the import takes the participants table as the view to open beside.
    EXPECT_EQ(Importer::shared().view(), &page.participantsTable());
    EXPECT_GE(picker->popover().popoverWindow()->geometry().left(),
              page.participantsTable().mapToGlobal(QPoint(page.participantsTable().width(), 0)).x() -
                  1);

    const qsizetype countBefore = participantCount();
    std::unique_ptr<QMimeData> data(picker->beginDrag({0, 1, 2, 3}));
    ASSERT_NE(data, nullptr);
    // Data of the type used for participants themselves, without any candidates; this drop must be
    // refused.
    QMimeData participants;
    participants.setData(VLParticipant::pasteboardType, "1");
    EXPECT_FALSE(page.canDropCandidates(participants));
    EXPECT_TRUE(page.canDropCandidates(*data));
    EXPECT_TRUE(page.dropCandidates(*data));
    auto* sheet = waitForDialog<VLDuplicateParticipantsSheetController>(&window.window());
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(&sheet->importButton(), Qt::LeftButton);
    // Of the two people in the planning file Ivo Lang is new, so one participant is added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return participantCount() == countBefore + 1; }, 5000));
    EXPECT_NE(window.project().participantWithDisplayName(u"Ivo Lang"_s), nullptr);
    // The page accepts candidates only during a drag of the picker. The data object still exists
    // afterwards, but it is no longer enough by itself.
    picker->endDrag();
    // Nothing dragged any more: the same data is refused.
    EXPECT_FALSE(page.canDropCandidates(*data));
    EXPECT_FALSE(page.dropCandidates(*data));
}

} // namespace
