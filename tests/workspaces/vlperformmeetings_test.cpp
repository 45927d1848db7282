/*
 * Drives the perform workspace of a document window with simulated clicks, menu picks, drops and
 * dialog answers, and checks how its meetings outline, entries list, popovers, mail and printing
 * respond. The fixture opens the workspace on the sample project, and its helpers look rows up
 * afresh by meeting name or detail kind, so a test can name a row again after the outline has
 * changed. Actions reach the code as Qt events on a viewport or as direct controller calls;
 * results are read from shown rows, project records and the undo manager's step count. Detail rows
 * exist for the current meeting alone, so tests choose and expand a meeting before asking for
 * them.
 */
#include "app/documenttoolbaritems.h"
#include "app/mail/emaildelivery.h"
#include "app/pdfprinting.h"
#include "controls/kxpopoverbackgroundview.h"
#include "controls/kxpopoverwindow.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "controls/vlpopover.h"
#include "controls/vltoolbaritem.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlmeetingreportrenderer.h"
#include "model/vlmeetingtype.h"
#include "model/vlparticipant.h"
#include "tests/support/accessibletext.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/fakexdgemail.h"
#include "tests/support/handedfile.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testfiles.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlagendaitempropscontroller.h"
#include "workspaces/perform/vlattachmentpropscontroller.h"
#include "workspaces/perform/vlentriesdraganddrop.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlmeetingdateviewcontroller.h"
#include "workspaces/perform/vlmeetingsdraganddrop.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlmeetingsoutlineview.h"
#include "workspaces/perform/vlparticipantpropscontroller.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/perform/vlperformentriestable.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// SetUp() shows this workspace before a test calls perform(), which asks the window for its
// VLPerformController.
constexpr int performTab = 2;

// Tests take expected labels from the string table by key, so a reworded label does not break
// them; a renamed key does.
QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}
// Holds the button texts of the questions, such as Yes, No and Cancel, which answer() is given.
QString sharedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

// A renderer whose every report fails, as a full disk would make it.
class FailingRenderer : public VLMeetingReportRenderer
{
public:
    // Succeeds, so that a report fails in writePdf() and not for want of a title.
    QString documentTitle(Report, const VLMeeting& meeting) const override
    {
        return meeting.name();
    }
    // Fails the way callers must expect: the reason goes out through the error argument, false
    // comes back, and nothing is written at the given path.
    bool writePdf(Report, const VLMeeting&, const QString&, KXError* error) const override
    {
        KXError::report(error, KXError(errorDomain, 28,
                                       {{KXError::localizedDescriptionKey, u"No space left"_s}}));
        return false;
    }
};

// Adds helpers but no fields of its own: whatever a helper returns is read from the window, the
// model or the project at the moment of the call, so nothing here goes stale between steps.
class PerformMeetingsTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, since the next line already uses the window.
        WorkspaceTest::SetUp();
        window.showWorkspace(performTab);
        // Lets the events queued by showing the workspace run before a test measures rows or
        // clicks on them.
        nextEvent();
    }
    void TearDown() override
    {
        // Defaults::shared() is one object for the process and outlives the test, so a delivery
        // way, preview choice or sort order left in it would change the outcome of tests that run
        // later.
        Defaults::shared().removeValue(emaildelivery::settingKey);
        Defaults::shared().removeValue(VLProject::alwaysPreviewDocumentsKey);
        Defaults::shared().removeValue(VLParticipant::sortOrderDefaultsKey);
    }

    // Handles what is pending now and returns at once. Something that opens later needs a waiting
    // helper such as waitForDialog().
    static void nextEvent() { QCoreApplication::processEvents(); }
    void tallWindow() const
    {
        // The width stays as it is. The round of events afterwards lets the layouts take the new
        // height, without which visualRect() could still give the old geometry.
        window.window().resize(window.window().width(), 1300);
        nextEvent();
    }
    VLPerformController& perform() const { return window.workspace<VLPerformController>(); }
    VLMeetingsOutlineView& outline() const { return perform().meetingsTable(); }
    const VLMeetingsOutlineModel& model() const { return perform().meetingsModel(); }
    VLDocument& document() const { return window.document(); }
    DVUndoManager& undoManager() const { return document().undoManager(); }
    // Comes from the view and not from the project, so it shows the effect of sorting, filters and
    // search, in the order the user sees.
    QStringList meetingNames() const { return rowTexts(outline()); }

    // Finds active meetings only. Once a meeting is archived this gives null for its name, so a
    // test that goes on to look at an archived meeting has to keep the pointer from before.
    std::shared_ptr<VLMeeting> meeting(const QString& name) const
    {
        for (const auto& [uid, shown] : window.project().meetings()) {
            if (shown->name() == name && shown->state() == VLMeeting::Active)
                return shown;
        }
        return nullptr;
    }
    QModelIndex meetingRow(const QString& name) const
    {
        // Made anew at each call, because an index taken earlier may point at another row once
        // meetings were sorted, filtered or removed.
        return model().indexOfMeeting(meeting(name).get());
    }
    // In viewport coordinates, which the mouse and drop events sent to the viewport need. The row
    // must be on show: for a detail row, its meeting has to be expanded first.
    QPoint centerOf(const QModelIndex& index) const { return outline().visualRect(index).center(); }
    void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) const
    {
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, modifiers, centerOf(index));
    }
    // Clicks the meeting's row, then its disclosure control.
    void chooseWithDetails(const QString& name) const
    {
        click(meetingRow(name));
        // Measured after the first click and not before: that click changes the current meeting,
        // and the detail rows of the previous one go away, which can move this row. The disclosure
        // control lies left of the row's rectangle, in the middle of one indentation step: with a
        // left edge of 20 and an indentation of 20, the click lands at x 10.
        const QRect row = outline().visualRect(meetingRow(name));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, {},
                          QPoint(row.left() - outline().indentation() / 2, row.center().y()));
    }
    // The current meeting's detail rows of the kind, in order.
    QModelIndexList details(qint32 kind) const
    {
        QModelIndexList rows;
        // Counts through the whole detail list, captions and other kinds included, because
        // indexOfDetail() takes a position in that list and not one within the kind.
        for (qsizetype position = 0; position < model().details().size(); ++position) {
            if (model().details()[position].dataType == kind)
                rows << model().indexOfDetail(position);
        }
        return rows;
    }
    void select(const QModelIndexList& rows) const
    {
        // The rows are gathered first and selected in one call, so the view sees a single change
        // of selection and not one per row. Unlike click(), this leaves the current meeting as it
        // was, which lets a test hold a selection that differs from it.
        QItemSelection selection;
        for (const QModelIndex& row : rows)
            selection.select(row, row);
        outline().selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
    }
    QMenu* contextClick(const QModelIndex& index) const
    {
        QWidget* viewport = outline().viewport();
        // An invalid index stands for a click on no row, near the bottom left corner. That point
        // is free only if the outline is taller than its rows, so a test that uses it calls
        // tallWindow() first.
        const QPoint point = index.isValid() ? centerOf(index) : QPoint(5, viewport->height() - 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        // The same menu serves the different kinds of row, filled for the row just clicked. The
        // caller reads it at once and hides it before the next click.
        return &perform().meetingsMenu();
    }
    static QStringList itemTexts(const QMenu& menu)
    {
        QStringList texts;
        // A separator has an empty text, so it appears as an empty string in the list.
        for (const QAction* item : menu.actions())
            texts << item->text();
        return texts;
    }
    // Answers the question that opens over the window with the button.
    bool answer(const QString& button) const
    {
        // Commands that ask return before the question is answered, so the test calls the command
        // first and this afterwards. If no question opens, the result is false and the caller's
        // assertion fails.
        auto* question = waitForDialog<QMessageBox>(&window.window());
        return question && clickDialogButton(*question, button);
    }
    // The print dialog that opened for the file, closed again; its job's title.
    QString printedTitle() const
    {
        auto* dialog = waitForDialog<QPrintDialog>(&window.window());
        if (!dialog)
            return {};
        // Read while the dialog is still open. The name sits on the shared printer, so without a
        // dialog it could belong to an earlier job; that case returns an empty string above.
        const QString title = shell::sharedPrinter().docName();
        dialog->reject();
        nextEvent();
        return title;
    }
    bool sendDrop(const QPoint& point, const QMimeData& data) const
    {
        // Qt passes a drop on to the widget that accepted the drag's entry, so the enter event has
        // to be sent first.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(outline().viewport(), &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts the drop as refused, so that an accepted event afterwards can only come from the
        // outline's handling of it.
        drop.ignore();
        QApplication::sendEvent(outline().viewport(), &drop);
        return drop.isAccepted();
    }
    // Gives the first entry with the title, or null. Tests use titles that occur in the sample
    // project.
    std::shared_ptr<VLMeetingEntry> entry(const QString& title) const
    {
        for (const auto& [uid, shown] : window.project().entries()) {
            if (shown->title() == title)
                return shown;
        }
        return nullptr;
    }
};

