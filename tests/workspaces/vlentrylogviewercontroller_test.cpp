/*
 * Drives the change log window of a meeting entry through its own widgets and checks the rows
 * shown, the files written and the records left in the entry. The log is often one remade by
 * entryWithTitles, so its values and times are known. Filter text, save answers and clear answers
 * go through the fixture's helpers, which leave their result ready to check on return. The log
 * records, the save stamp and the ten-second rule share the fixture's clock, which stands still
 * until the test code moves it.
 */
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "document/vlproject.h"
#include "kit/kxclock.h"
#include "model/vlmeetingentrychangelogentry.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/performtestsupport.h"
#include "workspaces/perform/vlentrylogtablemodel.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

class EntryLogWindowTest : public PerformCommandsTest
{
protected:
    void SetUp() override
    {
        PerformCommandsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The lambda reads the member when asked, so a test moves time by assigning to now.
        kx::Clock::setNowProvider([this] { return now; });
    }
    void TearDown() override
    {
        // The windows are gathered first and deleted afterwards: deleting one also deletes its
        // child dialogs, which can be top-level widgets too, and the list being walked would then
        // hold dead pointers.
        QList<VLEntryLogViewerController*> open;
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            if (auto* log = qobject_cast<VLEntryLogViewerController*>(shown))
                open << log;
        }
        qDeleteAll(open);
        // The provider set in SetUp holds this fixture's address, so it is replaced before the
        // fixture goes.
        kx::Clock::setNowProvider([] { return testNow(); });
        PerformCommandsTest::TearDown();
    }

    // The first entry of the project, its log made anew: the title going through the names,
    // a minute apart.
    std::shared_ptr<VLMeetingEntry> entryWithTitles(const QStringList& titles)
    {
        auto shown = window.project().entries().begin()->second;
        shown->clearChangeLog();
        shown->setTitle(QString());
        for (const QString& title : titles) {
            now = now.addSecs(60);
            // The record is added while the entry still has its previous title, which becomes the
            // old value: Zug and Basel give the records empty to Zug, then Zug to Basel. With
            // setTitle first, the old name would be lost.
            shown->addChangeLogEntry(u"title"_s, title);
            shown->setTitle(title);
        }
        return shown;
    }
    VLEntryLogViewerController& logWindow(const std::shared_ptr<VLMeetingEntry>& shown)
    {
        VLEntryLogViewerController* made =
            VLEntryLogViewerController::showLogForEntry(document(), shown, &window.window());
        EXPECT_TRUE(made);
        return *made;
    }
    // The new values listed, top down.
    static QStringList listedValues(const VLEntryLogViewerController& log)
    {
        return rowTexts(log.tableView(), VLEntryLogTableModel::NewValue);
    }
    // Types at the cursor, adding to what the field already holds: Z and then U filter for ZU. The
    // handler is called directly, so the list is up to date on return.
    static void filter(VLEntryLogViewerController& log, const QString& typed)
    {
        log.filterField().setFocus();
        QTest::keyClicks(&log.filterField(), typed);
        log.onFilterChanged();
    }
    static void eraseLetter(VLEntryLogViewerController& log)
    {
        QTest::keyClick(&log.filterField(), Qt::Key_Backspace);
        log.onFilterChanged();
    }
    // The save dialog answers with the path, empty for Cancel.
    void answerSaveWith(VLEntryLogViewerController& log, const QString& path)
    {
        // The runner takes the place of showing the dialog and calls done at once, so a save has
        // succeeded or failed by the time saveLog returns. It serves later saves too, until
        // another answer replaces it.
        log.setFileDialogRunner([this, path](QFileDialog& dialog, auto done) {
            proposedNames << dialog.selectedFiles().value(0).section(u'/', -1);
            done(path);
        });
    }
    // The button is given by its key in the string table, not by its translated label. The last
    // step lets events run, so the window has handled the answer before the test looks.
    void answerClearQuestion(VLEntryLogViewerController& log, const QString& button)
    {
        auto* question = waitForDialog<QMessageBox>(&log);
        ASSERT_TRUE(question);
        EXPECT_EQ(question->text(), performText(u"LVClearLogWarningMsg"_s));
        ASSERT_TRUE(clickDialogButton(*question, Strings::text(u"LocalizeableStrings"_s, button)));
        nextEvent();
    }

    QDateTime now = testNow();
    QTemporaryDir folder;
    QStringList proposedNames;
};

