/*
 * Drives the commands of the Plan workspace through menus, shortcuts, the toolbar and the touch
 * bar, and checks the tables, the records and the undo stack afterwards. Names are read from the
 * table rows while records come from the project, so a command has to be right in both. Commands
 * that ask something return while their dialog is still open; a test triggers the command, finds
 * the dialog below the main window, answers it and then looks at the result. Printing uses one
 * shared printer, which has to be pointed at a temporary file before the print command runs.
 */
#include "workspaces/plan/vlplancontroller.h"

#include "app/pdfprinting.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/kitgeometry.h"
#include "controls/kxdatepicker.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/kxtimepicker.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/touchbar.h"
#include "controls/vlpopover.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "tests/reports/reportlayouttestsupport.h"
#include "tests/support/accessibletext.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/tablerows.h"
#include "workspaces/common/vlparticipantspickerviewcontroller.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

using Command = VLPlanController::Command;

// Expected texts are looked up by key, so the tests compare with whatever the string table holds
// and do not depend on a language.
QString planText(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

// For texts outside the Plan's own table, such as the dialog buttons and the titles of the add
// items.
QString sharedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// Replaces the selection by the given rows, which need not be neighbours; an empty list leaves
// nothing selected. The Select flag adds to what is there, so rows such as 0 and 2 can be picked
// one after the other, and the Rows flag extends the index in column 0 to its whole row.
void selectRows(QAbstractItemView& table, const QList<int>& rows)
{
    table.clearSelection();
    for (int row : rows) {
        table.selectionModel()->select(table.model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Adds undo, printing and dialog helpers to the Plan workspace fixture.
class PlanCommandsTest : public PlanWorkspaceTest
{
protected:
    // Dialogs are searched among this widget's children, and the shortcuts are sent to it.
    QWidget* windowWidget() const { return &window.window(); }

    // Goes through the window controller instead of the undo manager, because the window may also
    // have to switch the workspace for a step, as the last step of the long test's road back from
    // Perform shows.
    void undo() { window.controller().undo(VLDocumentWindowController::UndoDirection::Undo); }
    void redo() { window.controller().undo(VLDocumentWindowController::UndoDirection::Redo); }

    // The shared printer writes PDF files of A4 paper there.
    static void printInto(const QString& path)
    {
        // The settings stay on the shared printer after this returns, so a test that prints sets
        // its own path and paper first.
        QPrinter& printer = shell::sharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageSize(QPageSize(QPageSize::A4));
    }

    // Accepts the print dialog the command opened; false when no job finished within a bound
    // only a hang exceeds.
    bool acceptPrintDialog()
    {
        // Looks once and does not wait, so the dialog has to be open already when this is called.
        auto* dialog = windowWidget()->findChild<QPrintDialog*>();
        if (!dialog)
            return false;
        dialog->accept();
        // The job is looked up after the dialog was accepted, again as a child of the window.
        auto* job = windowWidget()->findChild<shell::PdfPrintJob*>();
        if (!job)
            return false;
        // The spy sees only signals sent after its creation. It relies on the job finishing later,
        // in the event loop that wait() runs; wait() returns false after 30 seconds without the
        // signal.
        QSignalSpy finished(job, &shell::PdfPrintJob::finished);
        return finished.wait(30000);
    }

    // Waits for a message box to appear. Callers check the result for null before they use it.
    QMessageBox* alert() const { return waitForDialog<QMessageBox>(windowWidget()); }

    // The item of the menu with the title.
    static QAction* item(const QMenu& menu, const QString& title)
    {
        QAction* found = menuItem(menu, title);
        // Records the failure and still returns null, since a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_NE(found, nullptr) << title.toStdString();
        return found;
    }

    // Gives the names in row order, so comparing lists also checks the order and that archived
    // meetings and templates stay out.
    QStringList meetingNames() const { return rowTexts(plan().meetingsTable()); }

    // Of every meeting and template.
    qsizetype agendaItemCount() const
    {
        qsizetype count = 0;
        for (const auto& [uid, record] : window.project().meetings())
            count += record->agendaItems().size();
        return count;
    }
};

// New meetings are numbered on to stay unique and start today at 08:00 sharp, as do meetings
// made from a template; templates keep the plain name.
TEST_F(PlanCommandsTest, NewRecordsAreNamedByTheKeyAndStartTodayAtEight)
{
    // Seconds past the minute do not reach the new meeting's times.
    const FixedClock later{testNow().addSecs(29)};
    const QString name = planText(u"DefaultNewMeetingName"_s);
    for (int i = 0; i < 3; ++i)
        plan().runCommand(Command::NewMeeting);
    const QStringList rows = meetingNames();
    // The first new meeting keeps the plain name and the next ones get " 2" and " 3". Taking the
    // last three rows leaves the sample meetings out of the comparison.
    EXPECT_EQ(rows.mid(rows.size() - 3),
              (QStringList{name, name + u" 2"_s, name + u" 3"_s}))
        << "appended at the end of the list";
    const auto third = plan().currentMeeting();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name(), name + u" 3"_s);
    EXPECT_EQ(third->state(), VLMeeting::Active);
    // Compared to the second, so the 29 seconds put on the clock above would show if they were
    // carried into the meeting. The finish is one hour after the start.
    EXPECT_EQ(third->start(), QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc()));
    EXPECT_EQ(third->finish(), QDateTime(QDate(2026, 3, 4), QTime(9, 0), QTimeZone::utc()));
    // The meeting made last is the selected one, and its row is the last row.
    EXPECT_EQ(tablerows::selectedRows(plan().meetingsTable()), QList<int>{int(rows.size()) - 1});
    EXPECT_EQ(window.document().undoManager().undoActionName(),
              planText(u"UndoMeetingAddition"_s));

    plan().runCommand(Command::NewTemplate);
    // The general add command with 2 makes a template just as NewTemplate does. Both keep the same
    // plain name, so it is counted twice.
    plan().runCommand(Command::AddNewItem, 2);
    const QString templateName = planText(u"DefaultNewTemplateName"_s);
    EXPECT_EQ(rowTexts(plan().templatesTable()).count(templateName), 2);
    EXPECT_EQ(plan().currentTemplate()->state(), VLMeeting::Template);
    // The two tables share one current record: once a template is current, the meetings table has
    // no selection and there is no current meeting.
    EXPECT_EQ(plan().currentMeeting(), nullptr);
    EXPECT_TRUE(tablerows::selectedRows(plan().meetingsTable()).isEmpty());

    // Ctrl+1 reaches the items menu without opening it.
    window.window().activateWindow();
    // Shortcuts reach a window only while it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget()));
    QTest::keyClick(windowWidget(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(meetingNames().last(), name + u" 4"_s);
    EXPECT_EQ(plan().currentMeeting()->name(), name + u" 4"_s);

    // A meeting made from a template starts at eight sharp too.
    plan().templatesTable().selectRow(0);
    plan().runCommand(Command::NewMeetingFromTemplate);
    ASSERT_NE(plan().currentMeeting(), nullptr);
    // The rows were noted after the first three meetings. The shortcut and the template have added
    // one meeting each since then.
    EXPECT_EQ(meetingNames().size(), rows.size() + 2);
    EXPECT_EQ(plan().currentMeeting()->start(),
              QDateTime(QDate(2026, 3, 4), QTime(8, 0), QTimeZone::utc()));
}

TEST_F(PlanCommandsTest, DeletingSelectsTheRowBeforeAndOneUndoBringsAllBack)
{
    for (int i = 0; i < 3; ++i)
        plan().runCommand(Command::NewMeeting);
    const QStringList all = meetingNames();
    // Three sample meetings and the three new ones. The row numbers in the cases below rest on
    // this total.
    ASSERT_EQ(all.size(), 6);
    // The rows are listed in ascending order, which the loop that builds the expected list relies
    // on.
    struct Case
    {
        QList<int> rows;
        QList<int> selectedAfter;
    };
    // Deleting rows 3 to 5 selects row 2, the one before them. Nothing comes before row 0, so row
    // 0 stays selected and now holds the next meeting. Deleting all six leaves no selection.
    const Case cases[] = {{{3, 4, 5}, {2}}, {{0}, {0}}, {{0, 1, 2, 3, 4, 5}, {}}};
    RWDeleteKeyEnabledTableView& table = plan().meetingsTable();
    for (const Case& c : cases) {
        // Read again in each round, because an undo may bring the meetings back in another order.
        const QStringList before = meetingNames();
        selectRows(table, c.rows);
        // The Delete key is handled by the table, so it gets the focus and the key.
        table.setFocus();
        QTest::keyClick(&table, Qt::Key_Delete);
        QStringList left = before;
        // Removes from the back, so the smaller row numbers still fit. Going forward, removing row
        // 3 would move the old row 4 to 3 and the next step would take the wrong name.
        for (auto row = c.rows.crbegin(); row != c.rows.crend(); ++row)
            left.removeAt(*row);
        EXPECT_EQ(meetingNames(), left);
        EXPECT_EQ(tablerows::selectedRows(table), c.selectedAfter);
        EXPECT_EQ(plan().currentMeeting() != nullptr, !c.selectedAfter.isEmpty());
        EXPECT_EQ(window.document().undoManager().undoActionName(),
                  planText(u"UndoMeetingDeletion"_s));

        undo();
        QStringList back = meetingNames();
        QStringList expected = all;
        // Both lists are sorted because the check is about which meetings are back, not about
        // their rows.
        std::sort(back.begin(), back.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(back, expected) << "one undo brings every deleted meeting back";
    }
}

TEST_F(PlanCommandsTest, ArchivingAsksFirstAndNoChangesNothing)
{
    // The number is the ending of the string keys for one or several meetings, and the answer is
    // the key of the button to click.
    struct Case
    {
        QList<int> rows;
        QString number;
        QString answer;
    };
    // The refused cases come first, so the list is still whole when the last case archives rows 0
    // and 2.
    const Case cases[] = {{{0}, u"Singular"_s, u"No"_s},
                          {{0, 2}, u"Plural"_s, u"No"_s},
                          {{0, 2}, u"Plural"_s, u"Yes"_s}};
    const QStringList all = meetingNames();
    const auto first = recordNamed(all[0]);
    for (const Case& c : cases) {
        selectRows(plan().meetingsTable(), c.rows);
        const qsizetype steps = window.document().undoManager().numberOfUndoActions();
        // Without a right-click the command's targets are the selected rows.
        ASSERT_EQ(plan().meetingTargetRows(), c.rows);
        // The items are enabled or disabled when the menu is about to show. Emitting the signal
        // does that without opening the menu.
        emit plan().meetingsMenu().aboutToShow();
        QAction* close = item(plan().meetingsMenu(), planText(u"CloseMeeting"_s));
        ASSERT_TRUE(close->isEnabled());
        // Returns while the question is still open, so the box can be fetched and answered below.
        close->trigger();
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(),
                  Strings::text(u"VLPerformViewStrings"_s, u"VLMeetingArchiveWarningTitle"_s + c.number));
        EXPECT_TRUE(box->informativeText().contains(Strings::text(
            u"VLPerformViewStrings"_s, u"VLMeetingArchiveWarningMessage"_s + c.number)));
        ASSERT_TRUE(clickDialogButton(*box, sharedText(c.answer)));
        // Waits until the box is gone, so that the next round does not find this one in place of
        // its own.
        ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, 5000));
        // Refusing must leave the rows, the number of undo steps and the state of the record as
        // they were.
        if (c.answer == u"No") {
            EXPECT_EQ(meetingNames(), all);
            EXPECT_EQ(window.document().undoManager().numberOfUndoActions(), steps);
            EXPECT_EQ(first->state(), VLMeeting::Active);
        }
    }
    // Of the three meetings only the middle one is left, now in row 0 and selected.
    EXPECT_EQ(meetingNames(), QStringList{all[1]});
    EXPECT_EQ(first->state(), VLMeeting::Archived);
    EXPECT_EQ(tablerows::selectedRows(plan().meetingsTable()), QList<int>{0});
    // A single undo brings back both meetings that were archived together.
    undo();
    EXPECT_EQ(meetingNames(), all);
    EXPECT_EQ(first->state(), VLMeeting::Active);
}

// What each command needs: send, print and the add-detail items one meeting row, duplicate at
// least one; a right-clicked row outside the selection is the only target of its menu.
TEST_F(PlanCommandsTest, CommandsAreEnabledByTheirTargetRows)
{
    QMenu& items = *plan().itemsMenu();
    const QString agendaItem = sharedText(u"AddMeetingAgendaItem"_s);
    const QString participantItem = sharedText(u"AddMeetingParticipant"_s);
    const QString detailItems[] = {participantItem, sharedText(u"AddMeetingObjective"_s),
                                   agendaItem, sharedText(u"AddMeetingAttachment"_s)};
    window.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget()));
    VLToolbarItem* send = window.controller().toolbarItemWithidentifier(u"VLSendInvitations"_s);
    ASSERT_NE(send, nullptr);
    // In a case, one means that exactly one meeting row is selected and some means at least one.
    // Selected templates count for neither.
    struct Case
    {
        QList<int> meetingRows;
        QList<int> templateRows;
        bool one;
        bool some;
    };
    const Case cases[] = {
        {{}, {}, false, false},
        {{1}, {}, true, true},
        {{0, 2}, {}, false, true},
        {{}, {0}, false, false},
    };
    for (const Case& c : cases) {
        selectRows(plan().templatesTable(), c.templateRows);
        selectRows(plan().meetingsTable(), c.meetingRows);
        // Both menus bring their items up to date on this signal, so it is sent again after the
        // selection changed.
        emit items.aboutToShow();
        emit plan().meetingsMenu().aboutToShow();
        for (const QString& detail : detailItems)
            EXPECT_EQ(item(items, detail)->isEnabled(), c.one) << detail.toStdString();
        // A new meeting needs no target row, so this item stays enabled in all four cases.
        EXPECT_EQ(item(items, sharedText(u"AddMeeting"_s))->isEnabled(), true);
        EXPECT_EQ(item(plan().meetingsMenu(), planText(u"SendMeetingInvitation"_s))->isEnabled(),
                  c.one);
        EXPECT_EQ(item(plan().meetingsMenu(), planText(u"PrintMeetingInvitation"_s))->isEnabled(),
                  c.one);
        EXPECT_EQ(item(plan().meetingsMenu(), planText(u"DuplicateMeeting"_s))->isEnabled(),
                  c.some);
        EXPECT_EQ(plan().validateToolbarItem(*send), c.one);

        // A shortcut runs the handler, which checks again.
        const qsizetype before = agendaItemCount();
        // Enabled by force, because Qt does not trigger a disabled action and the handler's own
        // check would not be reached. With two meetings selected, the count of agenda items must
        // therefore stay as it was.
        item(items, agendaItem)->setEnabled(true);
        item(items, agendaItem)->trigger();
        EXPECT_EQ(agendaItemCount(), before + (c.one ? 1 : 0));

        // Ctrl+3 offers the participants picker for the one meeting.
        item(items, participantItem)->setEnabled(true);
        // The shortcut belongs to the item enabled just above; whether a picker opens is then up
        // to the handler.
        QTest::keyClick(windowWidget(), Qt::Key_3, Qt::ControlModifier);
        VLParticipantsPickerViewController* picker =
            VLParticipantsPickerViewController::sharedController();
        // A missing picker and one that assigns to somebody else both count as not offered.
        EXPECT_EQ(picker && picker->assignmentDelegate() == &plan().participantsController(),
                  c.one);
        // Closed before the next case, which would otherwise find this picker and take it for its
        // own.
        if (picker)
            picker->hidePopover();
    }

    // The right-clicked row alone, or the selection when it was inside.
    selectRows(plan().templatesTable(), {});
    selectRows(plan().meetingsTable(), {0, 1});
    RWDeleteKeyEnabledTableView& table = plan().meetingsTable();
    // Asks for the context menu at the middle of the row, as a right-click there would, and
    // returns the menu that popped up.
    const auto rightClick = [&table](int row) {
        emit table.customContextMenuRequested(table.visualRect(table.model()->index(row, 0)).center());
        QMenu* shown = waitForPopupMenu();
        return shown;
    };
    QMenu* shown = rightClick(2);
    ASSERT_EQ(shown, &plan().meetingsMenu());
    // Rows 0 and 1 are selected but row 2 was clicked, so the menu works on row 2 alone, and the
    // commands for a single meeting are enabled.
    EXPECT_EQ(plan().meetingTargetRows(), QList<int>{2});
    EXPECT_TRUE(item(*shown, planText(u"SendMeetingInvitation"_s))->isEnabled());
    shown->hide();
    // Gives the event loop a turn, since the clicked row may be forgotten only after hide() has
    // returned.
    QTest::qWait(0);
    EXPECT_EQ(plan().meetingTargetRows(), (QList<int>{0, 1})) << "forgotten once the menu closed";
    shown = rightClick(1);
    ASSERT_NE(shown, nullptr);
    // Row 1 is part of the selection, so the menu keeps both selected rows as its targets.
    EXPECT_EQ(plan().meetingTargetRows(), (QList<int>{0, 1}));
    shown->hide();
}

