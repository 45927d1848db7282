/*
 * Drives the participants section of the Plan workspace on a sample project and checks three
 * things after each action: the rows shown, the meeting's own records and the undo history. People
 * arrive by a simulated drop, by the picker's callback or by a direct call, and leave or change
 * through the section or its table model. Other tests send invitations, reopen the card and the
 * picker, check where the picker lands on the screen, press keys and restore view state. Beeps,
 * errors and mails are counted by the base fixture, so a refused action shows up as a count.
 * Settings live in a shared store, so tests that set them remove them at the end.
 */
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"

#include "app/mail/emaildelivery.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "kit/defaults.h"
#include "kit/strings.h"
#include "model/vlattachmentitem.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "tests/support/accessibletext.h"
#include "tests/support/fakexdgemail.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/vlparticipantspickerviewcontroller.h"
#include "workspaces/plan/meetingparticipantstablemodel.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingparticipantpropscontroller.h"
#include "workspaces/plan/vlmeetingparticipantscontainerview.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected undo names are looked up by key in the controller's own strings table, so the tests do
// not depend on the wording.
QString participantsText(const QString& key)
{
    return Strings::text(VLMeetingParticipantsViewController::stringsTable, key);
}

// The Plan workspace showing the planned meeting, whose participants are Anna Berg and Ben
// Carter; no undo steps yet.
class ParticipantsTest : public PlanWorkspaceTest
{
protected:
    // The history is emptied last, so a false canUndo() later means that the test's own action
    // recorded nothing. The meeting is chosen through its row, and the assertion confirms that the
    // selection reached the section.
    void SetUp() override
    {
        PlanWorkspaceTest::SetUp();
        meeting = recordNamed(SampleProject::plannedMeeting);
        ASSERT_TRUE(meeting);
        ASSERT_TRUE(selectMeetingRow(SampleProject::plannedMeeting));
        ASSERT_EQ(section().currentMeeting(), meeting);
        undo().removeAllActions();
    }

public:
    // These members are public because the case lambdas below reach them through a plain
    // ParticipantsTest reference, which protected access from a derived test class would not
    // allow.
    VLMeetingParticipantsViewController& section() const { return plan().participantsController(); }
    MeetingParticipantsTableModel& model() const { return section().model(); }
    DVUndoManager& undo() const { return window.document().undoManager(); }

    QStringList names() const
    {
        return rowTexts(section().tableView(), MeetingParticipantsTableModel::Name);
    }
    // Returns the first participant with this last name in the container's order, or null when
    // there is none.
    std::shared_ptr<VLParticipant> person(const QString& lastName)
    {
        for (const auto& [uid, participant] : window.project().participants()) {
            if (participant->lastName() == lastName)
                return participant;
        }
        return nullptr;
    }
    std::shared_ptr<VLDistributionGroup> group(const QString& name)
    {
        for (const auto& [uid, group] : window.project().distributionGroups()) {
            if (group->name() == name)
                return group;
        }
        return nullptr;
    }
    // Drops the records on the section's drop area as the picker's drag carries them.
    void drop(const QString& type, const QList<std::shared_ptr<VLDataObject>>& items)
    {
        // The records travel in the document's currentDraggedItems; the mime data only tells which
        // kind of drag it is. They must therefore be set before the first event is sent.
        window.document().currentDraggedItems() = items;
        QMimeData data;
        data.setData(type, "1");
        VLMeetingParticipantsContainerView& area = section().containerView();
        const QPoint centre = area.rect().center();
        // Qt sends a drag enter ahead of a drop, so the area gets both in that order. sendEvent
        // delivers at once, which keeps the mime data on the stack alive for as long as the
        // handlers run.
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &enter);
        QDropEvent event(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&area, &event);
        // Emptied again so that no later drop can find the records of this one.
        window.document().currentDraggedItems().clear();
    }

    std::shared_ptr<VLMeeting> meeting;
};

