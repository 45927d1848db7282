/*
 * Walks one decision through the program: made on a meeting, filled in, dragged onto a second
 * meeting, printed in the minutes and found in the archive once the first meeting is archived.
 * After each numbered step the test stores a text snapshot of the model and the selected tab. It
 * then undoes and redoes the steps and compares the state with the stored texts by index, so a
 * step has to make exactly one undo step. Last, a saved copy is opened and searched with the same
 * helper as the first window.
 */
#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/pdfprinting.h"
#include "app/vldocumentwindowcontroller.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"
#include "document/documentcontroller.h"
#include "kit/kxclock.h"
#include "model/vlattachmentitem.h"
#include "model/vlparticipant.h"
#include "tests/reports/reportlayouttestsupport.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/perform/vlarchivecontroller.h"
#include "workspaces/perform/vlarchiveentriesmodel.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Zero-based, so the fourth workspace, which Alt+4 shows, has index 3.
constexpr int archiveTab = 3;

QString sharedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// The names of the meetings whose cards head the archive's entry rows, each followed by the
// titles listed under it.
QStringList archiveRows(const VLArchiveController& archive)
{
    QStringList rows;
    for (const VLArchiveEntryItem& item : archive.entriesModel().rows())
        rows << (item.isGroup ? u"# "_s + item.meeting->name() : item.entry->title());
    return rows;
}

// Meeting A of the sample (the minuted kick-off) from choosing it in Perform to finding its
// new decision in the archive, on the real window.
class ArchiveEndToEndTest : public InspectorTest
{
protected:
    VLArchiveController& archive() const { return window.workspace<VLArchiveController>(); }
    VLMeetingsOutlineView& outline() const { return perform().meetingsTable(); }

    // Undo and redo go through the window's controller, whose selected tab snapshot() reads as
    // well, so the comparison covers the change of workspace too.
    void undo() { window.controller().undo(VLDocumentWindowController::UndoDirection::Undo); }
    void redo() { window.controller().undo(VLDocumentWindowController::UndoDirection::Redo); }

    QPoint centerOfMeeting(const QString& name) const
    {
        return outline().visualRect(perform().meetingsModel().indexOfMeeting(meeting(name).get()))
            .center();
    }
    void clickMeeting(const QString& name) const
    {
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, centerOfMeeting(name));
        nextEvent();
    }
    // Clicks the smart list of the title.
    void chooseList(const QString& title) const
    {
        const QList<VLTableDataItem>& lists = perform().filtersModel().rows();
        for (qsizetype row = 0; row < lists.size(); ++row) {
            if (lists[row].title == title) {
                QAbstractItemView& table = perform().filtersTable();
                QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                                  table.visualRect(table.model()->index(int(row), 0)).center());
            }
        }
        nextEvent();
    }
    // For a question that shows after the call that asks it has returned. False when no message
    // box comes, which the callers assert.
    bool answer(const QString& button) const
    {
        auto* question = waitForDialog<QMessageBox>(&window.window());
        return question && clickDialogButton(*question, button);
    }
    // What the walk changes, read from the model, and the workspace shown.
    std::string snapshot() const
    {
        // Text rather than objects, because later steps change the objects in place: a kept
        // pointer would show the newest values, not those of the step. As a std::string it prints
        // readably when a comparison fails.
        QStringList lines{u"tab %1"_s.arg(window.controller().selectedTabIndex())};
        std::vector<std::shared_ptr<VLMeeting>> meetings;
        for (const auto& [uid, shown] : window.project().meetings())
            meetings.push_back(shown);
        // Sorting by uid makes two snapshots of the same state equal whatever order the project's
        // container yields.
        std::sort(meetings.begin(), meetings.end(),
                  [](const auto& a, const auto& b) { return a->uid() < b->uid(); });
        for (const auto& shown : meetings) {
            const auto minutes = shown->lastMeetingMinutes();
            lines << u"%1 %2 %3"_s.arg(shown->name())
                         .arg(int(shown->state()))
                         .arg(minutes ? minutes->filePath() : QString());
        }
        std::vector<std::shared_ptr<VLMeetingEntry>> entries;
        for (const auto& [uid, shown] : window.project().entries())
            entries.push_back(shown);
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a->uid() < b->uid(); });
        for (const auto& shown : entries) {
            QStringList linked;
            for (const auto& [uid, linkedMeeting] : window.project().meetings()) {
                if (shown->meetingLinkWithMeeting(linkedMeeting.get()))
                    linked << linkedMeeting->name();
            }
            linked.sort();
            lines << u"%1|%2|%3|%4|%5|%6"_s.arg(shown->title())
                         .arg(int(shown->type()))
                         .arg(shown->state())
                         .arg(shown->responsible() ? shown->responsible()->displayName()
                                                   : QString())
                         .arg(shown->dueDate().toString(Qt::ISODate))
                         .arg(linked.join(u','));
        }
        return lines.join(u'\n').toStdString();
    }

    // In the window's archive, shown by Alt+4, the meeting's card chosen by a click, then the title searched
    // through the toolbar: the card with the entry alone under it.
    static void expectEntryUnderCard(VLDocumentWindowController& controller, const QString& name,
                                     const QString& title)
    {
        // Qt runs a window's shortcuts while that window is active, so Alt+4 has to wait for the
        // activation, above all with the second document's window open beside the first.
        controller.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
        QTest::keyClick(controller.window(), Qt::Key_4, Qt::AltModifier);
        nextEvent();
        ASSERT_EQ(controller.selectedTabIndex(), archiveTab);
        auto& shown = dynamic_cast<VLArchiveController&>(controller.workspace(archiveTab));
        QTableView& table = shown.meetingsTable();
        const int row = int(rowTexts(table).indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(table.model()->index(row, 0)).center());
        nextEvent();
        ASSERT_TRUE(shown.currentMeeting());
        EXPECT_EQ(shown.currentMeeting()->name(), name);
        auto* search = qobject_cast<QLineEdit*>(
            controller.toolbarItemWithidentifier(u"VLSearchEntry"_s)->view());
        ASSERT_TRUE(search);
        search->clear();
        QTest::keyClicks(search, title);
        nextEvent();
        // Equality, not containment: a second card or another entry that matches the search fails
        // the test.
        EXPECT_EQ(archiveRows(shown), (QStringList{u"# "_s + name, title}));
    }
};