// The invitation goes out through the send sheet (SMTP with preview), which tells which PDF.
TEST_F(PlanCommandsTest, AnOutOfDateInvitationIsSentAfterAskingAndACurrentOneAtOnce)
{
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 2);
    Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    const auto meeting = recordNamed(SampleProject::invitedMeeting);
    ASSERT_NE(meeting->lastInvitation(), nullptr);
    // The send function takes a row of the meetings table, so the record is located by its name in
    // the rows.
    const int row = int(meetingNames().indexOf(meeting->name()));
    plan().meetingsTable().selectRow(row);
    // Kept to tell later whether an answer replaced the invitation or sent the old one.
    const auto old = meeting->lastInvitation();
    // An invitation is current while its change count is not below that of the meeting. With 5 on
    // both sides it is current; once the meeting's count rises to 6 it is out of date.
    ASSERT_GE(old->changeCount(), meeting->invitationChangeCount()) << "current at first";

    plan().handleToolbarSend(nullptr);
    EXPECT_EQ(mail.sheetShown, 1) << "no question for a current invitation";
    EXPECT_EQ(mail.sheetPdf, old->filePath());

    // Changed through the document, which makes the invitation out of date, so that sending now
    // has to ask.
    window.document().changeMeetingValueForKey(meeting, u"Room 1.01"_s, u"location"_s);
    struct Case
    {
        QString answer;
        int sheets;
        bool newInvitation;
    };
    // The sheet counts run on from the one already shown. Cancel leaves it at 1, No sends the old
    // invitation and makes it 2, and Yes makes a new one and shows the third sheet.
    const Case cases[] = {{u"Cancel"_s, 1, false}, {u"No"_s, 2, false}, {u"Yes"_s, 3, true}};
    for (const Case& c : cases) {
        plan().sendInvitationsForMeetingAtIndex(row);
        QMessageBox* box = alert();
        ASSERT_NE(box, nullptr) << c.answer.toStdString();
        EXPECT_EQ(box->text(), planText(u"InvitationGenerationTitle"_s));
        ASSERT_TRUE(clickDialogButton(*box, sharedText(c.answer)));
        EXPECT_EQ(mail.sheetShown, c.sheets) << c.answer.toStdString();
        // Compares the objects, so it is only after Yes that the meeting may have another
        // invitation.
        EXPECT_EQ(meeting->lastInvitation() != old, c.newInvitation);
    }
    // The last sheet carried the file of the new invitation, not that of the old one.
    EXPECT_EQ(mail.sheetPdf, meeting->lastInvitation()->filePath());
    EXPECT_NE(mail.sheetPdf, old->filePath());
    undo();
    EXPECT_EQ(meeting->lastInvitation(), old) << "the new invitation was one undo step";
}