TEST_F(ParticipantsTest, DropsAddOnlyNewPeopleOnceAsOneStep)
{
    // The items come from a function because they are looked up at the moment of the drop. The
    // rows are the whole list expected afterwards, not only the newcomers, and the beeps are those
    // of this case alone.
    struct Case
    {
        const char* name;
        QString type;
        std::function<QList<std::shared_ptr<VLDataObject>>(ParticipantsTest&)> items;
        QStringList rows;
        int beeps;
    };
    const QString people = VLParticipant::pasteboardType;
    const QString groups = VLDistributionGroup::pasteboardType;
    const QStringList before = {u"Anna Berg"_s, u"Ben Carter"_s};
    // Expected rows follow the order of last names, not the order of the drop: Fischer, Carter,
    // Diaz dropped on Berg, Carter gives Berg, Carter, Diaz, Fischer, with Carter still there
    // once.
    const Case cases[] = {
        {"only people already in the meeting", people,
         [](ParticipantsTest& t) {
             return QList<std::shared_ptr<VLDataObject>>{t.person(u"Carter"_s)};
         },
         before, 1},
        {"people old and new", people,
         [](ParticipantsTest& t) {
             return QList<std::shared_ptr<VLDataObject>>{
                 t.person(u"Fischer"_s), t.person(u"Carter"_s), t.person(u"Diaz"_s)};
         },
         before + QStringList{u"Clara Diaz"_s, u"Emma Fischer"_s}, 0},
        {"a group", groups,
         [](ParticipantsTest& t) {
             return QList<std::shared_ptr<VLDataObject>>{t.group(SampleProject::coreTeam)};
         },
         before + QStringList{u"Clara Diaz"_s}, 0},
        {"two groups sharing a member", groups,
         [](ParticipantsTest& t) {
             // This group is made on the spot and is not part of the project. Evans and Ghani must
             // each end up in one row although a second group is dropped with it.
             auto crew = std::make_shared<VLDistributionGroup>();
             crew->participants() = {t.person(u"Evans"_s), t.person(u"Ghani"_s)};
             return QList<std::shared_ptr<VLDataObject>>{t.group(SampleProject::suppliers), crew};
         },
         before + QStringList{u"David Evans"_s, u"Farid Ghani"_s}, 0},
        {"records of another kind", people,
         [](ParticipantsTest& t) {
             // The drag is announced as people, so the meeting and the group among the items are
             // passed over and the group is not opened into its members; just Ghani joins.
             return QList<std::shared_ptr<VLDataObject>>{
                 t.meeting, t.group(SampleProject::suppliers), t.person(u"Ghani"_s)};
         },
         before + QStringList{u"Farid Ghani"_s}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across the cases, so each one compares the difference.
        const int beepsBefore = beeps.count();
        drop(c.type, c.items(*this));
        EXPECT_EQ(names(), c.rows);
        EXPECT_EQ(beeps.count() - beepsBefore, c.beeps);
        // A drop that adds nobody must leave no undo step, so there is nothing to take back and
        // the meeting is ready for the next case.
        if (c.beeps) {
            EXPECT_FALSE(undo().canUndo());
            continue;
        }
        EXPECT_EQ(undo().undoActionName(), participantsText(u"UndoParticipantAddition"_s));
        // One undo has to bring back the starting rows and leave the history empty, which proves
        // that the whole drop was a single step. It also resets the meeting for the next case.
        undo().undo();
        EXPECT_EQ(names(), before);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(ParticipantsTest, PickingNoOneBeepsAndPickedPeopleJoin)
{
    // The callback is called directly, with no picker behind it. An empty choice beeps and adds
    // nobody, as the three names after the second call show.
    section().participantsPickerAssignParticipants(nullptr, {});
    EXPECT_EQ(beeps.count(), 1);
    section().participantsPickerAssignParticipants(nullptr, {person(u"Diaz"_s)});
    EXPECT_EQ(names(), (QStringList{u"Anna Berg"_s, u"Ben Carter"_s, u"Clara Diaz"_s}));
    // Diaz sorts after Berg and Carter and so stands at index 2; a newcomer starts out as present.
    EXPECT_EQ(meeting->participants().at(2)->state(), VLMeetingParticipant::Present);
}

// A dropped group joins in the order that adding its members one at a time gives, the same
// name in the group's order, and undo and redo keep that order; the meeting's participants
// are sorted once for the whole drop.
TEST_F(ParticipantsTest, ADroppedGroupJoinsSortedOnceInTheOrderOfSingleAdditions)
{
    // A second Clara Diaz, equal in name but a different record. With two equal names only the
    // records themselves can show whether their order was kept.
    auto namesake = std::make_shared<VLParticipant>();
    namesake->setUid(window.project().nextParticipantId());
    namesake->setFirstName(u"Clara"_s);
    namesake->setLastName(u"Diaz"_s);
    namesake->setProject(&window.project());
    namesake->makeDisplayName();
    window.document().addParticipant(namesake);
    // The namesake's own addition leaves the history here, so the undo calls below concern the
    // meeting alone.
    undo().removeAllActions();
    auto group = std::make_shared<VLDistributionGroup>();
    group->participants() = {person(u"Ghani"_s), person(u"Diaz"_s), namesake, person(u"Fischer"_s),
                             person(u"Evans"_s)};
    // Compares records by address, since the displayed names cannot tell the two Diaz records
    // apart.
    const auto people = [this] {
        QList<const VLParticipant*> joined;
        for (const auto& participant : meeting->participants())
            joined << participant->participant().get();
        return joined;
    };
    const auto shownNames = [](const QList<const VLParticipant*>& joined) {
        QStringList shown;
        for (const VLParticipant* person : joined)
            shown << person->displayName();
        return shown;
    };
    const QList<const VLParticipant*> before = people();
    // Builds the reference order by adding the members one at a time through the document, without
    // the section.
    for (const auto& member : std::as_const(group->participants())) {
        auto participant = std::make_shared<VLMeetingParticipant>();
        participant->setParticipant(member);
        window.document().meetingAddMeetingParticipant(meeting, participant);
    }
    const QList<const VLParticipant*> oneByOne = people();
    // A single undo takes back all five additions, because no event loop ran between them to close
    // the step. The assertion guards this, as the drop below must start from the same
    // participants.
    undo().undo();
    ASSERT_EQ(people(), before);

    // The counter only grows, so the difference counts the sorts of this drop: one for five
    // members, where sorting at each addition would give five.
    const quint64 sortsBefore = meeting->participantSorts();
    drop(VLDistributionGroup::pasteboardType, {group});
    EXPECT_EQ(meeting->participantSorts() - sortsBefore, 1u);
    EXPECT_EQ(people(), oneByOne);
    EXPECT_EQ(names(), shownNames(oneByOne));
    undo().undo();
    EXPECT_EQ(people(), before);
    // Redo must restore the order as well as the people, and the table must follow it.
    undo().redo();
    EXPECT_EQ(people(), oneByOne);
    EXPECT_EQ(names(), shownNames(oneByOne));
}

TEST_F(ParticipantsTest, RemovingRowsSelectsTheRowBeforeTheFirstRemoved)
{
    // Two more people with one last name bring the project to eight participants.
    for (const QString& name : {u"Ivo"_s, u"Jana"_s}) {
        auto extra = std::make_shared<VLParticipant>();
        extra->setUid(window.project().nextParticipantId());
        extra->setFirstName(name);
        extra->setLastName(u"Zeller"_s);
        extra->setProject(&window.project());
        extra->makeDisplayName();
        window.document().addParticipant(extra);
    }
    QList<std::shared_ptr<VLParticipant>> everyone;
    for (const auto& [uid, participant] : window.project().participants())
        everyone << participant;
    // The list includes Anna and Ben, who are in the meeting already. They are not added twice, so
    // the meeting ends with eight rows and not ten.
    ASSERT_TRUE(section().addParticipants(everyone));
    ASSERT_EQ(model().rowCount(), 8);
    const QStringList all = names();

    // Of rows 0 to 7 the rows 0, 1, 3, 4 and 6 remain. The first removed row was 2, so row 1 gets
    // the selection.
    section().removeRows({2, 5, 7});
    EXPECT_EQ(names(), (QStringList{all[0], all[1], all[3], all[4], all[6]}));
    EXPECT_EQ(section().selectedRows(), QList<int>{1});
    EXPECT_EQ(undo().undoActionName(), participantsText(u"UndoParticipantDeletion"_s));

    // No row comes before row 0, so the selection falls on the row that moves up into its place.
    section().removeRows({0});
    EXPECT_EQ(names().first(), all[1]);
    EXPECT_EQ(section().selectedRows(), QList<int>{0});
}

TEST_F(ParticipantsTest, PresenceChangesOnlyRowsThatDiffer)
{
    // Puts a step with a known name on top of the history. If the next call recorded anything, the
    // name on top would change.
    model().setData(model().index(0, MeetingParticipantsTableModel::Notes), u"Brings the plan"_s,
                    Qt::EditRole);
    const QString notesStep = participantsText(u"UndoChangeParticipantNotes"_s);
    ASSERT_EQ(undo().undoActionName(), notesStep);
    // The spies start after the notes edit, so its own redraw is not counted.
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy redraws(&model(), &QAbstractItemModel::dataChanged);

    // Both people are present already: no step, no reset and no redraw.
    section().setStateForParticipantsAtIndexes(VLMeetingParticipant::Present, {0, 1});
    EXPECT_EQ(undo().undoActionName(), notesStep);
    EXPECT_EQ(resets.count() + redraws.count(), 0);

    // Only Ben's state differs now. The one change is announced with a single dataChanged; a reset
    // would rebuild the whole table.
    section().setStateForParticipantsAtIndexes(VLMeetingParticipant::AbsentExcused, {1});
    EXPECT_EQ(undo().undoActionName(), participantsText(u"UndoChangeParticipantState"_s));
    EXPECT_EQ(meeting->participants().at(1)->state(), VLMeetingParticipant::AbsentExcused);
    EXPECT_EQ(model().index(1, MeetingParticipantsTableModel::State).data().toString(),
              meeting->participants().at(1)->localizedStateString());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(redraws.count(), 1);
}

TEST_F(ParticipantsTest, NotesEditedInTheRowAreStoredWhenTheyDifferInAnyLetter)
{
    const auto ben = meeting->participants().at(1);
    // The starting note is written through the document and its step dropped, so that only the
    // edits through the model count.
    window.document().changeMeetingParticipantValueForKey(ben, u"catering"_s, u"notes"_s);
    undo().removeAllActions();
    const QModelIndex notes = model().index(1, MeetingParticipantsTableModel::Notes);

    // Committing an unchanged text is no edit and must record nothing.
    model().setData(notes, u"catering"_s, Qt::EditRole);
    EXPECT_FALSE(undo().canUndo());
    // Differs from the stored note only in the case of its first letter, which is enough to be
    // written.
    model().setData(notes, u"Catering"_s, Qt::EditRole);
    EXPECT_EQ(ben->notes(), u"Catering");
    EXPECT_EQ(undo().undoActionName(), participantsText(u"UndoChangeParticipantNotes"_s));
}

TEST_F(ParticipantsTest, InvitationToChosenRowsGoesThroughTheSheetOrStraightOn)
{
    // Emma Fischer and David Evans have no e-mail address.
    section().addParticipants({person(u"Fischer"_s), person(u"Evans"_s)});
    undo().removeAllActions();
    // Sorted by last name the rows are Berg, Carter, Evans, Fischer, so the two newcomers are rows
    // 2 and 3.
    const QList<int> withoutAddress = {2, 3};
    ASSERT_FALSE(meeting->lastInvitation());

    // With this delivery the message goes to the app's own sheet. The meeting has no invitation
    // yet, so sending makes one first and attaches its file; the recipients stay empty because
    // neither person has an address.
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::Smtp));
    section().sendInvitationsForParticipantsAtIndexes(withoutAddress);
    ASSERT_TRUE(meeting->lastInvitation());
    EXPECT_EQ(mail.sheetShown, 1);
    EXPECT_TRUE(mail.sheetRecipients.isEmpty());
    EXPECT_EQ(mail.sheetPdf, meeting->lastInvitation()->filePath());
    ASSERT_TRUE(undo().canUndo());
    // Making the invitation was undoable. Taking it back lets the second delivery start from a
    // meeting without one too.
    undo().undo();
    EXPECT_FALSE(meeting->lastInvitation());

    FakeXdgEmail xdgEmail;
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::ComposeService));
    section().sendInvitationsForParticipantsAtIndexes(withoutAddress);
    const QStringList arguments = xdgEmail.arguments();
    ASSERT_FALSE(arguments.isEmpty());
    EXPECT_FALSE(arguments.join(u' ').contains(u'@')) << arguments.join(u' ').toStdString();
    EXPECT_EQ(mail.sheetShown, 1);
    Defaults::shared().removeValue(emaildelivery::settingKey);
}