const QString& meetingA = SampleProject::minutedMeeting;
const QString& meetingB = SampleProject::invitedMeeting;

TEST_F(ArchiveEndToEndTest, ADecisionOfAnArchivedMeetingIsFoundInTheArchiveAndEveryStepUndoes)
{
    const QString title = u"Order the stage lights"_s;
    QMainWindow& main = window.window();
    // An undo step left from the set-up would still be there after the eight undos, where
    // canUndo() has to be false.
    undoManager().removeAllActions();
    clickMeeting(meetingA);
    ASSERT_EQ(perform().currentMeeting(), meeting(meetingA));
    // states[0] is the state before the first step and endStep() appends one more, so states[n] is
    // the state after step n; after step 8 the list holds nine.
    QList<std::string> states{snapshot()};
    // A step's undo group closes when the event loop turns.
    const auto endStep = [&] {
        QTest::qWait(1);
        states << snapshot();
    };

    // 1. Ctrl+2 adds a decision to A.
    QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
    nextEvent();
    const std::shared_ptr<VLMeetingEntry> decision = inspector().entry();
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->type(), VLMeetingEntry::Decision);
    EXPECT_TRUE(decision->meetingLinkWithMeeting(meeting(meetingA).get()));
    endStep();

    // 2. Its title typed.
    auto& titleField = control<RWExpandingTextField>(u"edtTitle"_s);
    focus(titleField);
    titleField.selectAll();
    typeIntoFocusedField(title);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(decision->title(), title);
    endStep();

    // 3. Open (to do).
    auto& state = control<QComboBox>(u"pbState"_s);
    ASSERT_NE(decision->state(), VLMeetingEntry::ToDo);
    state.setCurrentIndex(VLMeetingEntry::ToDo);
    // QComboBox sends activated() for a choice by the user, not for setCurrentIndex(), so the test
    // sends it itself.
    emit state.activated(VLMeetingEntry::ToDo);
    nextEvent();
    EXPECT_EQ(decision->state(), VLMeetingEntry::ToDo);
    endStep();

    // 4. A responsible picked by the whole name typed.
    std::shared_ptr<VLParticipant> person;
    for (const auto& [uid, participant] : window.project().participants()) {
        // Skips the present responsible so that the choice is a change. There is no break, so the
        // last other participant is taken.
        if (participant != decision->responsible())
            person = participant;
    }
    ASSERT_TRUE(person);
    auto& responsible = control<VLDraggableComboBox>(u"cbResponsible"_s);
    focus(responsible);
    responsible.lineEdit()->selectAll();
    typeIntoFocusedField(person->displayNameWithCompany());
    closeList(responsible);
    pressKey(Qt::Key_Tab);
    nextEvent();
    EXPECT_EQ(decision->responsible(), person);
    endStep();

    // 5. The due date a week on.
    const QDateTime due = decision->dueDate();
    chooseMove(u"btnMoveDueDate"_s, 1);
    // The move counts from the due date the decision had; without one it counts from today, so on
    // 3 March it gives 10 March at 00:00 UTC.
    EXPECT_EQ(decision->dueDate(),
              due.isValid() ? due.addDays(7)
                            : kx::Clock::now().date().addDays(7).startOfDay(QTimeZone::utc()));
    endStep();

    // Found under "Decisions".
    chooseList(performText(u"SmartListDecisions"_s));
    EXPECT_TRUE(rows().contains(title));

    // 6. Dragged onto B.
    document().currentDraggedItems() = {decision};
    // The data carries the uid as decimal text, while the entry itself waits in
    // currentDraggedItems(), which the test fills before the events and empties after them, as no
    // real drag runs here.
    QMimeData data;
    data.setData(VLEntryPBoardType, QByteArray::number(decision->uid()));
    const QPoint onB = centerOfMeeting(meetingB);
    QDragEnterEvent enter(onB, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(outline().viewport(), &enter);
    QDropEvent drop(onB, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared beforehand, so that isAccepted() below can be true through the handling of the event
    // alone.
    drop.ignore();
    QApplication::sendEvent(outline().viewport(), &drop);
    document().currentDraggedItems().clear();
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(decision->meetingLinkWithMeeting(meeting(meetingB).get()));
    endStep();

    // 7. A's minutes made anew, since A changed, and printed; they hold the title.
    clickMeeting(meetingA);
    const auto oldMinutes = meeting(meetingA)->lastMeetingMinutes();
    perform().printMeetingMinutes();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    auto* printDialog = waitForDialog<QPrintDialog>(&main);
    ASSERT_TRUE(printDialog);
    // Turning the print dialog down sends nothing to a printer, yet the minutes made before it
    // opened stay with the meeting.
    printDialog->reject();
    nextEvent();
    const auto minutes = meeting(meetingA)->lastMeetingMinutes();
    ASSERT_TRUE(minutes);
    ASSERT_NE(minutes, oldMinutes);
    // The text of a PDF may break a title across lines; simplified() turns each run of white space
    // into one space, so the title still matches.
    EXPECT_TRUE(pdfText(minutes->filePath()).simplified().contains(title));
    endStep();

    // 8. A archived.
    const auto archived = meeting(meetingA);
    const auto archiveA = [&] {
        clickMeeting(meetingA);
        perform().archiveMeeting();
        ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
        // Looks at the meeting kept from before; in the second call, after the undos and redos,
        // this also shows that the project still uses that same object.
        EXPECT_EQ(archived->state(), VLMeeting::Archived);
    };
    archiveA();
    endStep();

    // In the archive, A's card with the decision under it.
    expectEntryUnderCard(window.controller(), meetingA, title);
    EXPECT_EQ(archive().currentMeeting(), archived);

    // Undone step by step: each undo shows the workspace the step was made in.
    for (qsizetype step = states.size() - 1; step > 0; --step) {
        // With nine states, step runs from 8 to 1: the first undo takes back the archiving and is
        // compared with states[7], the last with states[0].
        undo();
        nextEvent();
        EXPECT_EQ(snapshot(), states[step - 1]) << "after undoing step " << step;
    }
    EXPECT_FALSE(undoManager().canUndo());

    // Undoing the archiving left nothing to redo of the steps made on the archived meeting;
    // the others are redone and A is archived again, then saved and found in the archive of
    // the reopened copy.
    for (qsizetype step = 1; step < states.size() - 1; ++step) {
        redo();
        nextEvent();
        EXPECT_EQ(snapshot(), states[step]) << "after redoing step " << step;
    }
    EXPECT_FALSE(undoManager().canRedo());
    archiveA();
    nextEvent();
    // The snapshot holds the path of the minutes' file too, so the redone step 7 must have brought
    // back the same minutes and not made others.
    EXPECT_EQ(snapshot(), states.last());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString copy = folder.filePath(u"Walked.velmora"_s);
    KXError error;
    ASSERT_TRUE(document().saveCopy(copy, &error)) << error.localizedDescription().toStdString();
    window.delegate().openFiles({copy});
    const QList<DocumentBase*> documents = window.delegate().session().documents().documents();
    auto* reopened = qobject_cast<VLDocument*>(documents.back());
    // The opened copy is taken from the end of the list; if opening failed, the end could be the
    // first document, hence the comparison.
    ASSERT_TRUE(reopened && reopened != &document() && reopened->controller());
    auto& controller = static_cast<VLDocumentWindowController&>(*reopened->controller());
    expectEntryUnderCard(controller, meetingA, title);
}

} // namespace