// The sample project's three active meetings, in order of start. The kick-off has up-to-date
// minutes at the beginning, while the review has none, which is why tests of missing minutes use
// the review. They are references, so no string is copied while this file's own globals are being
// initialised.
const QString& kickoff = SampleProject::minutedMeeting;
const QString& review = SampleProject::invitedMeeting;
const QString& planning = SampleProject::plannedMeeting;

TEST_F(PerformMeetingsTest, ShowsTheActiveMeetingsByStartAndNarrowsThemByPhaseTypeAndSearch)
{
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review, planning}));

    QMenu& header = perform().meetingsHeaderMenu();
    // A phase item is a switch: picked once it hides that phase's meetings, picked again it brings
    // them back.
    ASSERT_TRUE(pickMenuItem(header, {performText(u"MeetingPlanned"_s)}));
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review}));
    ASSERT_TRUE(pickMenuItem(header, {performText(u"MeetingsInvited"_s)}));
    EXPECT_EQ(meetingNames(), QStringList{kickoff}) << "minuted, invited as well";

    // Both phases are switched on again, so that the type is the one thing narrowing the list
    // next.
    ASSERT_TRUE(pickMenuItem(header, {performText(u"MeetingPlanned"_s)}));
    ASSERT_TRUE(pickMenuItem(header, {performText(u"MeetingsInvited"_s)}));
    // Taken from the meeting itself, so the test needs no type name of its own. It relies on the
    // other two meetings having other types.
    const QString reviewType = meeting(review)->meetingType()->name();
    ASSERT_TRUE(pickMenuItem(header, {reviewType}));
    EXPECT_EQ(meetingNames(), QStringList{review});
    ASSERT_TRUE(pickMenuItem(header, {performText(u"MeetingTypesAll"_s)}));
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review, planning}));
    // Shown before the ticks are read, since popup() emits aboutToShow, the moment at which a menu
    // can bring its items up to date.
    header.popup({});
    QStringList checked;
    for (const QAction* item : header.actions()) {
        if (item->isChecked())
            checked << item->text();
    }
    header.hide();
    // Both kinds of choice are ticked side by side: three phases, and the one type in force. The
    // chosen type of before must no longer be among them.
    EXPECT_EQ(checked,
              (QStringList{performText(u"MeetingPlanned"_s), performText(u"MeetingsInvited"_s),
                           performText(u"MeetingsMinuted"_s), performText(u"MeetingTypesAll"_s)}));

    // Typed in capitals, so a match also shows that the search ignores case.
    perform().setCurrentMeetingSearchString(u"REVIEW"_s);
    EXPECT_EQ(meetingNames(), QStringList{review});
    // An empty search string means no narrowing, not a search that finds nothing.
    perform().setCurrentMeetingSearchString({});
    EXPECT_EQ(meetingNames().size(), 3);
}

TEST_F(PerformMeetingsTest, TypeUndoneAwayWhileChosenShowsAllTypesAgain)
{
    auto type = std::make_shared<VLMeetingType>();
    type->setName(u"Walkthrough"_s);
    // Set by hand so that the current type can be compared with a known uid further down.
    type->setUid(900);
    document().addMeetingType(type);
    ASSERT_TRUE(pickMenuItem(perform().meetingsHeaderMenu(), {u"Walkthrough"_s}));
    // No meeting has the new type, so choosing it empties the list. This is the state from which
    // undo must recover.
    EXPECT_TRUE(meetingNames().isEmpty());
    EXPECT_EQ(perform().currentMeetingTypeUid(), 900u);

    // Undo takes away the very type the outline is narrowed to. Were its uid kept as the choice,
    // the list would stay empty with no menu item left to explain why.
    undoManager().undo();
    EXPECT_EQ(perform().currentMeetingTypeUid(), vlmeetingsoutline::allMeetingTypes);
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review, planning}));
    EXPECT_EQ(menuItem(perform().meetingsHeaderMenu(), u"Walkthrough"_s), nullptr);
}