TEST_F(ParticipantsTest, AMissingInvitationFileSendsNothing)
{
    const auto invited = recordNamed(SampleProject::invitedMeeting);
    ASSERT_TRUE(invited && invited->lastInvitation());
    plan().meetingsTable().clearSelection();
    section().setCurrentMeeting(invited);
    // The record of the invitation stays while its file is gone, so the section still has a last
    // invitation to send.
    ASSERT_TRUE(QFile::remove(invited->lastInvitation()->filePath()));
    Defaults::shared().setValue(emaildelivery::settingKey, int(emaildelivery::Smtp));

    // David Evans has no e-mail address, so the sheet would show the invitation.
    section().sendInvitationsForParticipantsAtIndexes({2});
    // The failure is reported by one beep and one error, and the sheet never opens.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(errors.errors().size(), 1);
    EXPECT_EQ(mail.sheetShown, 0);
    Defaults::shared().removeValue(emaildelivery::settingKey);
}

TEST_F(ParticipantsTest, ASortOrderChangeReloadsOnlyWhileAMeetingShows)
{
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    // A changed sort order affects the rows shown, so the model resets exactly once.
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 1);
    EXPECT_EQ(resets.count(), 1);

    section().setCurrentMeeting(nullptr);
    // Leaving the meeting may reset the model by itself; clearing the spy keeps that out of the
    // count.
    resets.clear();
    // The value really changes, from 1 to 0, so the missing reset is due to no meeting being
    // shown.
    Defaults::shared().setValue(VLParticipant::sortOrderDefaultsKey, 0);
    EXPECT_EQ(resets.count(), 0);
    Defaults::shared().removeValue(VLParticipant::sortOrderDefaultsKey);
}

