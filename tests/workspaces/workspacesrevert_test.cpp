/*
 * Edits the sample project, picks Revert to Saved from the real menu and checks that the
 * workspaces let go of the old project's objects and work on those read anew. Tests drive the
 * window of their fixture: they choose a record, change something, revert, then look the record up
 * again and compare addresses. Some go on typing afterwards, to see that edits reach the new
 * records. Events are processed after most steps, because views and editors may catch up only
 * then. A record, controller or field fetched before the revert has to be fetched again after it.
 */
#include "app/vldocumentwindowcontroller.h"
#include "controls/kxpopover.h"
#include "controls/rwautosizingtextfield.h"
#include "controls/rwfooterview.h"
#include "controls/vlentriestable.h"
#include "controls/vlpopover.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingobjective.h"
#include "model/vlparticipant.h"
#include "tests/support/accessibletext.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/vlparticipantspickerviewcontroller.h"
#include "workspaces/initiate/participantcardtabview.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"
#include "workspaces/perform/sharedpopovercontroller.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentrydisplayoptionspopover.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlentrylogviewercontroller.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/perform/vlpredicateeditor.h"
#include "workspaces/plan/agendatablemodel.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/objectivestablemodel.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentpropscontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantpropscontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

// The values are tab indices: they go to showWorkspace and are compared with selectedTabIndex.
// They must stay consecutive, since the last test walks from InitiateTab to ArchiveTab by counting
// up.
enum Tab { InitiateTab = 0, PlanTab = 1, PerformTab = 2, ArchiveTab = 3 };

// Picks File > Revert to Saved in the window and answers the question with Revert; false
// when the item was not there to pick or no question came.
bool revertFromMenu(QMainWindow& window)
{
    // The timer has to run before the item is picked. A modal question can keep the pick from
    // returning until it is answered, but its event loop still delivers timer ticks, so the click
    // comes from there.
    bool answered = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&answered] {
        for (QWidget* shown : QApplication::topLevelWidgets()) {
            auto* question = qobject_cast<QMessageBox*>(shown);
            // A failed click leaves the flag false and the next tick, 20 ms later, tries again.
            // Once it is true, later message boxes are left alone.
            if (!answered && question && question->isVisible())
                answered = clickDialogButton(
                    *question, Strings::text(u"LocalizeableStrings"_s, u"RevertDocumentButton"_s));
        }
    });
    answerer.start(20);
    const bool picked = pickMainMenuItem(window, {u"File"_s, u"Revert to Saved"_s});
    QCoreApplication::processEvents();
    // The window takes the keyboard back from the question.
    window.activateWindow();
    // The wait for the window is skipped when the pick or the answer failed, so a failure is
    // reported without waiting for the timeout.
    return picked && answered && QTest::qWaitForWindowActive(&window);
}

// The sample's window, shown and active.
class RevertTest : public WorkspaceTest
{
protected:
    // The window must be active as well as shown: a widget in an inactive window does not report
    // keyboard focus, and the focus checks below would fail.
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        showActiveWindow();
    }

    static void nextEvent() { QCoreApplication::processEvents(); }
    // The leading :: reaches the free function, which this member of the same name hides inside
    // the class.
    bool revertFromMenu() { return ::revertFromMenu(window.window()); }

    // A click into the field of the window.
    void focus(QWidget& field)
    {
        // A failed ASSERT leaves this helper alone; the calling test records the failure and runs
        // on. Activation comes first because the last check, hasFocus, needs an active window.
        window.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window.window()));
        field.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field.hasFocus());
    }

    // Searches the project the window holds at the time of the call, so the same name gives the
    // new object after a revert. With two meetings of one name the first in the map's order wins;
    // with none the answer is null.
    std::shared_ptr<VLMeeting> meetingNamed(const QString& name) const
    {
        for (const auto& [uid, meeting] : window.project().meetings()) {
            if (meeting->name() == name)
                return meeting;
        }
        return nullptr;
    }
    // Selects the row as a click does, which gives the table the keyboard.
    static bool selectRowWithText(QAbstractItemView& table, const QString& text)
    {
        // The position in rowTexts is used as a top-level row of the model, in column 0. A text
        // that is not listed gives -1 and the answer false, before the focus or the selection is
        // touched.
        const qsizetype row = rowTexts(table).indexOf(text);
        if (row < 0)
            return false;
        table.setFocus(Qt::MouseFocusReason);
        table.setCurrentIndex(table.model()->index(int(row), 0));
        nextEvent();
        return true;
    }

    // Each call asks the window for the controller, so a test that uses these after a revert does
    // not work on one it fetched before.
    VLPrefsController& initiate() const { return window.workspace<VLPrefsController>(); }
    VLPlanController& plan() const { return window.workspace<VLPlanController>(); }
    VLPerformController& perform() const { return window.workspace<VLPerformController>(); }
    VLArchiveController& archive() const { return window.workspace<VLArchiveController>(); }
};