TEST_F(PerformMeetingsTest, ChoosingAMeetingListsItsEntriesAndExpandsOnlyThroughItsControl)
{
    // A click on the row makes the meeting current and ends the choice of a list, but does not
    // expand it.
    click(meetingRow(review));
    EXPECT_EQ(perform().currentMeeting(), meeting(review));
    EXPECT_EQ(perform().currentFilter(), nullptr);
    EXPECT_FALSE(outline().isExpanded(meetingRow(review)));
    for (const auto& row : perform().entriesModel().rows())
        EXPECT_TRUE(row.entry.lock()->meetingLinkWithMeeting(meeting(review).get()))
            << "the meeting's entries";

    // The disclosure control of another meeting makes that one current first.
    const QRect row = outline().visualRect(meetingRow(kickoff));
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {},
                      QPoint(row.left() - outline().indentation() / 2, row.center().y()));
    // One click on the control does two things here, and in this order: the meeting becomes
    // current, which gives it detail rows, and then it can expand to show them.
    EXPECT_EQ(perform().currentMeeting(), meeting(kickoff));
    EXPECT_TRUE(outline().isExpanded(meetingRow(kickoff)));
    EXPECT_EQ(model().rowCount(meetingRow(review)), 0) << "only the current meeting has details";
    // Position 0 in the details is the caption above the participants, not a participant.
    EXPECT_EQ(model().data(model().indexOfDetail(0)).toString(), performText(u"Presence"_s));

    // A click on a detail row clears the lists' choice but keeps the meeting.
    const QStringList listed = rowTexts(perform().entriesTable());
    // Detail rows belong to the current meeting, so choosing one must neither change that meeting
    // nor reload the entries with other content.
    click(details(VLMeetingTableDataItem::AgendaItem).first());
    EXPECT_EQ(perform().currentMeeting(), meeting(kickoff));
    EXPECT_EQ(rowTexts(perform().entriesTable()), listed);

    // Nothing expands while records are dragged.
    click(meetingRow(planning));
    // No drag takes place: the document's list of dragged items is what counts as one, so filling
    // it by hand is enough. It is emptied again so that nothing later in the test takes a drag to
    // be under way.
    document().currentDraggedItems().append(meeting(planning));
    EXPECT_FALSE(perform().shouldExpandMeeting(meetingRow(planning)));
    document().currentDraggedItems().clear();
}

TEST_F(PerformMeetingsTest, ViewStateRestoresTwoSelectedMeetingsTheFirstCurrent)
{
    perform().setViewState(
        {{VLPerformController::meetingSelectionKey, QVariant::fromValue(QList<qint64>{1, 2})}});
    // Positions count from 0 in the shown order kickoff, review, planning, so 1 and 2 are the
    // review and the planning meeting, and the lower one becomes current. The stored list uses
    // qint64 and the controller qsizetype, hence the two list types compared here.
    EXPECT_EQ(perform().selectedMeetings(), (QList<qsizetype>{1, 2}));
    EXPECT_EQ(perform().currentMeeting(), meeting(review));
    EXPECT_EQ(perform()
                  .viewState()
                  .value(VLPerformController::meetingSelectionKey)
                  .value<QList<qint64>>(),
              (QList<qint64>{1, 2}));
}

TEST_F(PerformMeetingsTest, ArchivingSelectsAndOpensTheMeetingBeforeTheFirstArchived)
{
    // Counts are compared with this start value, as the project may already have undo steps.
    const qsizetype steps = undoManager().numberOfUndoActions();
    click(meetingRow(review));
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, planning}));
    EXPECT_EQ(perform().currentMeeting(), meeting(kickoff)) << "position 1 gives position 0";
    EXPECT_EQ(perform().selectedMeetings(), QList<qsizetype>{0});
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoMeetingMakeArchive"_s));

    // The kick-off is now at position 0 with nothing before it. After it is gone, the planning
    // meeting has moved up to 0 and is taken instead.
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_EQ(perform().currentMeeting(), meeting(planning)) << "position 0 gives the new first";

    // An answer of No must leave the list as it is and add no undo step, which the total further
    // down confirms.
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"No"_s)));
    EXPECT_EQ(meetingNames(), QStringList{planning}) << "No keeps it";
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_TRUE(meetingNames().isEmpty());
    // With no meeting left there is no neighbour to open, and the current meeting has to become
    // null, not stay at the archived one.
    EXPECT_EQ(perform().currentMeeting(), nullptr);
    // Four questions were asked, but the one answered with No counts for nothing: three archived
    // meetings make three steps.
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 3);

    // Takes back the last archiving alone, so one meeting returns and not three.
    undoManager().undo();
    EXPECT_EQ(meetingNames(), QStringList{planning});
}

// Archived while a list was chosen (from the meeting's context menu), the meeting before it
// is chosen in the list's place: one chosen row in the lists pane, not two.
TEST_F(PerformMeetingsTest, ArchivingWhileAListIsChosenChoosesTheMeetingInstead)
{
    // Choosing a list gives the controller a current filter, which is the starting point the
    // archiving has to replace.
    perform().filtersTable().selectRow(0);
    ASSERT_NE(perform().currentFilter(), nullptr);
    // Takes positions and asks no question, so no answer is needed. The planning meeting is at 2,
    // and the one before it, at 1, is the review.
    perform().archiveMeetingsAtIndexesNow({meetingNames().indexOf(planning)});
    EXPECT_EQ(perform().currentMeeting(), meeting(review));
    EXPECT_EQ(perform().currentFilter(), nullptr);
    EXPECT_TRUE(perform().filtersTable().selectionModel()->selectedRows().isEmpty());
}

TEST_F(PerformMeetingsTest, AMeetingChosenWithItsDetailsIsArchivedOnce)
{
    const qsizetype steps = undoManager().numberOfUndoActions();
    chooseWithDetails(kickoff);
    // A detail row stands for the meeting it belongs to. These three rows therefore name the same
    // meeting three times, and it must be archived in one step, not three.
    select({meetingRow(kickoff), details(VLMeetingTableDataItem::MeetingParticipant).first(),
            details(VLMeetingTableDataItem::MeetingParticipant).last()});
    ASSERT_EQ(outline().selectionModel()->selectedRows().size(), 3);
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(meetingNames(), (QStringList{review, planning}));
}

TEST_F(PerformMeetingsTest, DeletingSelectsTheNeighbourWithoutOpeningIt)
{
    click(meetingRow(planning));
    // Moves the selection to the review while the planning meeting stays current, so the two can
    // be told apart in what follows.
    select({meetingRow(review)});
    // Unlike archiving, deletion asks no question, so the result can be checked straight away.
    perform().deleteMeeting();
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, planning}));
    // The review was at 1, so the selection goes to the row before it, at 0. The kick-off is
    // selected there but not opened.
    EXPECT_EQ(perform().selectedMeetings(), QList<qsizetype>{0});
    EXPECT_EQ(perform().currentMeeting(), meeting(planning)) << "the current meeting stays";
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoMeetingDeletion"_s));

    // Now the meeting to delete is also the current one, at position 1 of two.
    click(meetingRow(planning));
    perform().deleteMeeting();
    EXPECT_EQ(perform().selectedMeetings(), QList<qsizetype>{0});
    EXPECT_EQ(perform().currentMeeting(), nullptr) << "the deleted one is current no more";

    // Two deletions made two steps; undone in reverse, both meetings are back in their old places.
    undoManager().undo();
    undoManager().undo();
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review, planning}));
}