TEST_F(ParticipantsTest, AnotherMeetingClosesTheCardAndThePicker)
{
    section().selectRows({0});
    section().onEditParticipant();
    ASSERT_TRUE(PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>());
    // Adding closes the card that was open for row 0 before the picker is checked.
    section().onAddParticipant();
    EXPECT_FALSE(PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>());
    ASSERT_TRUE(VLParticipantsPickerViewController::sharedController());

    section().selectRows({1});
    section().onEditParticipant();
    // The card belongs to a participant of the meeting being left, so it must not outlive the
    // change; no picker may remain either.
    section().setCurrentMeeting(recordNamed(SampleProject::invitedMeeting));
    EXPECT_FALSE(PlanRowEditorPopover::sharedController<VLMeetingParticipantPropsController>());
    EXPECT_FALSE(VLParticipantsPickerViewController::sharedController());
}

// The table's container reaches far past the screen's edge with wide columns; the picker still
// opens beside the add button, inside the screen.
TEST_F(ParticipantsTest, ThePickerOpensBesideTheAddButtonInsideTheScreen)
{
    showActiveWindow();
    QToolButton& add = section().addButton();
    const QRect screen = add.screen()->availableGeometry();
    section().tableView().setColumnWidth(MeetingParticipantsTableModel::Notes, 2 * screen.width());
    QTest::mouseClick(&add, Qt::LeftButton);
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_TRUE(picker && picker->popoverVisible());
    // Both rectangles are in global coordinates, which is what the popover's frame geometry uses.
    const QRect button(add.mapToGlobal(QPoint(0, 0)), add.size());
    const QRect shown = picker->popover().popoverWindow()->frameGeometry();
    EXPECT_TRUE(screen.contains(shown));
    // Its arrow's depth away, at most.
    EXPECT_GE(shown.left(), button.right() - 1);
    // With a button whose right edge is at x 500, the picker's left edge may lie from 499 to 516.
    EXPECT_LE(shown.left(), button.right() + 16);
    picker->hidePopover();
}