// Printing a meeting without an invitation makes it with undo and prints it on the shared
// printer through the print dialog.
TEST_F(PlanCommandsTest, PrintingMakesTheMissingInvitationAndPrintsIt)
{
    // Holds the printed files and is removed with them when the test ends.
    QTemporaryDir folder;
    const auto meeting = recordNamed(SampleProject::plannedMeeting);
    ASSERT_EQ(meeting->lastInvitation(), nullptr);
    plan().meetingsTable().selectRow(int(meetingNames().indexOf(meeting->name())));

    // The name is a leftover on purpose. The command has to keep the folder but give the file the
    // invitation's title, which the path built below expects.
    printInto(folder.filePath(u"earlier job.pdf"_s));
    ASSERT_TRUE(pickMenuItem(plan().meetingsMenu(), {planText(u"PrintMeetingInvitation"_s)}));
    // The invitation exists before the print dialog is answered, so making it does not depend on
    // printing.
    ASSERT_NE(meeting->lastInvitation(), nullptr);
    EXPECT_TRUE(errors.errors().isEmpty());
    ASSERT_TRUE(acceptPrintDialog());

    // The invitation holds the meeting's text; the printer got its pages, here scaled onto
    // other paper, as pictures under the invitation's title, in a file of that name.
    const auto invitation = meeting->lastInvitation();
    const QString printed = folder.filePath(invitation->title());
    // Text taken from a PDF breaks where the lines do. simplified() turns such breaks into single
    // spaces, so a search for several words still matches.
    const QString words = pdfText(invitation->filePath()).simplified();
    for (const QString& expected :
         {SampleProject::plannedMeeting, u"Figures so far"_s, u"Sponsors"_s})
        EXPECT_TRUE(words.contains(expected)) << expected.toStdString();
    const auto printedInfo = pdfInfo(printed);
    // Scaling onto the A4 paper may not change the number of pages.
    EXPECT_EQ(printedInfo.value(u"Pages"_s), pdfInfo(invitation->filePath()).value(u"Pages"_s));
    EXPECT_EQ(printedInfo.value(u"Title"_s), invitation->title());

    // On the invitation's own paper the printed file keeps its text.
    QPdfDocument pages;
    ASSERT_EQ(pages.load(invitation->filePath()), QPdfDocument::Error::None);
    // Sets the paper to the size of the invitation's first page, in points, so that this time
    // nothing has to be scaled.
    shell::sharedPrinter().setPageSize(QPageSize(pages.pagePointSize(0), QPageSize::Point));
    ASSERT_TRUE(pickMenuItem(plan().meetingsMenu(), {planText(u"PrintMeetingInvitation"_s)}));
    ASSERT_TRUE(acceptPrintDialog());
    // The second job wrote to the same file name, so the path from above now leads to the new
    // output, whose text must equal the invitation's.
    EXPECT_EQ(pdfText(printed).simplified(), words);
    EXPECT_EQ(pdfInfo(printed).value(u"Title"_s), invitation->title());
    // One undo is enough after two prints, because the second one used the existing invitation and
    // added no step.
    undo();
    EXPECT_EQ(meeting->lastInvitation(), nullptr);
}