// Windows are told apart by entry object, since a uid is unique only within its project.
TEST_F(EntryLogWindowTest, OneWindowPerEntryObjectEvenWhereProjectsShareUids)
{
    const auto shown = entryWithTitles({u"Zug"_s, u"Basel"_s});
    VLEntryLogViewerController& first = logWindow(shown);
    EXPECT_EQ(&logWindow(shown), &first);
    EXPECT_EQ(listedValues(first), (QStringList{u"Basel"_s, u"Zug"_s})) << "newest first";
    EXPECT_EQ(first.findChild<QLabel*>(u"lblEntryNumber"_s)->text(),
              QString::number(shown->uid() + 1));

    // Closed, then opened again: a fresh window with the whole log.
    filter(first, u"bas"_s);
    ASSERT_EQ(listedValues(first), QStringList{u"Basel"_s});
    // close() takes the window out of the lookup at once but deletes it later. No event loop runs
    // in between, so the deferred deletes are sent by hand, and only then is the pointer null.
    QPointer<VLEntryLogViewerController> closed(&first);
    first.close();
    EXPECT_FALSE(VLEntryLogViewerController::windowForEntry(shown.get())) << "closing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(closed);
    EXPECT_EQ(listedValues(logWindow(shown)), (QStringList{u"Basel"_s, u"Zug"_s}));

    // Entries of two projects with uid 0: two windows, each with its own entry.
    std::shared_ptr<VLMeetingEntry> zero;
    for (const auto& [uid, candidate] : window.project().entries()) {
        if (uid == 0)
            zero = candidate;
    }
    ASSERT_TRUE(zero);
    // A new document gives its first entry uid 0, which makes the clash with the entry found
    // above.
    auto other = std::make_unique<VLDocument>();
    auto foreign = std::make_shared<VLMeetingEntry>();
    foreign->setTitle(u"Foreign"_s);
    other->addMeetingEntry(foreign);
    ASSERT_EQ(foreign->uid(), 0u);
    VLEntryLogViewerController& ours = logWindow(zero);
    VLEntryLogViewerController* theirs =
        VLEntryLogViewerController::showLogForEntry(*other, foreign, nullptr);
    ASSERT_NE(&ours, theirs);
    EXPECT_EQ(ours.entry(), zero);
    EXPECT_EQ(theirs->entry(), foreign);
    EXPECT_EQ(theirs->findChild<QLabel*>(u"lblEntryNumber"_s)->text(), u"1"_s);
    EXPECT_EQ(theirs->findChild<QLabel*>(u"lblEntryData"_s)->text(), u"Foreign"_s);

    // Closing a document closes its windows, and only those.
    const QPointer<VLEntryLogViewerController> gone(theirs);
    other.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone);
    EXPECT_EQ(VLEntryLogViewerController::windowForEntry(zero.get()), &ours);
    EXPECT_TRUE(ours.isVisible());
}

// A field with text uses the first Escape to clear itself; once it is empty, the next one closes
// the window. From the table a single Escape is enough.
TEST_F(EntryLogWindowTest, EscapeClosesTheWindowOnceTheFilterHasNothingToClear)
{
    const auto shown = entryWithTitles({u"Alpha"_s, u"Beta"_s});
    VLEntryLogViewerController& log = logWindow(shown);
    filter(log, u"Al"_s);
    QTest::keyClick(&log.filterField(), Qt::Key_Escape);
    EXPECT_TRUE(log.filterField().text().isEmpty());
    EXPECT_EQ(VLEntryLogViewerController::windowForEntry(shown.get()), &log);
    QTest::keyClick(&log.filterField(), Qt::Key_Escape);
    EXPECT_EQ(VLEntryLogViewerController::windowForEntry(shown.get()), nullptr);

    VLEntryLogViewerController& again = logWindow(shown);
    again.tableView().setFocus();
    QTest::keyClick(&again.tableView(), Qt::Key_Escape);
    EXPECT_EQ(VLEntryLogViewerController::windowForEntry(shown.get()), nullptr);
}

// A screen reader meets the log as a window named by its entry, and its controls by name.
TEST_F(EntryLogWindowTest, ScreenReadersMeetAWindowNamedByItsEntry)
{
    const auto shown = entryWithTitles({u"Alpha"_s, u"Budget approved"_s});
    VLEntryLogViewerController& log = logWindow(shown);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&log);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Window);
    const QString name = accessible->text(QAccessible::Name);
    EXPECT_TRUE(name.contains(performText(u"LVWindowTitlePrefix"_s))) << name.toStdString();
    EXPECT_TRUE(name.contains(u"Budget approved"_s)) << name.toStdString();
    EXPECT_TRUE(name.contains(QString::number(shown->uid() + 1))) << name.toStdString();
}