TEST_F(PerformMeetingsTest, PresenceChangesOnlyParticipantsThatDiffer)
{
    chooseWithDetails(kickoff);
    const QModelIndexList participants = details(VLMeetingTableDataItem::MeetingParticipant);
    ASSERT_EQ(participants.size(), 3);
    // The first two participants are present in the sample project, which the next call relies on.
    select({participants[0], participants[1]});
    const qsizetype steps = undoManager().numberOfUndoActions();
    perform().setParticipantState(VLMeetingParticipant::Present);
    // Setting a state a participant already has must not leave an undo step that would change
    // nothing when undone.
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps) << "both are present already";

    perform().setParticipantState(VLMeetingParticipant::AbsentUnexcused);
    // Two participants changed by one command make one step, so a single undo brings both back.
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoParticipantState"_s));
    for (const QModelIndex& row : {participants[0], participants[1]})
        EXPECT_EQ(model().detailAt(row)->represented<VLMeetingParticipant>()->state(),
                  VLMeetingParticipant::AbsentUnexcused);
    undoManager().undo();
    EXPECT_EQ(meeting(kickoff)->participants().first()->state(), VLMeetingParticipant::Present);
}

TEST_F(PerformMeetingsTest, PresenceRowsFollowANewParticipantsSortOrder)
{
    chooseWithDetails(kickoff);
    // The names as the outline shows them, in its order, to be compared with the order kept by the
    // meeting.
    const auto presence = [this] {
        QStringList names;
        for (const QModelIndex& row : details(VLMeetingTableDataItem::MeetingParticipant))
            names << row.data().toString();
        return names;
    };
    // Clara Diaz becomes Aaron Diaz: first by first name, last by last name.
    const auto clara = window.project().participantWithDisplayName(u"Clara Diaz"_s);
    ASSERT_TRUE(clara);
    document().changeParticipantValueForKey(clara, u"Aaron"_s, u"firstName"_s);
    // Taken after the new name is in place, so a difference later on comes from the sort order and
    // not from the rename.
    const QStringList before = presence();
    {
        // Keeps setValue() from announcing the change at once. The signal is sent by hand further
        // down, after the project has sorted its participants; heard earlier, the workspace would
        // read the old order.
        const QSignalBlocker quiet(&Defaults::shared());
        Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    }
    // The application sorts the meetings' participants anew before the workspaces hear of it.
    window.project().participantsSortOrderDidChange();
    emit Defaults::shared().valueChanged(VLParticipant::sortOrderDefaultsKey);

    QStringList sorted;
    for (const auto& participant : meeting(kickoff)->participants())
        sorted << participant->participant()->displayName();
    // Makes sure that the sort order really moves someone. With equal lists, the next check would
    // hold even if the outline had not been refreshed.
    ASSERT_NE(sorted, before);
    EXPECT_EQ(presence(), sorted);
    // Rebuilding the detail rows must not collapse the meeting the user has open.
    EXPECT_TRUE(outline().isExpanded(meetingRow(kickoff)));
}

TEST_F(PerformMeetingsTest, SavesAttachmentsUnderFreeNamesAndReportsTheMissingOne)
{
    const auto attachments = meeting(kickoff)->attachments();
    ASSERT_GE(attachments.size(), 3);
    QTemporaryDir folder;
    // Prepares three cases for one call: the first attachment's name is already taken in the
    // folder, the second one's own file is gone, and the third has no obstacle.
    writeFile(QDir(folder.path()).filePath(attachments[0]->fileName()), "already here");
    ASSERT_TRUE(QFile::remove(attachments[1]->filePath()));

    perform().saveAttachmentsToFolder({attachments[0], attachments[1], attachments[2]},
                                      folder.path());
    const QFileInfo first(attachments[0]->fileName());
    // The number goes between the base name and the suffix: a name such as plan.pdf becomes plan
    // 2.pdf.
    EXPECT_TRUE(QFile::exists(
        QDir(folder.path()).filePath(u"%1 2.%2"_s.arg(first.completeBaseName(), first.suffix()))));
    // The file that was in the folder first keeps its content; the new one gives way, not the old
    // one.
    EXPECT_EQ(fileContents(QDir(folder.path()).filePath(attachments[0]->fileName())),
              "already here");
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath(attachments[1]->fileName())));
    // The third is saved although the second failed before it, so one missing file does not end
    // the loop.
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(attachments[2]->fileName())));
    EXPECT_EQ(errors.errors().size(), 1) << "the missing file's error alone";
}

TEST_F(PerformMeetingsTest, OpeningAnAttachmentRowOpensACopyOrSaysWhyNot)
{
    chooseWithDetails(kickoff);
    const QModelIndex row = details(VLMeetingTableDataItem::Attachment).first();
    const auto attachment = model().detailAt(row)->represented<VLAttachmentItem>();
    ASSERT_NE(attachment, nullptr);
    // Runs the whole path twice, once with the file in place and once without. The menu is asked
    // for again each time because it is filled for the click.
    const auto openFromMenu = [&] {
        QMenu* menu = contextClick(row);
        const QString open = Strings::text(u"VLMeetingAttachmentsViewStrings"_s, u"OpenFile"_s);
        for (QAction* item : menu->actions()) {
            if (item->text() == open)
                item->trigger();
        }
        menu->hide();
        nextEvent();
    };
    openFromMenu();
    ASSERT_EQ(openedUrls.urls().size(), 1);
    // Compared by content and not by path, since what opens is a copy elsewhere.
    EXPECT_EQ(fileContents(openedUrls.urls().first().toLocalFile()),
              fileContents(attachment->filePath()));

    ASSERT_TRUE(QFile::remove(attachment->filePath()));
    openFromMenu();
    // The count is still 1 from the first opening: no address is handed over for a file that is
    // gone. The error names the attachment by its title, so the user knows which one is meant.
    EXPECT_EQ(openedUrls.urls().size(), 1);
    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_TRUE(errors.errors().first().localizedDescription().contains(attachment->title()));
}

TEST_F(PerformMeetingsTest, OutlineMenuOffersTheCommandsOfTheClickedRowsKind)
{
    // Below the smart lists, the outline has room under its rows for a click on no row.
    tallWindow();
    chooseWithDetails(kickoff);
    // The empty strings stand for separators, as itemTexts() returns them.
    const QStringList meetingItems{performText(u"SendMeetingMinutes"_s),
                                   performText(u"PrintMeetingMinutes"_s),
                                   {},
                                   performText(u"CloseMeeting"_s),
                                   {},
                                   performText(u"DeleteMeeting"_s)};
    const QString attachmentsTable = u"VLMeetingAttachmentsViewStrings"_s;
    // The indexes are taken before the first click. A context click on the review must therefore
    // leave the kick-off current and expanded, or the detail indexes below it would no longer be
    // good. Captions, objectives and a click on no row offer nothing.
    const std::pair<QModelIndex, QStringList> cases[] = {
        {meetingRow(review), meetingItems},
        {model().indexOfDetail(0), {}},
        {details(VLMeetingTableDataItem::Objective).first(), {}},
        {details(VLMeetingTableDataItem::MeetingParticipant).first(),
         {performText(u"EntryState"_s),
          Strings::text(u"VLMeetingParticipantsViewStrings"_s, u"ShowParticipant"_s),
          performText(u"SendMeetingMinutes"_s)}},
        {details(VLMeetingTableDataItem::AgendaItem).first(), {performText(u"EditNotes"_s)}},
        {details(VLMeetingTableDataItem::Attachment).first(),
         {Strings::text(attachmentsTable, u"Properties"_s),
          Strings::text(attachmentsTable, u"SaveFile"_s),
          Strings::text(attachmentsTable, u"OpenFile"_s)}},
        {QModelIndex(), {}},
    };
    for (const auto& [row, items] : cases) {
        QMenu* menu = contextClick(row);
        EXPECT_EQ(itemTexts(*menu), items) << row.data().toString().toStdString();
        // Closed before the next row is clicked, so that the following menu opens with nothing in
        // its way.
        menu->hide();
        nextEvent();
    }
}