// Reaches into the nested touch bars for the four detail buttons and checks them with a template
// and then with a meeting as the current record.
TEST_F(PlanCommandsTest, TheTouchBarAddsDetailsOnlyToACurrentMeeting)
{
    TouchBar* bar = plan().touchBar();
    ASSERT_NE(bar, nullptr);
    // Asking twice returns the same bar, so the item pointers taken from it below are not tied to
    // a bar built for one call.
    EXPECT_EQ(bar, plan().touchBar());
    auto* add = dynamic_cast<TouchBarPopoverItem*>(
        bar->itemForIdentifier(u"falkenrod.velmora.planning.additem"_s));
    ASSERT_NE(add, nullptr);
    // The buttons sit two levels down: the add item has a touch bar of its own, and the group is
    // an item of that bar.
    auto* group = dynamic_cast<TouchBarGroupItem*>(add->popoverTouchBar().itemForIdentifier(
        u"falkenrod.velmora.planning.addgroupitem"_s));
    ASSERT_NE(group, nullptr);
    const QString names[] = {u"addparticipant"_s, u"addobjective"_s, u"addagenda"_s,
                             u"addattachment"_s};
    // Checked before the loop, which indexes the group's items by the position of the names.
    ASSERT_EQ(group->items().size(), std::size(names));
    QList<TouchBarButtonItem*> buttons;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // The bar keeps owning the items; the list holds plain pointers to them.
        buttons << dynamic_cast<TouchBarButtonItem*>(group->items()[i].get());
        ASSERT_NE(buttons.last(), nullptr);
        EXPECT_EQ(buttons.last()->identifier(), u"falkenrod.velmora.planning."_s + names[i]);
    }
    TouchBarButtonItem* participant = buttons[0];
    TouchBarButtonItem* objective = buttons[1];

    // The template comes first, so a meeting is the current record when the loop ends. The taps
    // below need that.
    for (const bool meeting : {false, true}) {
        if (meeting)
            plan().meetingsTable().selectRow(0);
        else
            plan().templatesTable().selectRow(0);
        for (const TouchBarButtonItem* button : std::as_const(buttons)) {
            EXPECT_EQ(button->isEnabled(), meeting)
                << button->identifier().toStdString() << ": a template takes no details";
        }
    }
    const qsizetype objectives = plan().currentMeeting()->objectives().size();
    // This button adds an objective at once, while the participant button opens a picker and
    // leaves the adding to it.
    objective->tap();
    EXPECT_EQ(plan().currentMeeting()->objectives().size(), objectives + 1);
    participant->tap();
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->assignmentDelegate(), &plan().participantsController());
    picker->hidePopover();

    const qsizetype count = meetingNames().size();
    // Tapping the closed item itself is a command of its own and makes a meeting.
    add->collapsedRepresentation().tap();
    EXPECT_EQ(meetingNames().size(), count + 1) << "a tap makes a meeting";
}