// Describes each workspace by three functions, so that one test body serves all four: one selects
// a record, one tells what the workspace holds as current, one finds the same record in the
// project. The last two must agree before and after the revert, while the record itself must be
// another object.
class RevertInEveryWorkspace : public RevertTest
{
protected:
    // A record the workspace shows as its current one: chosen before the revert, then found
    // again in the project read anew.
    struct Case
    {
        const char* name;
        int tab;
        std::function<bool()> choose;
        std::function<std::shared_ptr<VLDataObject>()> current;
        std::function<std::shared_ptr<VLDataObject>()> inProject;
    };

    // The Perform case takes whatever entry stands in the first row, so it has no fixed name to
    // search by. Its choose step stores the uid here, and inProject uses it to find the entry
    // again after the revert; choose must therefore run first. It is 0 when no entry opened.
    quint64 chosenEntryUid = 0;

    std::vector<Case> cases()
    {
        // The functions below are called after this method has returned, so they capture the name
        // by value; a reference to this local would dangle.
        const QString emma = u"Emma Fischer"_s;
        return {
            {"Initiate", InitiateTab,
             [this, emma] {
                 return selectRowWithText(initiate().participantsController().participantsTable(),
                                          emma);
             },
             [this] { return initiate().participantsController().currentParticipant(); },
             [this, emma] {
                 return window.project().participantWithDisplayName(emma);
             }},
            {"Plan", PlanTab,
             [this] {
                 return selectRowWithText(plan().meetingsTable(), SampleProject::plannedMeeting);
             },
             [this] { return plan().currentMeeting(); },
             [this] {
                 return meetingNamed(SampleProject::plannedMeeting);
             }},
            {"Perform", PerformTab,
             [this] {
                 // With no rows there is nothing to open, and false makes the test stop at this
                 // case instead of opening row 0 of an empty list.
                 if (perform().entriesModel().rows().isEmpty())
                     return false;
                 perform().entriesTable().setFocus(Qt::MouseFocusReason);
                 perform().openEntryAtRow(0);
                 nextEvent();
                 const auto opened = perform().currentEntry();
                 chosenEntryUid = opened ? opened->uid() : 0;
                 return opened != nullptr;
             },
             [this] { return perform().currentEntry(); },
             [this]() -> std::shared_ptr<VLDataObject> {
                 const auto& entries = window.project().entries();
                 const auto found = entries.find(chosenEntryUid);
                 return found == entries.end() ? nullptr : found->second;
             }},
            {"Archive", ArchiveTab,
             [this] {
                 return selectRowWithText(archive().meetingsTable(),
                                          SampleProject::firstArchivedMeeting);
             },
             [this] { return archive().currentMeeting(); },
             [this] {
                 return meetingNamed(SampleProject::firstArchivedMeeting);
             }},
        };
    }
};

TEST_F(RevertInEveryWorkspace, TheShownWorkspaceKeepsItsRecordChosenFromTheProjectReadAnew)
{
    // The cases share one window and one document. The project read anew in one round is the
    // project that the next round edits and reverts.
    for (const Case& test : cases()) {
        SCOPED_TRACE(test.name);
        window.showWorkspace(test.tab);
        nextEvent();
        ASSERT_TRUE(test.choose());
        // Holding the old record keeps it alive through the revert. Its address cannot be given to
        // a new object meanwhile, so the later comparison of the two pointers is reliable.
        const std::shared_ptr<VLDataObject> before = test.current();
        ASSERT_TRUE(before);
        ASSERT_EQ(before, test.inProject());
        // An unsaved change gives the revert something to undo. Without it, the later check that
        // the document is not edited would pass even if nothing had been read.
        window.document().changeProjectValueForKey(u"Edited"_s, u"name"_s);
        nextEvent();

        ASSERT_TRUE(revertFromMenu());
        EXPECT_FALSE(window.document().isDocumentEdited());
        EXPECT_EQ(window.controller().selectedTabIndex(), test.tab);
        const std::shared_ptr<VLDataObject> after = test.current();
        EXPECT_NE(after, before) << "a record of the project that went";
        EXPECT_TRUE(after);
        // Differing from the old record is not enough: the workspace must hold the very object the
        // project holds, not a second copy with the same contents.
        EXPECT_EQ(after, test.inProject());
        // With no focused widget in the application focusWidget is null, and the check fails as it
        // does for focus outside the workspace.
        EXPECT_TRUE(window.controller().currentWorkspace().view()->isAncestorOf(
            QApplication::focusWidget()))
            << "the keyboard stays in the workspace";
    }
}