// What the shown popover of each detail kind holds; null while none of the kind shows.
std::shared_ptr<void> shownRecord(qint32 kind)
{
    // A controller may not exist before its kind of popover was first shown, so null counts as not
    // visible.
    const auto visible = [](SharedPopoverController* shown) {
        return shown && shown->popoverVisible();
    };
    if (kind == VLMeetingTableDataItem::MeetingParticipant) {
        auto* card = SharedPopoverController::sharedController<VLParticipantPropsController>();
        return visible(card) ? card->participant() : nullptr;
    }
    if (kind == VLMeetingTableDataItem::AgendaItem) {
        auto* agenda = SharedPopoverController::sharedController<VLAgendaItemPropsController>();
        return visible(agenda) ? agenda->agendaItem() : nullptr;
    }
    // Whatever is neither a participant nor an agenda item is looked up as an attachment. The
    // records have unrelated types, so they are returned as pointers to void, which can still be
    // compared for being the same object.
    auto* props = SharedPopoverController::sharedController<VLAttachmentPropsController>();
    return visible(props) ? props->attachmentItem() : nullptr;
}

// The kinds that have a popover. Tests go through them to see that no popover other than the
// expected one is open.
constexpr qint32 popoverKinds[] = {VLMeetingTableDataItem::MeetingParticipant,
                                   VLMeetingTableDataItem::AgendaItem,
                                   VLMeetingTableDataItem::Attachment};

TEST_F(PerformMeetingsTest,
       DetailRowsShowTheirPopoverFromTheMenuAndParticipantsAndAgendaOnDoubleClick)
{
    chooseWithDetails(kickoff);
    struct Case
    {
        qint32 kind;
        QString menuItem;
        // False for attachments: their properties come from the menu, while a double click leaves
        // the popover closed.
        bool showsOnDoubleClick;
    };
    const Case cases[] = {
        {VLMeetingTableDataItem::MeetingParticipant,
         Strings::text(u"VLMeetingParticipantsViewStrings"_s, u"ShowParticipant"_s), true},
        {VLMeetingTableDataItem::AgendaItem, performText(u"EditNotes"_s), true},
        {VLMeetingTableDataItem::Attachment,
         Strings::text(u"VLMeetingAttachmentsViewStrings"_s, u"Properties"_s), false},
    };
    // Objectives have no popover, so selecting one is a way to move the selection off a row
    // without opening anything.
    const QModelIndex objective = details(VLMeetingTableDataItem::Objective).first();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.kind);
        // The second row of the kind, so that a popover of the first would show.
        const QModelIndexList rows = details(test.kind);
        ASSERT_GE(rows.size(), 2);
        const QModelIndex row = rows[1];
        // The record is fetched now, so the popover is compared with the object behind the clicked
        // row and not with a row looked up later.
        const auto record = model().detailAt(row)->representedObject.lock();

        QMenu* menu = contextClick(row);
        QAction* item = nullptr;
        for (QAction* candidate : menu->actions()) {
            if (candidate->text() == test.menuItem)
                item = candidate;
        }
        ASSERT_TRUE(item);
        item->trigger();
        menu->hide();
        nextEvent();
        EXPECT_EQ(shownRecord(test.kind), record) << "menu";
        for (const qint32 other : popoverKinds) {
            if (other != test.kind) {
                EXPECT_FALSE(shownRecord(other)) << other;
            }
        }

        // Another row selected closes it; a double click on this one shows it again or not.
        select({objective});
        nextEvent();
        EXPECT_FALSE(shownRecord(test.kind)) << "selection changed";
        select({row});
        // The signal is sent directly, without mouse events. The row is selected first, as a
        // user's double click would have done.
        emit outline().doubleClicked(row);
        nextEvent();
        // For attachments the expected value is null, the same thing shownRecord() gives while
        // nothing is shown.
        EXPECT_EQ(shownRecord(test.kind), test.showsOnDoubleClick ? record : nullptr)
            << "double click";
        // Closes what the double click opened, so that the next kind starts with no popover on
        // screen.
        select({meetingRow(kickoff)});
        nextEvent();
    }

    // A double click on a meeting or on another detail row shows nothing.
    for (const QModelIndex& row :
         {details(VLMeetingTableDataItem::Objective).first(), meetingRow(review)}) {
        emit outline().doubleClicked(row);
        nextEvent();
        for (const qint32 kind : popoverKinds)
            EXPECT_FALSE(shownRecord(kind)) << kind;
    }
}

TEST_F(PerformMeetingsTest, PopoverCommandsTakeTheFirstSelectedRowOfTheirKindOnly)
{
    chooseWithDetails(kickoff);
    // The commands take no row: they find it themselves among the selected rows, by kind. That is
    // why one loop can test them with nothing but a changed selection.
    const std::pair<qint32, void (VLPerformController::*)()> commands[] = {
        {VLMeetingTableDataItem::MeetingParticipant, &VLPerformController::showParticipantProps},
        {VLMeetingTableDataItem::AgendaItem, &VLPerformController::showAgendaItemProps},
        {VLMeetingTableDataItem::Attachment, &VLPerformController::onShowProps},
    };
    for (const auto& [kind, command] : commands) {
        SCOPED_TRACE(kind);
        const QModelIndexList rows = details(kind);
        // Two rows are needed to tell the first in the outline from the first selected.
        ASSERT_GE(rows.size(), 2);
        // A row of another kind: nothing shows.
        const qint32 other = kind == VLMeetingTableDataItem::Attachment
                                 ? VLMeetingTableDataItem::AgendaItem
                                 : VLMeetingTableDataItem::Attachment;
        // Selecting a row of another kind leaves the command with nothing to show; it must not
        // fall back to the first row of its own kind.
        select({details(other).first()});
        (perform().*command)();
        nextEvent();
        EXPECT_FALSE(shownRecord(kind));

        // The first in outline order, whichever was selected first.
        select({rows[1], rows[0]});
        (perform().*command)();
        nextEvent();
        // The second row was put into the selection first, yet the first in outline order wins.
        EXPECT_EQ(shownRecord(kind), model().detailAt(rows[0])->representedObject.lock());
        select({details(VLMeetingTableDataItem::Objective).first()});
        nextEvent();
        EXPECT_FALSE(shownRecord(kind)) << "selection changed";
    }
}