// With the window partly beyond the screen's right edge the picker, fitted into the screen,
// covered the add button it was opened from: it opens on its left, where it fits.
TEST_F(ParticipantsTest, ThePickerOpensLeftOfAnAddButtonNearTheScreensRightEdge)
{
    showActiveWindow();
    QToolButton& add = section().addButton();
    const QRect screen = add.screen()->availableGeometry();
    QWidget& shownWindow = window.window();
    const int buttonRight = add.mapToGlobal(QPoint(add.width(), 0)).x();
    // Shifts the window so that the button ends about 40 pixels before the screen's edge. With the
    // edge at 1919 and the button ending at 1000 the window moves by 879, which puts the button's
    // end at 1879.
    shownWindow.move(shownWindow.pos() + QPoint(screen.right() - 40 - buttonRight, 0));
    // Lets the move take effect before the button's position is read again.
    QApplication::processEvents();
    const QRect button(add.mapToGlobal(QPoint(0, 0)), add.size());
    // Confirms that the window really went there, since a platform may place it differently: the
    // button must end inside the last 60 pixels of the screen.
    ASSERT_LT(button.right(), screen.right());
    ASSERT_GT(button.right(), screen.right() - 60);

    QTest::mouseClick(&add, Qt::LeftButton);
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_TRUE(picker && picker->popoverVisible());
    const QRect shown = picker->popover().popoverWindow()->frameGeometry();
    EXPECT_TRUE(screen.contains(shown));
    EXPECT_FALSE(shown.intersects(button));
    // Not overlapping would also allow a place above or below; this asks for the left side.
    EXPECT_LE(shown.right(), button.left());
    picker->hidePopover();
}