TEST_F(RevertTest, PlanClosesTheAgendaEditorAndTypingGoesIntoTheProjectReadAnew)
{
    window.showWorkspace(PlanTab);
    ASSERT_TRUE(selectRowWithText(plan().meetingsTable(), SampleProject::plannedMeeting));
    const std::shared_ptr<VLMeeting> saved = meetingNamed(SampleProject::plannedMeeting);
    // Taken before anything is typed, because the typing below changes this same meeting and the
    // saved text could not be read from it afterwards.
    const QString savedLocation = saved->location();
    MeetingLocationField& location = plan().propsController().fields().locationField();
    focus(location);
    location.selectAll();
    typeIntoFocusedField(u"Hall B"_s);
    // The double-click goes to the viewport, which receives the mouse events of an item view;
    // visualRect gives its rectangle in the viewport's coordinates.
    QTableView& agenda = plan().agendaController().tableView();
    ASSERT_GT(agenda.model()->rowCount(), 0);
    QTest::mouseDClick(
        agenda.viewport(), Qt::LeftButton, {},
        agenda.visualRect(agenda.model()->index(0, AgendaTableModel::Title)).center());
    // The pointer turns null if the revert destroys the editor, so the check after the revert
    // accepts a hidden editor as well as a deleted one.
    const QPointer<VLMeetingAgendaItemPropsController> editor =
        PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->popoverVisible());
    // No key ended the typing, so this makes sure the text had reached the old meeting by the time
    // the agenda editor was open. Otherwise finding the saved location after the revert would
    // prove nothing.
    ASSERT_EQ(saved->location(), u"Hall B"_s);

    ASSERT_TRUE(revertFromMenu());
    EXPECT_FALSE(editor && editor->popoverVisible()) << "its item was of the project that went";
    const std::shared_ptr<VLMeeting> read = meetingNamed(SampleProject::plannedMeeting);
    ASSERT_EQ(plan().currentMeeting(), read);
    AgendaTableModel& rows = plan().agendaController().model();
    ASSERT_GT(rows.rowCount(), 0);
    // The agenda item points back to its meeting. The old meeting is still held by this test, so
    // equal addresses mean that the row belongs to the meeting read anew.
    EXPECT_EQ(rows.itemAt(0)->meeting(), read.get());
    MeetingLocationField& readLocation = plan().propsController().fields().locationField();
    EXPECT_EQ(readLocation.toPlainText(), savedLocation);

    focus(readLocation);
    readLocation.selectAll();
    typeIntoFocusedField(u"Hall C"_s);
    // Moving the keyboard to the table takes it from the field without a Tab or Return. The typed
    // text is expected in the new meeting after that, and the document counts as edited again.
    focus(plan().meetingsTable());
    nextEvent();
    EXPECT_EQ(read->location(), u"Hall C"_s);
    EXPECT_TRUE(window.document().isDocumentEdited());
}