TEST_F(PerformMeetingsTest, MeetingChangeKeepsAShownDatePopoverBesideItsRow)
{
    // Below the smart lists, the outline ends well above the entries list.
    tallWindow();
    const auto moved = meeting(planning);
    ASSERT_TRUE(moved);
    // Shown beside the bottom of the entries list, far from the meeting's row.
    QWidget& entries = *perform().entriesTable().viewport();
    auto* popover = VLMeetingDateViewController::showForDocument(document(), moved, &entries,
                                                                 KXPopoverBackgroundView::MaxXEdge);
    // Moves the anchor to a strip two pixels high at the lower edge of the entries list, so the
    // popover starts away from the row it has to follow.
    popover->showRelativeToRect(QRect(0, entries.height() - 2, entries.width(), 2), &entries,
                                KXPopoverBackgroundView::MaxXEdge);
    nextEvent();
    const QWidget& shown = *popover->popover().popoverWindow();
    // Measured anew at each call, because the row itself moves from the last place to the first
    // during the test.
    const auto rowCentre = [this] {
        const QRect row = outline().visualRect(meetingRow(planning));
        return outline().viewport()->mapToGlobal(row.center()).y();
    };
    const auto distance = [&] {
        return std::abs(shown.geometry().center().y() - rowCentre());
    };
    // The popover has to start far off. If it stood beside the row already, the closing check
    // would hold without its having moved.
    ASSERT_GT(distance(), 40);

    // The earlier start sorts the meeting first.
    document().changeMeetingValueForKey(moved, moved->start().addYears(-5), u"start"_s);
    nextEvent();
    ASSERT_EQ(meetingNames().first(), planning);
    EXPECT_TRUE(popover->popoverVisible());
    // Being within one row's height counts as beside it, so a small offset in the placing of the
    // window does no harm.
    EXPECT_LE(distance(), outline().visualRect(meetingRow(planning)).height());
    popover->hidePopover();
}

TEST_F(PerformMeetingsTest, MinutesCommandsNeedExactlyOneChosenRow)
{
    const auto enabledMinutesItems = [this] {
        QMenu& menu = perform().meetingOptionsMenu();
        // Sent by hand, so the items are brought up to date without the menu being opened. The
        // first two are the minutes commands, and both have to agree.
        emit menu.aboutToShow();
        return menu.actions().at(0)->isEnabled() && menu.actions().at(1)->isEnabled();
    };
    const VLToolbarItem printItem(documenttoolbar::printMeetingMinutes);
    outline().clearSelection();
    EXPECT_FALSE(enabledMinutesItems());
    EXPECT_FALSE(perform().validateToolbarItem(printItem));
    // Two meetings leave open whose minutes are meant, so the commands are off, just as with no
    // row at all.
    select({meetingRow(kickoff), meetingRow(review)});
    EXPECT_FALSE(enabledMinutesItems());
    EXPECT_FALSE(perform().validateToolbarItem(printItem));
    chooseWithDetails(kickoff);
    select({details(VLMeetingTableDataItem::Attachment).first()});
    EXPECT_TRUE(enabledMinutesItems()) << "a detail row is one row";
    EXPECT_TRUE(perform().validateToolbarItem(printItem));

    // A shortcut runs no command the rows do not allow.
    select({meetingRow(kickoff), meetingRow(review)});
    // Calls the command directly, past the disabled menu and toolbar items, so the command must
    // check the selection for itself.
    perform().printMeetingMinutes();
    EXPECT_EQ(waitForDialog<QPrintDialog>(&window.window(), 300), nullptr);
}

TEST_F(PerformMeetingsTest, PrintsUpToDateMinutesWithoutAskingAndAsksForOutOfDateOnes)
{
    const auto minuted = meeting(kickoff);
    const auto minutes = minuted->lastMeetingMinutes();
    // The case without a question needs minutes that exist and are still current; this checks that
    // the sample project provides them.
    ASSERT_TRUE(minutes && !minuted->needNewMeetingMinutes());
    click(meetingRow(kickoff));
    perform().printMeetingMinutes();
    EXPECT_EQ(printedTitle(), minutes->title()) << "equal counts: no question";

    // Any such change makes the last minutes out of date. It is an undo step itself, so the steps
    // are counted after it.
    document().changeMeetingValueForKey(minuted, u"Room 5"_s, u"location"_s);
    ASSERT_TRUE(minuted->needNewMeetingMinutes());
    const qsizetype steps = undoManager().numberOfUndoActions();

    perform().printMeetingMinutes();
    // Cancel stops the whole command: no dialog, no new minutes, no step.
    ASSERT_TRUE(answer(sharedText(u"Cancel"_s)));
    EXPECT_EQ(waitForDialog<QPrintDialog>(&window.window(), 300), nullptr);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);

    perform().printMeetingMinutes();
    ASSERT_TRUE(answer(sharedText(u"No"_s)));
    EXPECT_EQ(printedTitle(), minutes->title());
    EXPECT_EQ(minuted->lastMeetingMinutes(), minutes) << "No prints the old minutes";

    perform().printMeetingMinutes();
    // Yes makes new minutes first and then prints them. Making them is the one undo step; printing
    // adds none.
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_FALSE(printedTitle().isEmpty());
    EXPECT_NE(minuted->lastMeetingMinutes(), minutes);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoMakeMeetingMinutes"_s));
    undoManager().undo();
    EXPECT_EQ(minuted->lastMeetingMinutes(), minutes);
}

TEST_F(PerformMeetingsTest, FailingRendererNeitherSendsNorPrintsNorChangesTheDocument)
{
    FailingRenderer failing;
    VLMeetingReportRenderer* const real = VLMeetingReportRenderer::shared();
    // Replaces the renderer for the whole process, not for this window alone, which is why the old
    // one is kept and put back.
    VLMeetingReportRenderer::setShared(&failing);
    // SMTP together with preview leads to the send sheet when a report succeeds, so a sheet that
    // stays away is down to the failure.
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::Smtp));
    Defaults::shared().setValue(VLProject::alwaysPreviewDocumentsKey, true);
    const qsizetype steps = undoManager().numberOfUndoActions();
    click(meetingRow(review));
    // The review has no minutes, so each command below has to render some before it can go on.
    ASSERT_EQ(meeting(review)->lastMeetingMinutes(), nullptr);

    perform().printMeetingMinutes();
    perform().sendMeetingMinutes();
    perform().sendMeetingMinutesToRecipients({});
    // Put back ahead of the checks, since the failing one is a local object and must not stay in
    // use after the test returns.
    VLMeetingReportRenderer::setShared(real);

    EXPECT_EQ(waitForDialog<QPrintDialog>(&window.window(), 300), nullptr);
    EXPECT_EQ(mail.sheetShown, 0);
    EXPECT_TRUE(mail.list.tasks().isEmpty());
    // One error for each of the three commands: print, send, and send to recipients.
    EXPECT_EQ(errors.errors().size(), 3);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
    EXPECT_EQ(meeting(review)->lastMeetingMinutes(), nullptr);
}