TEST_F(ParticipantsTest, AltReturnAddsReturnAndF2OpenTheCardF2OnNotesEditsThem)
{
    RWDeleteKeyEnabledTableView& table = section().tableView();
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_Return, Qt::AltModifier);
    VLParticipantsPickerViewController* picker =
        VLParticipantsPickerViewController::sharedController();
    ASSERT_TRUE(picker) << "Alt-Return adds, as the add button does";
    // Hidden so that the table can take the keyboard again for the next keys.
    picker->hidePopover();

    using Card = VLMeetingParticipantPropsController;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        // Sets the current cell along with the row's selection. The column matters, because F2
        // behaves differently on the notes.
        table.selectionModel()->setCurrentIndex(
            model().index(1, MeetingParticipantsTableModel::Name),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        table.setFocus();
        QTest::keyClick(&table, key);
        Card* card = PlanRowEditorPopover::sharedController<Card>();
        ASSERT_TRUE(card) << (key == Qt::Key_Return ? "Return" : "F2");
        EXPECT_EQ(card->selectedIndex(), 1);
        // Closes the card after each key, so the next key has to open one itself.
        card->hidePopover();
    }

    table.selectionModel()->setCurrentIndex(model().index(0, MeetingParticipantsTableModel::Notes),
                                            QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
    table.setFocus();
    QTest::keyClick(&table, Qt::Key_F2);
    // Qt's item views make a cell editor a child of the viewport, so focus inside it means the
    // cell is being edited; the card must stay closed.
    QWidget* editing = QApplication::focusWidget();
    EXPECT_TRUE(editing && table.viewport()->isAncestorOf(editing)) << "the notes editor";
    EXPECT_FALSE(PlanRowEditorPopover::sharedController<Card>());
}

TEST_F(ParticipantsTest, ViewStateKeepsSelectionAndColumnWidths)
{
    section().selectRows({1});
    section().tableView().setColumnWidth(MeetingParticipantsTableModel::Name, 222);
    const QVariantMap state = section().viewState();
    // Moves selection and width away from the saved values, so that finding them again proves they
    // were restored.
    section().selectRows({0});
    section().tableView().setColumnWidth(MeetingParticipantsTableModel::Name, 100);

    section().setViewState(state);
    EXPECT_EQ(section().selectedRows(), QList<int>{1});
    EXPECT_EQ(section().tableView().columnWidth(MeetingParticipantsTableModel::Name), 222);
    // The key is spelled out because saved view states are read back by it; renaming it would lose
    // stored widths.
    EXPECT_TRUE(state.contains(u"VLMeetingParticipantsColumnWidthVLParticipantName"_s));
}

} // namespace