// Each row of the Plan's objectives and agenda is as high as its title needs in the title
// column as wide as it is now, and the section's button bar sits right under the table, whole:
// when first shown, after the window was narrower and wider, after another meeting or workspace
// was shown, after an undo and a redo, and after a revert made the sections anew.
TEST_F(RevertTest, PlanRowsAreAsHighAsTheirTitlesWhateverWasShownBefore)
{
    // A title that wraps onto more lines the narrower its column is.
    meetingNamed(SampleProject::minutedMeeting)
        ->objectives()
        .at(0)
        ->setTitle(u"Agree on the festival's scope, its budget, its stages, the programme of the "
                   "opening night and who speaks for the festival to the press and the city"_s);
    // The long title was set on the record itself and is not saved, so the steps up to the revert
    // measure it, and the last step measures the title from the file.
    window.showWorkspace(PlanTab);
    const auto showMinutedMeeting = [this] {
        return selectRowWithText(plan().meetingsTable(), SampleProject::minutedMeeting);
    };
    ASSERT_TRUE(showMinutedMeeting());
    const auto checkRows = [](PlanTableSection& section, int titleColumn) {
        SCOPED_TRACE(qPrintable(section.title()));
        const QTableView& table = section.tableView();
        const QFontMetrics metrics = table.fontMetrics();
        // A cell's text keeps the focus frame's margin and a point on either side.
        const int margins =
            2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
        // The height of 10000 is room to spare: the title wraps at the column's width and its full
        // height can be measured, however many lines it takes.
        const QRect column(0, 0, table.columnWidth(titleColumn) - margins, 10000);
        for (int row = 0; row < table.model()->rowCount(); ++row) {
            const QString title = table.model()->index(row, titleColumn).data().toString();
            const int needed = metrics.boundingRect(column, Qt::TextWordWrap, title).height();
            // The two checks leave a window of less than one line. If the title needs 32 and the
            // line spacing is 16, heights from 32 to 47 pass; 31 would cut the text and 48 would
            // leave an empty line.
            EXPECT_GE(table.rowHeight(row), needed) << "row " << row << " cuts its title";
            EXPECT_LT(table.rowHeight(row), needed + metrics.lineSpacing())
                << "row " << row << " has a line to spare";
        }
        // An empty section fails here, since without a last row there is no bottom edge to compare
        // with the table's.
        const int lastRow = table.model()->rowCount() - 1;
        ASSERT_GE(lastRow, 0);
        const QWidget* panel = section.footerView().parentWidget();
        // Viewport, table and button bar each have their own origin, so the edges are mapped to
        // the panel that holds the bar. With rows 30 and 50 high the last starts at 30 and ends at
        // 80 in the viewport; if the viewport begins 24 below the panel's top, the bottom is 104.
        const int rowsBottom = table.viewport()
                                   ->mapTo(panel, QPoint(0, table.rowViewportPosition(lastRow) +
                                                                table.rowHeight(lastRow)))
                                   .y();
        const int tableBottom = table.mapTo(panel, QPoint(0, table.height())).y();
        EXPECT_LE(rowsBottom, tableBottom) << "the table shows all its rows";
        EXPECT_EQ(section.footerView().mapTo(panel, QPoint()).y(), tableBottom)
            << "the button bar sits right under the table";
        EXPECT_GE(panel->height(), tableBottom + section.footerView().height())
            << "the section shows the whole bar";
        EXPECT_EQ(panel->height(), section.contentHeight())
            << "the section is as high as its content needs";
    };
    QWidget& shown = window.window();
    const QSize wide = shown.size();
    // The order matters, for each step starts from what the one before left: the wider window
    // undoes the narrower one, and the objective added by the undo step stays until the revert
    // drops it. A step that answers false ends the test.
    const struct
    {
        const char* name;
        std::function<bool()> run;
    } steps[] = {
        {"shown first",
         [] {
             return true;
         }},
        {"in a narrower window",
         [&] {
             shown.resize(wide.width() / 2, wide.height());
             return true;
         }},
        {"in the wider window again",
         [&] {
             shown.resize(wide);
             return true;
         }},
        {"after another meeting",
         [&] {
             // The other meeting must really have been shown before the first returns; if it is
             // not in the list, && stops and the step fails.
             return selectRowWithText(plan().meetingsTable(), SampleProject::plannedMeeting) &&
                    showMinutedMeeting();
         }},
        {"after another workspace",
         [this] {
             window.showWorkspace(PerformTab);
             nextEvent();
             window.showWorkspace(PlanTab);
             return true;
         }},
        {"after an addition was undone and done again",
         [this] {
             auto objective = std::make_shared<VLMeetingObjective>();
             // The objective gets its meeting and title before it is added. The addition goes
             // through the document, whose undo manager then takes it back and repeats it;
             // changing the meeting directly would leave nothing to undo.
             objective->setMeeting(plan().currentMeeting().get());
             objective->setTitle(u"Book the venue"_s);
             window.document().meetingAddMeetingObjective(plan().currentMeeting(), objective);
             nextEvent();
             DVUndoManager& undo = window.document().undoManager();
             undo.undo();
             nextEvent();
             undo.redo();
             // The objective that came back is the fourth row. Any other count means that the undo
             // or the redo did not reach the table, and its row heights would be checked on the
             // wrong contents.
             return plan().objectivesController().tableView().model()->rowCount() == 4;
         }},
        {"after a revert",
         [this] {
             window.document().changeProjectValueForKey(u"Edited"_s, u"name"_s);
             nextEvent();
             return revertFromMenu();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.run());
        // The checks read finished geometry, so queued layout requests have to be delivered first.
        // They go out in several passes because laying out one widget can ask for the layout of
        // another.
        nextEvent();
        // The layouts that the changes asked for run, as they do before the window paints.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        checkRows(plan().objectivesController(), ObjectivesTableModel::Title);
        checkRows(plan().agendaController(), AgendaTableModel::Title);
    }
}

// Built on the inspector's fixture instead of RevertTest, for its access to entries and inspector
// controls. The test therefore hands its window to the free revertFromMenu.
class PerformRevertTest : public InspectorTest
{};

TEST_F(PerformRevertTest, ShowsTheSavedTextsAndSavesWhatIsTypedAfterwards)
{
    const QString title = u"Print the badges"_s;
    const auto entry = open(title);
    ASSERT_TRUE(entry);
    // Looks the field up at each use, so the steps after the revert do not touch a widget from
    // before it. It answers a pointer because a lambda without a stated return type would try to
    // copy the widget, which Qt forbids.
    const auto titleField = [this] {
        return &control<RWExpandingTextField>(u"edtTitle"_s);
    };
    focus(*titleField());
    titleField()->selectAll();
    typeIntoFocusedField(u"Badges printed"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    // The new title must have reached the entry and not just the field; otherwise the revert would
    // have no title to take back.
    ASSERT_EQ(entry->title(), u"Badges printed"_s);
    const QPointer<VLEntryLogViewerController> log =
        VLEntryLogViewerController::showLogForEntry(document(), entry, &window.window());

    ASSERT_TRUE(revertFromMenu(window.window()));
    EXPECT_FALSE(document().isDocumentEdited());
    EXPECT_FALSE(log && log->isVisible()) << "its entry was of the project that went";
    // The this-> is needed because the local variable entry hides the method. The search is by the
    // saved title, so it succeeds only if the rename is gone from the project.
    const auto read = this->entry(title);
    ASSERT_TRUE(read);
    ASSERT_EQ(perform().currentEntry(), read);
    EXPECT_EQ(inspector().entry(), read);
    EXPECT_EQ(titleField()->toPlainText(), title);
    // Rows are joined by line breaks so that the title may be part of a row's text, while a match
    // across two rows is ruled out.
    EXPECT_TRUE(rows().join(u'\n').contains(title));
    EXPECT_FALSE(rows().join(u'\n').contains(u"Badges printed"_s));

    focus(*titleField());
    titleField()->selectAll();
    typeIntoFocusedField(u"Badges ordered"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(read->title(), u"Badges ordered"_s);
    ASSERT_TRUE(document().isDocumentEdited());
    ASSERT_TRUE(document().save(nullptr));
    // A second document reads the package from disk, so the title compared below comes from the
    // file and not from objects in memory. The entry is found by its uid, which has to survive
    // saving and reading.
    VLDocument reopened;
    ASSERT_TRUE(reopened.readFromPath(window.packagePath(), VLProject::packageType, nullptr));
    const auto& entries = reopened.project()->entries();
    const auto stored = entries.find(read->uid());
    ASSERT_NE(stored, entries.end());
    EXPECT_EQ(stored->second->title(), u"Badges ordered"_s);
}

TEST_F(RevertTest, InitiateRenamesThroughTheProjectReadAnew)
{
    window.showWorkspace(InitiateTab);
    nextEvent();
    VLParticipantsViewController& page = initiate().participantsController();
    ASSERT_TRUE(selectRowWithText(page.participantsTable(), u"Emma Fischer"_s));
    ParticipantCardTabView& card = page.cardTabView();
    QTest::mouseClick(&card.editButton(), Qt::LeftButton);
    nextEvent();
    // The name fields are used on the edit tab, so the test stops here if the click on the edit
    // button did not bring it up.
    ASSERT_EQ(card.currentIndex(), ParticipantCardTabView::EditTab);
    QLineEdit& lastName = card.field(ParticipantCardTabView::LastName);
    focus(lastName);
    lastName.selectAll();
    typeIntoFocusedField(u"Weber"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    // The lookup by full name shows that the rename reached the project as well as the card: first
    // name Emma and the typed Weber make the new key.
    ASSERT_TRUE(window.project().participantWithDisplayName(u"Emma Weber"_s));

    ASSERT_TRUE(revertFromMenu());
    const auto emma = window.project().participantWithDisplayName(u"Emma Fischer"_s);
    ASSERT_TRUE(emma);
    EXPECT_FALSE(window.project().participantWithDisplayName(u"Emma Weber"_s));
    // Page, card and field are all fetched again under new names. The references from above may
    // belong to views that the revert replaced.
    VLParticipantsViewController& readPage = initiate().participantsController();
    ASSERT_TRUE(selectRowWithText(readPage.participantsTable(), u"Emma Fischer"_s));
    ASSERT_EQ(readPage.currentParticipant(), emma);

    ParticipantCardTabView& readCard = readPage.cardTabView();
    // The card may already stand on its edit tab after the revert; the button is clicked only when
    // it does not.
    if (readCard.currentIndex() != ParticipantCardTabView::EditTab) {
        QTest::mouseClick(&readCard.editButton(), Qt::LeftButton);
        nextEvent();
    }
    QLineEdit& readLastName = readCard.field(ParticipantCardTabView::LastName);
    focus(readLastName);
    readLastName.selectAll();
    typeIntoFocusedField(u"Braun"_s);
    pressKey(Qt::Key_Tab);
    nextEvent();
    // Two separate things are checked: the typed name is in the new record, and a search by the
    // changed full name leads to that same record.
    EXPECT_EQ(emma->lastName(), u"Braun"_s);
    EXPECT_EQ(window.project().participantWithDisplayName(u"Emma Braun"_s), emma)
        << "the name index of the project read anew";
}

// Declared ahead because the two types need each other: EditorCase holds a pointer to a member of
// this class, and the class takes EditorCase as its test parameter.
class RevertWithAnEditorOpen;

struct EditorCase
{
    const char* name;
    int tab;
    // Opens the editor as the user does; answers a widget of it, null when it did not open.
    QWidget* (RevertWithAnEditorOpen::*open)();
};

// A revert while an editor of a workspace is open, the pointer resting over the workspace as
// after a click there, so that hiding the workspace changes the window's cursor. The editor
// closes with the project it showed, and every workspace shows the records read anew.
class RevertWithAnEditorOpen : public RevertTest, public ::testing::WithParamInterface<EditorCase>
{
public:
    // This method and the other openers are public because the table of cases, outside the class,
    // takes their addresses. Each answers null as soon as something it needs is missing, which the
    // test reports as an editor that did not open.
    QWidget* editParticipantCard()
    {
        VLParticipantsViewController& page = initiate().participantsController();
        if (!selectRowWithText(page.participantsTable(), u"Emma Fischer"_s))
            return nullptr;
        ParticipantCardTabView& card = page.cardTabView();
        QTest::mouseClick(&card.editButton(), Qt::LeftButton);
        nextEvent();
        return card.currentIndex() == ParticipantCardTabView::EditTab ? &card : nullptr;
    }
    QWidget* pickMeetingParticipants()
    {
        if (!selectMeeting(SampleProject::plannedMeeting))
            return nullptr;
        // Alt-Return adds, as the section's add button does.
        QTableView& table = plan().participantsController().tableView();
        table.setFocus(Qt::MouseFocusReason);
        QTest::keyClick(&table, Qt::Key_Return, Qt::AltModifier);
        nextEvent();
        // The picker's controller is shared and may not exist, so it is tested before its popover
        // is asked for the content.
        auto* picker = VLParticipantsPickerViewController::sharedController();
        return picker ? picker->popover().contentView() : nullptr;
    }
    QWidget* editMeetingParticipant()
    {
        return editPlanRow<VLMeetingParticipantPropsController>(
            SampleProject::plannedMeeting, plan().participantsController().tableView());
    }
    QWidget* editAgendaItem()
    {
        return editPlanRow<VLMeetingAgendaItemPropsController>(
            SampleProject::plannedMeeting, plan().agendaController().tableView());
    }
    QWidget* editMeetingAttachment()
    {
        // A section without rows makes editPlanRow answer null, so the meeting named here must
        // have an attachment.
        return editPlanRow<VLMeetingAttachmentPropsController>(
            SampleProject::minutedMeeting, plan().attachmentsController().tableView());
    }
    QWidget* editEntryAttachment()
    {
        if (!openEntry(u"Signs in two languages"_s))
            return nullptr;
        VLEntryInspectorController& inspector = perform().inspectorController();
        QTableView* attachments =
            inspector.view()->findChild<QTableView*>(u"tableViewAttachments"_s);
        if (!attachments || attachments->model()->rowCount() == 0)
            return nullptr;
        // The menu action is triggered directly, with no click on a row that could select it, so
        // the attachment has to be selected beforehand.
        attachments->selectRow(0);
        // The attachments' context menu.
        QAction* properties =
            menuItem(inspector.attachmentMenu(),
                     Strings::text(u"VLMeetingAttachmentsViewStrings"_s, u"Properties"_s));
        if (!properties)
            return nullptr;
        properties->trigger();
        nextEvent();
        auto* editor = SharedPopoverController::sharedController<VLAttachmentPropsController>();
        return editor ? editor->popover().contentView() : nullptr;
    }
    QWidget* editFilter()
    {
        if (!pickMenuItem(*perform().itemsMenu(), {performText(u"NewFilter"_s)}))
            return nullptr;
        nextEvent();
        // The controller can hand out its filter editor by reference whether or not it shows, so
        // the shown state decides the answer.
        return perform().isPredicateEditorShown() ? &perform().predicateEditor() : nullptr;
    }
    QWidget* chooseEntryDisplayOptions()
    {
        QAbstractButton* options = window.controller().appaerenceOptionsButton();
        if (!options)
            return nullptr;
        QTest::mouseClick(options, Qt::LeftButton);
        nextEvent();
        VLEntryDisplayOptionsPopover& popover = perform().displayOptionsPopover();
        return popover.isShown() ? popover.contentView() : nullptr;
    }
    QWidget* showEntryChangeLog()
    {
        // An entry is opened first because the log belongs to the current one. The window is then
        // looked up by that entry's address, so a log of another entry would not be taken for it.
        const auto entry = openEntry(u"Print the badges"_s);
        auto* showLog = perform().view()->findChild<QToolButton*>(u"btnShowLog"_s);
        if (!entry || !showLog)
            return nullptr;
        QTest::mouseClick(showLog, Qt::LeftButton);
        nextEvent();
        return VLEntryLogViewerController::windowForEntry(entry.get());
    }

protected:
    static QString performText(const QString& key)
    {
        return Strings::text(u"VLPerformViewStrings"_s, key);
    }
    bool selectMeeting(const QString& name)
    {
        return selectRowWithText(plan().meetingsTable(), name);
    }
    // Double-clicks the first row of a section of the meeting, which opens the row's editor.
    template <class Editor> QWidget* editPlanRow(const QString& meeting, QTableView& section)
    {
        // The meeting is selected before the rows are counted, since the section lists the rows of
        // the meeting that is shown.
        if (!selectMeeting(meeting) || section.model()->rowCount() == 0)
            return nullptr;
        // Without scrolling up, the first row could lie above the visible part and the click at
        // its centre would miss it.
        section.scrollToTop();
        QTest::mouseDClick(section.viewport(), Qt::LeftButton, {},
                           section.visualRect(section.model()->index(0, 0)).center());
        nextEvent();
        // The template argument picks the shared controller of the wanted kind, so one routine
        // serves participants, agenda items and attachments. An editor that exists but is hidden
        // counts as not opened.
        auto* editor = PlanRowEditorPopover::sharedController<Editor>();
        return editor && editor->popoverVisible() ? editor->popover().contentView() : nullptr;
    }
    // Opens the entry from the list of all entries.
    std::shared_ptr<VLMeetingEntry> openEntry(const QString& title)
    {
        // The list of all entries is chosen first, so that a filter left selected cannot hide the
        // wanted entry. Null means that the list or the title was not found; otherwise the answer
        // is the entry the workspace holds as current after opening the row.
        QAbstractItemView& lists = perform().filtersTable();
        const qsizetype all = rowTexts(lists).indexOf(performText(u"SmartListAll"_s));
        if (all < 0)
            return nullptr;
        QTest::mouseClick(lists.viewport(), Qt::LeftButton, {},
                          lists.visualRect(lists.model()->index(int(all), 0)).center());
        nextEvent();
        const QStringList titles = rowTexts(perform().entriesTable());
        const qsizetype row = titles.indexOf(title);
        if (row < 0)
            return nullptr;
        perform().entriesTable().setFocus(Qt::MouseFocusReason);
        perform().openEntryAtRow(row);
        nextEvent();
        return perform().currentEntry();
    }

    // The pointer comes to rest over a text field of the workspace, the one with the keyboard
    // if it has it, as after a click into it: a text cursor shows.
    void restPointerOverATextField()
    {
        QWidget& view = *window.controller().currentWorkspace().view();
        // A window remembers its focus widget even while another window is active, so this works
        // with a popover open. If that widget is outside the workspace or cannot be typed in, the
        // first visible text field is used, and failing that the workspace's view itself.
        QWidget* field = window.window().focusWidget();
        if (!field || !view.isAncestorOf(field) || !isTextField(*field)) {
            const QList<QWidget*> widgets = view.findChildren<QWidget*>();
            const auto shown = std::find_if(widgets.begin(), widgets.end(), [](QWidget* widget) {
                return widget->isVisible() && isTextField(*widget);
            });
            field = shown == widgets.end() ? &view : *shown;
        }
        const QPoint centre = field->rect().center();
        // The cursor is placed in screen coordinates and the move is sent in the window's. A field
        // of 100 by 20 has its centre at (49, 9); if it stands at (50, 40) in a window whose
        // content starts at (200, 100), these are (299, 149) and (99, 49).
        QCursor::setPos(field->mapToGlobal(centre));
        QTest::mouseMove(window.window().windowHandle(), field->mapTo(&window.window(), centre));
        nextEvent();
    }
    // Three casts are needed because the Qt classes for one line, plain text and rich text do not
    // derive from one another. Read-only fields do not count, and subclasses do.
    static bool isTextField(const QWidget& widget)
    {
        if (const auto* line = qobject_cast<const QLineEdit*>(&widget))
            return !line->isReadOnly();
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
            return !text->isReadOnly();
        const auto* rich = qobject_cast<const QTextEdit*>(&widget);
        return rich && !rich->isReadOnly();
    }

    // The list of the workspace's records, and a record it lists.
    struct Records
    {
        QAbstractItemView* list;
        QString record;
    };
    // Call it after showing the tab, and again for each check: the list pointer is not owned and
    // is good only as long as that view lives. The default branch serves the Archive tab.
    Records recordsOf(int tab) const
    {
        switch (tab) {
        case InitiateTab:
            return {&initiate().participantsController().participantsTable(), u"Emma Fischer"_s};
        case PlanTab:
            return {&plan().meetingsTable(), SampleProject::plannedMeeting};
        case PerformTab:
            return {&perform().meetingsTable(), SampleProject::minutedMeeting};
        default:
            return {&archive().meetingsTable(), SampleProject::firstArchivedMeeting};
        }
    }
};

TEST_P(RevertWithAnEditorOpen, ClosesTheEditorAndEveryWorkspaceShowsTheRecordsReadAnew)
{
    const EditorCase& test = GetParam();
    window.showWorkspace(test.tab);
    nextEvent();
    // The cases open editors but type nothing, so this change is what makes the document edited
    // and gives the revert work to do.
    window.document().changeProjectValueForKey(u"Edited"_s, u"name"_s);
    nextEvent();
    // Calls the opener of this case on the fixture. The result is held weakly, because the revert
    // may delete the widget and the checks below must not touch it then.
    const QPointer<QWidget> editor = (this->*test.open)();
    ASSERT_TRUE(editor) << "the editor did not open";
    ASSERT_TRUE(editor->isVisible());
    restPointerOverATextField();
    // The window becomes the active one again, as a click on its menu bar makes it; the
    // editor stays open.
    window.window().activateWindow();
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return QApplication::activeWindow() == &window.window(); }));
    // If activating the window had already closed the editor, its absence after the revert would
    // say nothing, so it must still be open here.
    ASSERT_TRUE(editor && editor->isVisible());

    ASSERT_TRUE(revertFromMenu());
    EXPECT_FALSE(window.document().isDocumentEdited());
    EXPECT_EQ(window.controller().selectedTabIndex(), test.tab);
    EXPECT_FALSE(editor && editor->isVisible()) << "it showed the project that went";

    // All four tabs are visited, not just the one where the revert took place, since workspaces
    // out of sight held records of the old project too.
    for (int tab = InitiateTab; tab <= ArchiveTab; ++tab) {
        SCOPED_TRACE(tab);
        window.showWorkspace(tab);
        nextEvent();
        ASSERT_EQ(window.controller().selectedTabIndex(), tab);
        EXPECT_TRUE(window.controller().currentWorkspace().view()->isVisible())
            << "the workspace's view stands in its tab";
        const Records records = recordsOf(tab);
        EXPECT_TRUE(records.list->isVisible());
        const QAbstractItemModel& rows = *records.list->model();
        // The search goes into child rows because a list may group its records under parents,
        // where a look at the top level would miss them. One exact match is enough.
        EXPECT_FALSE(rows.match(rows.index(0, 0), Qt::DisplayRole, records.record, 1,
                                Qt::MatchExactly | Qt::MatchRecursive)
                         .isEmpty());
    }
}

// Each row adds one test. A new editor needs an opener in the class above and the tab on which it
// opens, because the test shows that tab before calling it.
const EditorCase editorCases[] = {
    {"ParticipantCardEditing", InitiateTab, &RevertWithAnEditorOpen::editParticipantCard},
    {"ParticipantsPicker", PlanTab, &RevertWithAnEditorOpen::pickMeetingParticipants},
    {"MeetingParticipantCard", PlanTab, &RevertWithAnEditorOpen::editMeetingParticipant},
    {"AgendaItemEditor", PlanTab, &RevertWithAnEditorOpen::editAgendaItem},
    {"MeetingAttachmentPopover", PlanTab, &RevertWithAnEditorOpen::editMeetingAttachment},
    {"EntryAttachmentPopover", PerformTab, &RevertWithAnEditorOpen::editEntryAttachment},
    {"FilterEditor", PerformTab, &RevertWithAnEditorOpen::editFilter},
    {"EntryDisplayOptions", PerformTab, &RevertWithAnEditorOpen::chooseEntryDisplayOptions},
    {"ChangeLogWindow", PerformTab, &RevertWithAnEditorOpen::showEntryChangeLog},
};

INSTANTIATE_TEST_SUITE_P(Editors, RevertWithAnEditorOpen, ::testing::ValuesIn(editorCases),
                         [](const ::testing::TestParamInfo<EditorCase>& info) {
                             // The name becomes the last part of the test's name, as in
                             // /FilterEditor, so it must be unique in the table and keep to
                             // letters, digits and underscores, as GoogleTest requires.
                             return std::string(info.param.name);
                         });

} // namespace