TEST_F(PerformMeetingsTest, SendsToRecipientsAtOnceOrThroughTheSheetByDeliveryAndPreview)
{
    // An SMTP mail sent at once goes as a task (the mail tests follow it).
    enum class Way { Composer, Task, Sheet };
    struct Case
    {
        int delivery;
        bool preview;
        QStringList recipients;
        Way way;
    };
    const QStringList someone{u"ben.carter@example.org"_s};
    // The mail composer is used whether preview is on or off, as the user sees the mail there
    // anyway. SMTP sends at once only with preview off and someone to send to; with preview on, or
    // with no recipient, the sheet opens.
    const Case cases[] = {
        {emaildelivery::ComposeService, true, someone, Way::Composer},
        {emaildelivery::ComposeService, false, someone, Way::Composer},
        {emaildelivery::Smtp, false, someone, Way::Task},
        {emaildelivery::Smtp, true, someone, Way::Sheet},
        {emaildelivery::Smtp, false, {}, Way::Sheet},
    };
    FakeXdgEmail composer;
    click(meetingRow(kickoff));
    for (const Case& test : cases) {
        // Both traces of the previous case are cleared, or a sheet or composer call from before
        // would be taken for this one's.
        mail.sheetShown = 0;
        QFile::remove(composer.argumentsFile());
        Defaults::shared().setValue(emaildelivery::settingKey, test.delivery);
        Defaults::shared().setValue(VLProject::alwaysPreviewDocumentsKey, test.preview);
        perform().sendMeetingMinutesToRecipients(test.recipients);
        const std::string name = "delivery " + std::to_string(test.delivery) + ", preview " +
                                 std::to_string(test.preview) + ", recipients " +
                                 std::to_string(test.recipients.size());
        EXPECT_EQ(mail.sheetShown, test.way == Way::Sheet ? 1 : 0) << name;
        if (test.way == Way::Composer) {
            EXPECT_TRUE(composer.arguments().join(u' ').contains(someone.first())) << name;
        }
    }
}

TEST_F(PerformMeetingsTest, SendSheetPathMakesMissingMinutesAsOneUndoStep)
{
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::Smtp));
    // Preview is on, so the mail goes to the sheet although a recipient is given.
    Defaults::shared().setValue(VLProject::alwaysPreviewDocumentsKey, true);
    click(meetingRow(review));
    const qsizetype steps = undoManager().numberOfUndoActions();
    perform().sendMeetingMinutesToRecipients({u"ben.carter@example.org"_s});
    ASSERT_EQ(mail.sheetShown, 1);
    ASSERT_NE(meeting(review)->lastMeetingMinutes(), nullptr);
    // The sheet gets the file of the minutes now stored with the meeting, not a separate
    // rendering.
    EXPECT_EQ(mail.sheetPdf, meeting(review)->lastMeetingMinutes()->filePath());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoMakeMeetingMinutes"_s));
    // Sending adds no step of its own, so one undo takes the new minutes away and the meeting has
    // none again.
    undoManager().undo();
    EXPECT_EQ(meeting(review)->lastMeetingMinutes(), nullptr);
}

TEST_F(PerformMeetingsTest, DragsTheDetailRowsOfTheFirstRowsKindALineEach)
{
    chooseWithDetails(kickoff);
    VLMeetingsDragAndDrop drags(perform());
    const QModelIndexList agenda = details(VLMeetingTableDataItem::AgendaItem);
    ASSERT_EQ(agenda.size(), 3);
    // Agenda rows come first in the list, so their kind decides and the attachment rows after them
    // are left out.
    const auto data = drags.dragWillBegin(agenda + details(VLMeetingTableDataItem::Attachment));
    ASSERT_NE(data, nullptr);
    const QString uid = QString::number(meeting(kickoff)->uid());
    // One line per row, the meeting's uid and the position of the item, with no line end after the
    // last: for a uid of 7 that is 7|0, 7|1 and 7|2.
    EXPECT_EQ(QString::fromUtf8(data->data(VLMeetingAgendaBoardType)),
              uid + u"|0\n"_s + uid + u"|1\n"_s + uid + u"|2"_s);
    EXPECT_EQ(document().currentDraggedItems().size(), 3) << "the attachments stay behind";
    drags.dragEnded();
    EXPECT_TRUE(document().currentDraggedItems().isEmpty());

    // An objective cannot be dragged. As the first row it decides for the whole drag, so the
    // agenda item after it does not go either.
    EXPECT_EQ(
        drags.dragWillBegin({details(VLMeetingTableDataItem::Objective).first(), agenda.first()}),
        nullptr);
    EXPECT_EQ(drags.dragWillBegin({meetingRow(kickoff)}), nullptr);

    const auto files = drags.dragWillBegin(details(VLMeetingTableDataItem::Attachment));
    ASSERT_NE(files, nullptr);
    // Attachments travel as file addresses, one for each, so that other applications can take
    // them.
    ASSERT_EQ(files->urls().size(), meeting(kickoff)->attachments().size());
    for (const QUrl& url : files->urls())
        EXPECT_TRUE(QFile::exists(url.toLocalFile())) << "a real copy";
    drags.dragEnded();
}

TEST_F(PerformMeetingsTest, DraggedAttachmentRowsHandOutFilesOfTheirOwn)
{
    chooseWithDetails(kickoff);
    VLMeetingsDragAndDrop drags(perform());
    const auto data = drags.dragWillBegin(details(VLMeetingTableDataItem::Attachment));
    ASSERT_NE(data, nullptr);
    const QList<QUrl> urls = data->urls();
    ASSERT_FALSE(urls.isEmpty());
    for (const QUrl& url : urls) {
        const auto& attachments = meeting(kickoff)->attachments();
        // Matched by name and not by position, so the order of the addresses does not matter. A
        // dragged file therefore has to keep its attachment's file name.
        const auto attachment =
            std::find_if(attachments.begin(), attachments.end(),
                         [&url](const auto& item) { return item->fileName() == url.fileName(); });
        ASSERT_NE(attachment, attachments.end()) << url.toString().toStdString();
        expectFileOfItsOwn(url.toLocalFile(), (*attachment)->filePath());
    }
    drags.dragEnded();
}