// A user's road through the window: a meeting from a template, its start and an agenda item's
// duration changed, a file attached, two participants invited, the invitation printed and sent;
// then every step undone, one of them from another workspace, and all redone.
TEST_F(PlanCommandsTest, AMeetingFromATemplateIsPlannedInvitedAndUndoneStepByStep)
{
    Defaults::shared().setValue(u"KXDefaultEmailDelivery"_s, 2);
    Defaults::shared().setValue(u"KXDefaultAlwaysPreviewDocuments"_s, true);
    window.window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget()));
    // Starts from an empty stack, so that the undo steps match the numbered steps of this test one
    // to one.
    window.document().undoManager().removeAllActions();

    // What the steps change, read from the model.
    std::shared_ptr<VLMeeting> meeting;
    // Turns the state that the steps change into one string, which makes two moments easy to
    // compare and a difference readable. The names of the active meetings come first, then the
    // start, agenda, attachments, participants and invitation of the test's meeting.
    const auto model = [&] {
        QStringList lines;
        for (const auto& [uid, record] : window.project().meetings()) {
            if (record->state() == VLMeeting::Active)
                lines << record->name();
        }
        // Sorted here, before the other lines are added, so the order of the project's meetings
        // does not count while the order of agenda items and participants does.
        std::sort(lines.begin(), lines.end());
        // Before the first step there is no meeting, and after that step is undone the test still
        // holds a record that the project no longer has. In both cases the names alone are the
        // state.
        if (!meeting || !window.project().meetings().contains(meeting->uid()))
            return lines.join(u'\n').toStdString();
        const auto time = [](const QDateTime& date) { return date.toString(u"yyyy-MM-dd HH:mm"_s); };
        lines << time(meeting->start());
        for (const auto& item : meeting->agendaItems())
            lines << item->title() + u' ' + time(item->start()) + u' ' + time(item->finish());
        for (const auto& attachment : meeting->attachments())
            lines << attachment->title();
        for (const auto& participant : meeting->participants())
            lines << participant->participant()->displayName();
        // Without an invitation an empty line is added.
        lines << (meeting->lastInvitation() ? meeting->lastInvitation()->filePath() : QString());
        return lines.join(u'\n').toStdString();
    };
    // The first state is the one before any step, so states[n] is what the model looks like after
    // step n.
    QList<std::string> states{model()};
    // A step's undo group closes when the event loop turns.
    const auto endStep = [&] {
        // Without this turn two steps would fall into one undo group, and the states would no
        // longer match the undo steps.
        QTest::qWait(1);
        states << model();
    };

    // 1. The meeting from the template, picked by a click.
    QTableView& templates = plan().templatesTable();
    const int templateRow = int(rowTexts(templates).indexOf(u"Project Kick-off"_s));
    ASSERT_GE(templateRow, 0);
    // Sent to the viewport, which is the widget that receives the mouse events of an item view.
    QTest::mouseClick(templates.viewport(), Qt::LeftButton, {},
                      templates.visualRect(templates.model()->index(templateRow, 0)).center());
    ASSERT_TRUE(pickMenuItem(plan().templatesMenu(), {planText(u"CreateMeeting"_s)}));
    meeting = plan().currentMeeting();
    ASSERT_NE(meeting, nullptr);
    // The new meeting became the current record, so the template is no longer selected.
    EXPECT_TRUE(plan().templatesTable().selectionModel()->selectedRows().isEmpty());
    // Step 3 compares the first agenda item with the second one, so two are needed.
    ASSERT_GE(meeting->agendaItems().size(), 2);
    endStep();

    // 2. A month later, through the start field's keys.
    KXDatePicker& start = plan().propsController().fields().startPicker();
    const QDateTime oldStart = meeting->start();
    start.setFocus(Qt::MouseFocusReason);
    // The up key raises the part of the date that the field has active on focus, which the check
    // below expects to be the month.
    QTest::keyClick(&start, Qt::Key_Up);
    // Moving the focus to the table makes the field lose it, and the pending events are handled
    // before the meeting is read.
    plan().meetingsTable().setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(meeting->start(), oldStart.addMonths(1));
    EXPECT_EQ(meeting->agendaItems().first()->start(), meeting->start()) << "the agenda moved";
    endStep();

    // 3. The first item 75 minutes long in the agenda editor; the next one follows it.
    VLMeetingAgendaViewController& agenda = plan().agendaController();
    agenda.selectRows({0});
    agenda.showEditorForRow(0);
    // The editor of the selected row is fetched from the shared slot of its class.
    auto* editor = PlanRowEditorPopover::sharedController<VLMeetingAgendaItemPropsController>();
    ASSERT_NE(editor, nullptr);
    editor->durationPicker().setObjectValue(75);
    // Setting the value from code stands for typing here, so the signals for a changed text and a
    // finished entry are sent by hand, in that order.
    emit editor->durationPicker().editingTextChanged();
    emit editor->durationPicker().action();
    editor->hidePopover();
    const auto& items = meeting->agendaItems();
    // The picker counts in minutes and the model in seconds. For a first item starting at 08:00,
    // 75 minutes are 4500 seconds, so it ends at 09:15 and the second item starts at 09:15.
    EXPECT_EQ(items[0]->finish(), items[0]->start().addSecs(75 * 60));
    EXPECT_EQ(items[1]->start(), items[0]->finish()) << "the times chain on";
    endStep();

    // 4. A file attached through the items menu and the open dialog.
    QTemporaryDir folder;
    const QString file = folder.filePath(u"Floor plan.txt"_s);
    {
        // The inner block closes the file, so its text is written out before the dialog picks it.
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("Stage left\n");
    }
    QAction* attach = item(*plan().itemsMenu(), sharedText(u"AddMeetingAttachment"_s));
    emit plan().itemsMenu()->aboutToShow();
    ASSERT_TRUE(attach->isEnabled());
    attach->trigger();
    auto* dialog = waitForDialog<QFileDialog>(windowWidget());
    ASSERT_NE(dialog, nullptr);
    chooseFile(*dialog, file);
    // The attachment may arrive after the dialog closed, so the model is watched instead of
    // checked once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return meeting->attachments().size() == 1; }, 5000));
    endStep();

    // 5. Two participants invited with the picker, which Ctrl+3 opened.
    window.window().activateWindow();
    // The file dialog took the activation away, and the shortcut needs the window to be active
    // again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowWidget()));
    QTest::keyClick(windowWidget(), Qt::Key_3, Qt::ControlModifier);
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_NE(picker, nullptr);
    QStringList invited;
    for (const auto& [uid, person] : window.project().participants()) {
        // Takes the first two people who are not in the meeting yet, because the check below
        // counts on two new participants.
        if (invited.size() < 2 && !meeting->meetingParticipantWithParticipant(person.get()))
            invited << person->displayName();
    }
    ASSERT_EQ(invited.size(), 2);
    RWDeleteKeyEnabledTableView& people = picker->participantsList();
    // Drops whatever the picker had selected, so that just the two chosen people are assigned.
    people.clearSelection();
    for (const QString& name : std::as_const(invited)) {
        const int row = int(rowTexts(people).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        people.selectionModel()->select(people.model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    people.setFocus();
    const qsizetype participantsBefore = meeting->participants().size();
    picker->onBtnAssignClicked();
    picker->hidePopover();
    ASSERT_EQ(meeting->participants().size(), participantsBefore + 2);
    for (const QString& name : std::as_const(invited)) {
        // Looks the people up by display name, so their order among the participants does not
        // matter.
        const auto joined = std::find_if(
            meeting->participants().cbegin(), meeting->participants().cend(),
            [&name](const auto& participant) {
                return participant->participant()->displayName() == name;
            });
        EXPECT_NE(joined, meeting->participants().cend()) << name.toStdString();
    }
    endStep();

    // 6. The invitation made and printed; 7. sent as it is, with no question.
    printInto(folder.filePath(u"earlier job.pdf"_s));
    ASSERT_TRUE(pickMenuItem(plan().meetingsMenu(), {planText(u"PrintMeetingInvitation"_s)}));
    ASSERT_TRUE(acceptPrintDialog());
    // Read from the invitation's own file and not from the print, whose pages may be pictures when
    // the paper differs.
    const QString invitationWords = pdfText(meeting->lastInvitation()->filePath()).simplified();
    EXPECT_TRUE(invitationWords.contains(meeting->name()));
    EXPECT_TRUE(invitationWords.contains(items[1]->title()));
    EXPECT_EQ(pdfInfo(folder.filePath(meeting->lastInvitation()->title())).value(u"Title"_s),
              meeting->lastInvitation()->title());
    endStep();
    plan().handleToolbarSend(nullptr);
    EXPECT_EQ(mail.sheetShown, 1);
    EXPECT_EQ(mail.sheetPdf, meeting->lastInvitation()->filePath());
    // No state is added for the sending. It changes nothing in the model and makes no undo step,
    // so six steps and seven states remain.
    EXPECT_EQ(model(), states.last()) << "sending a current invitation changes nothing";

    // Undone step by step; the fourth from the Perform workspace, which brings Plan back with
    // the meeting selected.
    for (qsizetype step = states.size() - 1; step > 0; --step) {
        // The loop runs down from 6, so step 3, the changed duration, is the fourth undo. It is
        // undone while another workspace is shown.
        if (step == 3)
            window.showWorkspace(2);
        undo();
        EXPECT_EQ(model(), states[step - 1]) << "after undoing step " << step;
        if (step == 3) {
            // Tab 1 is the Plan workspace, so the undo itself has switched back to where the step
            // was made.
            EXPECT_EQ(window.controller().selectedTabIndex(), 1);
            EXPECT_EQ(plan().currentMeeting(), meeting);
        }
    }
    // With the first step undone, the meeting has left the project; the test's own pointer is what
    // keeps the record readable.
    EXPECT_FALSE(window.project().meetings().contains(meeting->uid()));
    for (qsizetype step = 1; step < states.size(); ++step) {
        redo();
        // Redoing goes forward through the same states, so each step has to restore exactly what
        // its undo took away.
        EXPECT_EQ(model(), states[step]) << "after redoing step " << step;
    }
}

// Whether the row's cell lies wholly in the Plan's scrolling view.
bool rowInSight(const VLPlanController& plan, const PlanTableSection& section, int row)
{
    const RWDeleteKeyEnabledTableView& table = section.tableView();
    const QRect cell = table.visualRect(table.model()->index(row, 0));
    const QWidget* view = plan.scrollView().viewport();
    // An empty rectangle means that the table shows no such cell, as for row -1 of an empty table,
    // and counts as out of sight. Otherwise the cell is moved into the coordinates of the
    // scrolling view and has to lie in it completely.
    return !cell.isEmpty() &&
           view->rect().contains(QRect(table.viewport()->mapTo(view, cell.topLeft()), cell.size()));
}

// A row added through the items menu while its section lies scrolled away is brought into
// the Plan's view, and the editor that opens for it points at it there.
TEST_F(PlanCommandsTest, ARowAddedFromTheItemsMenuIsScrolledIntoSightAndItsEditorPointsAtIt)
{
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    // Small enough that the Plan does not fit and has to scroll. The range is known only after the
    // layout has run, so the test waits for it.
    windowWidget()->resize(1000, 560);
    QScrollBar& scrolling = *plan().scrollView().verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scrolling.maximum() > 0; }));
    QTemporaryDir folder;
    const QString file = folder.filePath(u"Floor plan.txt"_s);
    {
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::WriteOnly));
        written.write("Stage left\n");
    }
    struct Case
    {
        QString item;
        PlanTableSection* section;
    };
    const Case cases[] = {
        {sharedText(u"AddMeetingObjective"_s), &plan().objectivesController()},
        {sharedText(u"AddMeetingAgendaItem"_s), &plan().agendaController()},
        {sharedText(u"AddMeetingAttachment"_s), &plan().attachmentsController()},
    };
    for (const Case& c : cases) {
        // The row count before adding is also the row that an appended record will get.
        const int added = c.section->tableView().model()->rowCount();
        scrolling.setValue(scrolling.minimum());
        // Starts at the top, and if the section's last row can be seen there, goes to the bottom
        // instead. The assertion then makes sure that the row really is out of sight before the
        // command runs.
        if (rowInSight(plan(), *c.section, added - 1))
            scrolling.setValue(scrolling.maximum());
        ASSERT_FALSE(rowInSight(plan(), *c.section, added - 1)) << c.item.toStdString();

        emit plan().itemsMenu()->aboutToShow();
        item(*plan().itemsMenu(), c.item)->trigger();
        // An attachment comes from a file dialog and opens no row editor here, so its row count is
        // watched instead.
        if (c.section == &plan().attachmentsController()) {
            auto* dialog = waitForDialog<QFileDialog>(windowWidget());
            ASSERT_NE(dialog, nullptr);
            chooseFile(*dialog, file);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return c.section->tableView().model()->rowCount() == added + 1; }));
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return c.section->openEditor() && c.section->openEditor()->popoverVisible();
            })) << c.item.toStdString();
            // The popover reports the rectangle it points at with the vertical axis the other way
            // round, so it is flipped before it is compared with Qt's global coordinates.
            const QRectF anchor = kx::flippedRect(
                c.section->openEditor()->popover().backgroundView()->screenOriginRect(), 0);
            const QWidget* view = plan().scrollView().viewport();
            // The middle of the anchor has to lie in the visible part of the Plan. An editor
            // placed before the scrolling was done would point outside.
            EXPECT_TRUE(QRect(view->mapToGlobal(QPoint()), view->size())
                            .contains(anchor.center().toPoint()))
                << c.item.toStdString();
            // Closed so that the next case waits for its own editor.
            c.section->openEditor()->hidePopover();
        }
        // The attachments sort by title; the others add at the end.
        const QList<int> selected = c.section->selectedRows();
        ASSERT_EQ(selected.size(), 1) << c.item.toStdString();
        // For objectives and agenda items the selected row is the appended one, so both calls give
        // the same record. The new attachment is sorted in before the last row, where another
        // record must be found.
        EXPECT_EQ(c.section->recordAtRow(selected.first()) == c.section->recordAtRow(added),
                  c.section != &plan().attachmentsController())
            << c.item.toStdString();
        EXPECT_TRUE(rowInSight(plan(), *c.section, selected.first())) << c.item.toStdString();
    }
}

} // namespace