TEST_F(EntryLogWindowTest, FilterSearchesTheWholeLogIgnoringCaseAndDiacritics)
{
    // Old and new values count: "Zürich" is found under "zu" in two records.
    VLEntryLogViewerController& log =
        logWindow(entryWithTitles({u"Zug"_s, u"Xa"_s, u"Zürich"_s, u"Yb"_s, u"Zagreb"_s}));
    // All five records match Z on one side or the other: Xa through its old value Zug, and Yb
    // through its old value Zürich.
    filter(log, u"Z"_s);
    EXPECT_EQ(listedValues(log).size(), 5);
    // The field now holds ZU. The record from Yb to Zagreb drops out, while Zürich matches because
    // ü counts as u.
    filter(log, u"U"_s);
    EXPECT_EQ(listedValues(log), (QStringList{u"Yb"_s, u"Zürich"_s, u"Xa"_s, u"Zug"_s}));
    eraseLetter(log);
    EXPECT_EQ(listedValues(log).size(), 5) << "a deleted letter widens the list again";
    filter(log, u"agr"_s);
    EXPECT_EQ(listedValues(log), QStringList{u"Zagreb"_s});
    log.filterField().clear();
    log.onFilterChanged();
    EXPECT_EQ(listedValues(log).size(), 5);

    // The filtered list keeps the sort the user chose.
    log.tableView().sortByColumn(VLEntryLogTableModel::NewValue, Qt::AscendingOrder);
    filter(log, u"z"_s);
    EXPECT_EQ(listedValues(log),
              (QStringList{u"Xa"_s, u"Yb"_s, u"Zagreb"_s, u"Zug"_s, u"Zürich"_s}));
}

// Forty rows need more than a height of 300 and less than 1400, so only the height decides.
TEST_F(EntryLogWindowTest, FooterDrawsWhileTheRowsDoNotFit)
{
    QStringList titles;
    for (int index = 0; index < 40; ++index)
        titles << u"Title %1"_s.arg(index);
    VLEntryLogViewerController& log = logWindow(entryWithTitles(titles));
    log.resize(600, 300);
    EXPECT_TRUE(log.footerView().drawsFooter());
    log.resize(600, 1400);
    EXPECT_FALSE(log.footerView().drawsFooter());
}

// A clear right after a save asks nothing; later, the question comes.
TEST_F(EntryLogWindowTest, ClearWithinTenSecondsOfASaveClearsWithoutAsking)
{
    const struct
    {
        int secondsAfterSave;
        // The limit itself still counts as recent: 10 seconds clear at once, 11 ask.
        bool asks;
    } cases[] = {{10, false}, {11, true}};
    for (const auto& [seconds, asks] : cases) {
        SCOPED_TRACE(seconds);
        const auto shown = entryWithTitles({u"Zug"_s, u"Basel"_s});
        VLEntryLogViewerController& log = logWindow(shown);
        // Each case has its own file, or the one left by the first would satisfy the second.
        const QString path = folder.filePath(u"log %1.csv"_s.arg(seconds));
        answerSaveWith(log, path);
        log.saveLog();
        ASSERT_TRUE(QFile::exists(path));
        EXPECT_EQ(proposedNames.last(), performText(u"LVDefaultFileName"_s) + u".csv"_s);
        EXPECT_EQ(log.lastSaveDate(), now);
        now = now.addSecs(seconds);
        log.clearLog();
        if (asks) {
            // The log must stay whole while the question is still open, not just after Cancel.
            EXPECT_EQ(shown->changeLog().size(), 2);
            answerClearQuestion(log, u"Cancel"_s);
            EXPECT_EQ(shown->changeLog().size(), 2);
        } else {
            EXPECT_FALSE(waitForDialog<QMessageBox>(&log, 200));
            EXPECT_TRUE(shown->changeLog().isEmpty());
            EXPECT_EQ(log.model().rowCount(), 0);
        }
        // Both cases use the same entry, and a window left open would be handed out again with its
        // earlier save date.
        log.close();
    }
}