TEST_F(PerformMeetingsTest, EntriesDroppedOnAMeetingRowAreLinkedAsOneStep)
{
    chooseWithDetails(kickoff);
    const auto badges = entry(u"Print the badges"_s);
    // Leaves the meeting for a list of all entries before reloading, so the entry to be dragged is
    // among the rows shown. The check after the reload confirms it.
    perform().setCurrentMeeting(nullptr);
    perform().setCurrentFilter(
        std::make_shared<VLMeetingEntryFilter>(&window.project(), u"SmartListAll"_s));
    perform().reloadEntries();
    ASSERT_GE(perform().entriesModel().rowOfEntry(badges.get()), 0);
    // The drag is set up on both sides by hand: the document's list holds the records, and the
    // mime data carries the entry's uid.
    document().currentDraggedItems() = {badges};
    QMimeData data;
    data.setData(VLEntryPBoardType, QByteArray::number(badges->uid()));

    const QRect planningRow = outline().visualRect(meetingRow(planning));
    // The top edge of a row counts as the gap between two rows, where an entry cannot go; the
    // middle of the same row accepts it further down.
    EXPECT_FALSE(sendDrop(QPoint(planningRow.center().x(), planningRow.top()), data))
        << "between rows";
    EXPECT_FALSE(sendDrop(centerOf(model().indexOfDetail(0)), data)) << "on a caption";
    // Counted after the two refused drops, so the single step belongs to the accepted one.
    const qsizetype steps = undoManager().numberOfUndoActions();
    EXPECT_TRUE(sendDrop(centerOf(meetingRow(planning)), data));
    EXPECT_TRUE(badges->meetingLinkWithMeeting(meeting(planning).get()));
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    document().currentDraggedItems().clear();
    undoManager().undo();
    EXPECT_FALSE(badges->meetingLinkWithMeeting(meeting(planning).get()));
}

// A user's round on the real window, each step undone again in turn.
TEST_F(PerformMeetingsTest, UserWorksWithAMeetingAndUndoesEachStep)
{
    // The starting point for the closing checks: five steps are added on the way and five are
    // undone.
    const qsizetype steps = undoManager().numberOfUndoActions();
    QMainWindow& main = window.window();
    main.activateWindow();
    // The shortcut below goes through the window, and Qt runs shortcuts in the active one, so the
    // test waits until it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    chooseWithDetails(kickoff);
    ASSERT_EQ(perform().currentMeeting(), meeting(kickoff));

    QTest::keyClick(&main, Qt::Key_2, Qt::ControlModifier);
    nextEvent();
    // The shortcut makes a decision entry, links it to the current meeting and makes it the
    // current entry. This is the first of the five steps.
    const std::shared_ptr<VLMeetingEntry> decision = perform().currentEntry();
    ASSERT_TRUE(decision);
    EXPECT_EQ(decision->type(), VLMeetingEntry::Decision);
    EXPECT_TRUE(decision->meetingLinkWithMeeting(meeting(kickoff).get()));

    // A participant of the meeting dropped on the new entry's row.
    VLMeetingsDragAndDrop drags(perform());
    const QModelIndex member = details(VLMeetingTableDataItem::MeetingParticipant).at(1);
    const auto person =
        model().detailAt(member)->represented<VLMeetingParticipant>()->participant();
    const auto participantData = drags.dragWillBegin({member});
    ASSERT_NE(participantData, nullptr);
    auto& entries = static_cast<VLPerformEntriesTable&>(perform().entriesTable());
    const QPoint entryPoint = entries
                                  .visualRect(perform().entriesModel().index(
                                      perform().entriesModel().rowOfEntry(decision.get())))
                                  .center();
    // Sent by hand because sendDrop() aims at the outline, and this drop goes to the entries
    // table. The enter event comes first here too.
    QDragEnterEvent enter(entryPoint, Qt::CopyAction, participantData.get(), Qt::LeftButton, {});
    QApplication::sendEvent(entries.viewport(), &enter);
    QDropEvent onEntry(entryPoint, Qt::CopyAction, participantData.get(), Qt::LeftButton, {});
    QApplication::sendEvent(entries.viewport(), &onEntry);
    drags.dragEnded();
    // Dropping a participant makes the person behind it responsible for the entry: the second
    // step.
    EXPECT_EQ(decision->responsible(), person);

    // The entry dragged onto the design review.
    document().currentDraggedItems() = {decision};
    QMimeData entryData;
    entryData.setData(VLEntryPBoardType, QByteArray::number(decision->uid()));
    EXPECT_TRUE(sendDrop(centerOf(meetingRow(review)), entryData));
    document().currentDraggedItems().clear();
    // The link to the review is added as the third step; undoing it later removes this link again.
    EXPECT_TRUE(decision->meetingLinkWithMeeting(meeting(review).get()));

    // New minutes of the kick-off, which changed since its last ones, printed.
    select({meetingRow(kickoff)});
    const auto oldMinutes = meeting(kickoff)->lastMeetingMinutes();
    // The new entry has made the kick-off's minutes out of date, so printing will ask. Making new
    // ones is the fourth step.
    ASSERT_TRUE(meeting(kickoff)->needNewMeetingMinutes());
    perform().printMeetingMinutes();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_EQ(printedTitle(), meeting(kickoff)->lastMeetingMinutes()->title());
    EXPECT_NE(meeting(kickoff)->lastMeetingMinutes(), oldMinutes);

    // Kept because meeting() no longer finds the kick-off once it is archived.
    const auto kickoffMeeting = meeting(kickoff);
    perform().archiveMeeting();
    ASSERT_TRUE(answer(sharedText(u"Yes"_s)));
    EXPECT_EQ(kickoffMeeting->state(), VLMeeting::Archived);
    // Entry made, responsible set, linked to the review, minutes made, meeting archived: five
    // steps, with none for printing.
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 5);

    // From here the steps are undone from last to first, and after each one the matching state is
    // checked.
    undoManager().undo();
    EXPECT_EQ(kickoffMeeting->state(), VLMeeting::Active);
    EXPECT_EQ(meetingNames(), (QStringList{kickoff, review, planning}));
    undoManager().undo();
    EXPECT_EQ(kickoffMeeting->lastMeetingMinutes(), oldMinutes);
    undoManager().undo();
    EXPECT_FALSE(decision->meetingLinkWithMeeting(meeting(review).get()));
    undoManager().undo();
    EXPECT_NE(decision->responsible(), person);
    undoManager().undo();
    // The new entry is gone from the project itself, not merely from the list on screen.
    EXPECT_EQ(window.project().entries().count(decision->uid()), 0u);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
}

// The minutes the application's own renderer makes, as a PDF reader sees them.
TEST_F(PerformMeetingsTest, MadeMinutesNameTheMeetingAndItsEntries)
{
    // SMTP with preview opens the sheet, from which the path of the finished PDF can be read.
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::Smtp));
    Defaults::shared().setValue(VLProject::alwaysPreviewDocumentsKey, true);
    click(meetingRow(review));
    perform().sendMeetingMinutes();
    ASSERT_EQ(mail.sheetShown, 1);
    QProcess pdftotext;
    // The dash makes pdftotext write to its standard output. The program has to be installed where
    // the tests run; if it cannot start, the wait below returns false and the test fails.
    pdftotext.start(u"pdftotext"_s, {mail.sheetPdf, u"-"_s});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    // Ligatures ("ﬁ") taken apart.
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput())
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    // Runs of white space, line breaks included, were reduced to one blank, so a title wrapped
    // over two lines in the PDF is still found.
    EXPECT_TRUE(text.contains(review)) << text.toStdString();
    for (const QString& title : {u"Check the fire exits"_s, u"Wi-Fi for 2,000 guests"_s})
        EXPECT_TRUE(text.contains(title)) << title.toStdString();
}

} // namespace