TEST_F(EntryLogWindowTest, FailedWriteNeitherStampsNorClearsAndIsShown)
{
    const auto shown = entryWithTitles({u"Zug"_s, u"Basel"_s});
    VLEntryLogViewerController& log = logWindow(shown);
    // These folders do not exist inside the temporary one, so the write is expected to fail.
    const QString unwritable = folder.filePath(u"missing/folder/log.csv"_s);
    answerSaveWith(log, unwritable);
    log.saveLog();
    // Without a stamp, the clear below cannot count as following a recent save and has to ask.
    EXPECT_FALSE(log.lastSaveDate());
    EXPECT_EQ(errors.errors().size(), 1);

    // "Yes" whose save fails keeps the log; the next Clear asks again.
    log.clearLog();
    answerClearQuestion(log, u"Yes"_s);
    EXPECT_EQ(shown->changeLog().size(), 2);
    EXPECT_EQ(errors.errors().size(), 2);
    log.clearLog();
    answerClearQuestion(log, u"Yes"_s);
    EXPECT_EQ(shown->changeLog().size(), 2);

    // "Yes" and a cancelled save keep it too; "Yes" and a good save write, then clear, and
    // the document counts as edited.
    answerSaveWith(log, QString());
    log.clearLog();
    answerClearQuestion(log, u"Yes"_s);
    EXPECT_EQ(shown->changeLog().size(), 2);
    const QString path = folder.filePath(u"log.csv"_s);
    answerSaveWith(log, path);
    // The document is marked unedited first, so that its edited state afterwards shows the effect
    // of the clear.
    document().updateChangeCount(DocumentBase::ChangeKind::Cleared);
    ASSERT_FALSE(document().isDocumentEdited());
    log.clearLog();
    answerClearQuestion(log, u"Yes"_s);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(shown->changeLog().isEmpty());
    EXPECT_TRUE(document().isDocumentEdited());

    // An empty log writes no file.
    const QString empty = folder.filePath(u"empty.csv"_s);
    answerSaveWith(log, empty);
    log.saveLog();
    EXPECT_FALSE(QFile::exists(empty));
}

TEST_F(EntryLogWindowTest, ClosesAndDropsItsRowsWhenItsEntryLeavesTheProject)
{
    perform().addMeetingEntryOfType(VLMeetingEntry::Issue);
    nextEvent();
    // This pointer keeps the entry alive after it has left the project, so the lookup can still be
    // asked about it.
    const auto added = perform().currentEntry();
    ASSERT_TRUE(added);
    // Adding and dating are separate undo steps: the first undo takes back the due date, the
    // second the entry.
    document().changeMeetingEntryValueForKey(added, now.addDays(7), u"dueDate"_s);
    nextEvent();
    const QPointer<VLEntryLogViewerController> log(&logWindow(added));
    // Rows are needed here, or the later check that they are dropped would pass on a list empty
    // all along.
    ASSERT_GT(log->model().rowCount(), 0);

    // Its due date undone, the entry stays.
    undoManager().undo();
    nextEvent();
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());

    // Its addition undone, it leaves the project, and a later change drops it for good.
    undoManager().undo();
    ASSERT_FALSE(window.project().entries().contains(added->uid()));
    // The window may be hidden or already deleted by now; testing the pointer first lets either
    // state pass.
    EXPECT_FALSE(log && log->isVisible());
    EXPECT_FALSE(log && log->model().rowCount() > 0);
    EXPECT_FALSE(VLEntryLogViewerController::windowForEntry(added.get()));
    document().changeProjectValueForKey(u"Later"_s, u"name"_s);
    nextEvent();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(log);
}

TEST_F(EntryLogWindowTest, EntriesMenuShowsTheCurrentEntrysLog)
{
    perform().entriesTable().selectRow(1);
    nextEvent();
    const auto current = perform().currentEntry();
    ASSERT_TRUE(current);
    QMenu& menu = perform().entriesMenu();
    // The menu is really opened, so whatever it updates on showing is done before the action's
    // state is read.
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAction* show = menuItem(menu, performText(u"ShowEntryChangeLog"_s));
    ASSERT_TRUE(show);
    EXPECT_TRUE(show->isEnabled());
    show->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand.
    menu.hide();
    VLEntryLogViewerController* log = VLEntryLogViewerController::windowForEntry(current.get());
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->isVisible());
    EXPECT_EQ(log->model().rowCount(), current->changeLog().size());
}

} // namespace
