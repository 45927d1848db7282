/*
 * Drives the Plan workspace through its real widgets and checks what the lists, the section
 * panels, the view state and the view configuration report back. A test selects a row, triggers a
 * filter item, types or clicks, then compares row texts and the current meeting or template with
 * what it expects. The properties panel is read alongside the plan, because both must point at the
 * same record or at none. Changes made through the document are expected to reach the lists by
 * themselves, while dates set directly on records need reloadMeetings() first. The section tests
 * must choose a meeting before they touch a footer button, an editor or a drag.
 */
#include "workspaces/plan/vlplancontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/rwfilterfield.h"
#include "controls/rwfooterview.h"
#include "controls/vlpopover.h"
#include "controls/vltablecellview.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingtype.h"
#include "model/vlviewconfig.h"
#include "tests/support/accessibletext.h"
#include "tests/support/menupicker.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/attachmentstablemodel.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/tablerows.h"
#include "workspaces/plan/agendatablemodel.h"
#include "workspaces/plan/meetingparticipantstablemodel.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/objectivestablemodel.h"
#include "workspaces/plan/planroweditorpopover.h"
#include "workspaces/plan/vlmeetingagendaitempropscontroller.h"
#include "workspaces/plan/vlmeetingagendaviewcontroller.h"
#include "workspaces/plan/vlmeetingattachmentsviewcontroller.h"
#include "workspaces/plan/vlmeetingobjectivepropscontroller.h"
#include "workspaces/plan/vlmeetingobjectivesviewcontroller.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

using PlanTest = PlanWorkspaceTest;

// Looks the text up in the controller's own string table, so the tests compare by key and hold
// whatever wording the table gives.
QString planText(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

// The filter menu's item with the tag; null when none has it.
QAction* filterItem(const VLPlanController& plan, int tag)
{
    const QList<QAction*> items = plan.meetingsFilterMenu().actions();
    for (QAction* item : items) {
        // An action without data yields 0 from toInt(), and 0 is also the tag of the first state
        // class, so an item must be checkable before its tag counts.
        if (item->isCheckable() && item->data().toInt() == tag)
            return item;
    }
    return nullptr;
}

// Titles come in menu order, which lets the tests compare the whole list, or take its last entry,
// without sorting.
QStringList checkedFilterItems(const VLPlanController& plan)
{
    QStringList titles;
    const QList<QAction*> items = plan.meetingsFilterMenu().actions();
    for (QAction* item : items) {
        if (item->isChecked())
            titles << item->text();
    }
    return titles;
}

// The section's footer button showing the text.
QToolButton* footerButton(const PlanTableSection& section, const QString& text)
{
    // The search goes through nested children too, and the text must match exactly. When two
    // buttons show the same text the first one found is returned.
    const QList<QToolButton*> buttons = section.footerView().findChildren<QToolButton*>();
    for (QToolButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Presses and then releases the left button at the point of the widget, scrolled into the
// Plan's view first, as a person clicks it.
void clickAt(QWidget& widget, const QPoint& point)
{
    // Only the nearest QScrollArea above the widget is scrolled. A table view derives from
    // QAbstractScrollArea but not from QScrollArea, so the cast passes over the table that owns a
    // clicked viewport and goes on to the area around it. A widget outside such an area is clicked
    // where it is.
    for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (auto* scrollArea = qobject_cast<QScrollArea*>(up)) {
            scrollArea->ensureWidgetVisible(&widget);
            break;
        }
    }
    QTest::mousePress(&widget, Qt::LeftButton, {}, point);
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, point);
}

void clickRow(PlanTableSection& section, int row)
{
    RWDeleteKeyEnabledTableView& table = section.tableView();
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the table. The point stays right when the surrounding area scrolls, since it is relative to
    // the viewport. The cell in column 1 is the one hit.
    clickAt(*table.viewport(), table.visualRect(table.model()->index(row, 1)).center());
}

TEST_F(PlanTest, ListsTheActiveMeetingsByStartAndTheTemplatesByName)
{
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, SampleProject::invitedMeeting,
                           SampleProject::plannedMeeting}));
    EXPECT_EQ(rowTexts(plan().templatesTable()),
              (QStringList{u"Project Kick-off"_s, u"Project Planning Workshop"_s}));
    // The second text of a row is the meeting's start, formatted by the document's own long date
    // formatter. Using the same formatter here keeps the expectation independent of the locale.
    const QModelIndex first = plan().meetingsTable().model()->index(0, 0);
    EXPECT_EQ(first.data(VLTableCellView::Text2Role).toString(),
              window.document().longDateFormatter().stringFromDate(
                  recordNamed(SampleProject::minutedMeeting)->start()));
    EXPECT_EQ(plan().projectNameLabel().text(), u"Harbour Festival"_s);
}

// Walks one window through the possible selections in turn: one meeting, one template, several
// rows of either list, nothing, and at last an empty list. Each step starts from the state the
// previous one left, so their order matters.
TEST_F(PlanTest, TheSelectionDecidesWhatTheSectionsShow)
{
    auto& meetings = plan().meetingsTable();
    auto& templates = plan().templatesTable();
    auto& status = plan().statusLabel();
    EXPECT_EQ(status.text(), planText(u"NoSelection"_s));

    meetings.selectRow(1);
    EXPECT_EQ(plan().currentMeeting(), recordNamed(SampleProject::invitedMeeting));
    EXPECT_EQ(plan().propsController().currentMeeting(), plan().currentMeeting());
    EXPECT_TRUE(plan().scrollView().isVisible());
    EXPECT_FALSE(status.isVisible());
    EXPECT_NE(QApplication::focusWidget(), &plan().propsController().fields().nameField())
        << "choosing a meeting leaves the keys to the document";
    EXPECT_TRUE(window.controller().enablePrintMeetingInvitation());
    EXPECT_TRUE(window.controller().enableSendMeetingInvitation());

    // Choosing a template must drop the current meeting, because one set of sections serves both
    // lists. The properties panel then returns the template from currentMeeting(), while the plan
    // itself keeps the two apart.
    templates.selectRow(0);
    EXPECT_EQ(plan().currentMeeting(), nullptr);
    EXPECT_EQ(plan().currentTemplate(), recordNamed(u"Project Kick-off"_s));
    EXPECT_EQ(plan().propsController().currentMeeting(), plan().currentTemplate());
    EXPECT_FALSE(window.controller().enablePrintMeetingInvitation()) << "a template has none";
    EXPECT_FALSE(window.controller().enableSendMeetingInvitation());

    struct Case
    {
        RWDeleteKeyEnabledTableView& table;
        QList<int> rows;
        QString status;
    };
    // Each list has its own message for several rows, and the two keys differ only by a space.
    // They are looked up literally, so they can't be merged here without changing what is
    // compared.
    const Case cases[] = {
        {meetings, {0, 2}, u"MultipleSelection"_s},
        {templates, {0, 1}, u"Multiple Selection"_s},
    };
    for (const Case& c : cases) {
        QItemSelection selection;
        for (int row : c.rows)
            selection.select(c.table.model()->index(row, 0), c.table.model()->index(row, 0));
        // The ranges are gathered first and applied in one call, so the selection goes straight to
        // its final rows. Rows 0 and 2 need separate ranges, as one range would take in row 1.
        c.table.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(plan().currentMeeting(), nullptr) << c.status.toStdString();
        EXPECT_EQ(plan().currentTemplate(), nullptr) << c.status.toStdString();
        EXPECT_EQ(plan().propsController().currentMeeting(), nullptr);
        EXPECT_TRUE(status.isVisible());
        EXPECT_FALSE(plan().scrollView().isVisible());
        EXPECT_EQ(status.text(), planText(c.status));
    }

    // A single row is chosen before the selection is cleared, so the message for no selection is
    // reached from a shown meeting and not from the multiple selection left by the loop.
    meetings.selectRow(0);
    meetings.clearSelection();
    EXPECT_EQ(status.text(), planText(u"NoSelection"_s));

    {
        const VLChangeBatch removal(window.document(), u"Remove"_s);
        for (const auto& record : window.project().meetingsActive())
            window.document().removeMeeting(record);
    }
    // The inner block has ended the batch by now, so the reload sees the finished removal. An
    // empty list has its own message, distinct from a list in which nothing is chosen.
    plan().reloadMeetings();
    EXPECT_EQ(status.text(), planText(u"NoEntries"_s));
}

TEST_F(PlanTest, AMeetingMovedByItsNameOrStartStaysSelected)
{
    // Both records are fetched once and held, since recordNamed() finds them by name and the
    // review is renamed further down.
    const auto review = recordNamed(SampleProject::invitedMeeting);
    const auto planning = recordNamed(SampleProject::plannedMeeting);
    window.document().changeMeetingValueForKey(review, planning->start(), u"start"_s);
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, SampleProject::plannedMeeting,
                           SampleProject::invitedMeeting}))
        << "the same start orders by name";

    // The review stands last, at row 2. Its new name sorts before the planned meeting's, and as
    // both have the same start it moves up to row 1, where the selection must follow.
    plan().meetingsTable().selectRow(2);
    window.document().changeMeetingValueForKey(review, u"Annual Review"_s, u"name"_s);
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, u"Annual Review"_s,
                           SampleProject::plannedMeeting}));
    EXPECT_EQ(plan().meetingsTable().selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(plan().currentMeeting(), review);

    const auto kickoff = recordNamed(SampleProject::minutedMeeting);
    // One day after the other two, the minuted meeting goes from row 0 to the end. The review
    // thereby slides from row 1 to row 0 without being changed itself, which is the case a
    // selection kept by row number would get wrong.
    window.document().changeMeetingValueForKey(kickoff, planning->start().addDays(1), u"start"_s);
    EXPECT_EQ(rowTexts(plan().meetingsTable()).last(), SampleProject::minutedMeeting);
    EXPECT_EQ(plan().meetingsTable().selectionModel()->selectedRows().value(0).row(), 0)
        << "the selection follows its record, not its row";
    EXPECT_EQ(plan().currentMeeting(), review);
}

TEST_F(PlanTest, AnUndoneAdditionLeavesTheList)
{
    auto meeting = std::make_shared<VLMeeting>();
    meeting->setUid(window.project().nextMeetingId());
    meeting->setState(VLMeeting::Active);
    meeting->setName(u"Walkthrough"_s);
    // A day after the last sample meeting puts the new one at the end, behind the three others, so
    // it can be chosen below as row 3.
    meeting->setStart(recordNamed(SampleProject::plannedMeeting)->start().addDays(1));
    {
        // The batch lives only for this block, so the addition is complete before the list is read
        // and is undone as one step later. With posted notifications the list is expected to
        // follow without a reload.
        const VLChangeBatch addition(window.document(), u"Add"_s,
                                     VLChangeBatch::Notifications::Posted);
        window.document().addMeeting(meeting);
    }
    EXPECT_EQ(rowTexts(plan().meetingsTable()).last(), u"Walkthrough"_s);
    plan().meetingsTable().selectRow(3);
    ASSERT_EQ(plan().currentMeeting(), meeting);

    window.document().undoManager().undo();
    EXPECT_FALSE(rowTexts(plan().meetingsTable()).contains(u"Walkthrough"_s));
    // The local pointer still keeps the meeting alive after the undo, so a null here means the
    // plan has let go of the record and not merely that the record was destroyed.
    EXPECT_EQ(plan().currentMeeting(), nullptr);
    EXPECT_EQ(plan().propsController().currentMeeting(), nullptr);
}

// The planned meeting has no dates, the invited one an invitation date and the minuted one
// both: a meeting shows while any class it is in is switched on.
TEST_F(PlanTest, TheStateClassesShowAMeetingWhileAnyOfItsClassesIsOn)
{
    const auto minuted = recordNamed(SampleProject::minutedMeeting);
    const auto invited = recordNamed(SampleProject::invitedMeeting);
    const auto planned = recordNamed(SampleProject::plannedMeeting);
    // Which day it is doesn't matter: the classes depend on whether a date is set, so one valid
    // date serves for both fields and an empty QDateTime takes a meeting out of a class.
    const QDateTime day = planned->start();
    minuted->setInvitationDate(day);
    minuted->setMinutedDate(day);
    invited->setInvitationDate(day);
    invited->setMinutedDate({});
    planned->setInvitationDate({});
    planned->setMinutedDate({});
    // The dates were set on the records directly, not through the document, so the list has to be
    // told to sort the meetings into classes again.
    plan().reloadMeetings();

    struct Case
    {
        bool planned, invited, minuted;
        QStringList shown;
    };
    const QString p = SampleProject::plannedMeeting;
    const QString i = SampleProject::invitedMeeting;
    const QString m = SampleProject::minutedMeeting;
    // The minuted meeting has both dates and so belongs to two classes: with only the invited
    // class on, it shows beside the invited meeting, and with only the minuted class on it shows
    // alone. Planned and minuted together leave out just the invited one.
    const Case cases[] = {
        {true, true, true, {m, i, p}}, {true, false, false, {p}}, {false, true, false, {m, i}},
        {false, false, true, {m}},     {false, false, false, {}}, {true, false, true, {m, p}},
    };
    for (const Case& c : cases) {
        // The tag is used as the index, so the order must be planned, invited, minuted, and the
        // three tags must run on from 0.
        const bool wanted[] = {c.planned, c.invited, c.minuted};
        for (int tag = VLPlanController::ShowPlanned; tag <= VLPlanController::ShowMinuted; ++tag) {
            QAction* item = filterItem(plan(), tag);
            ASSERT_NE(item, nullptr);
            // Triggering toggles, and the menu keeps its state from one case to the next, so only
            // an item that differs is clicked. From the first case to the second that means
            // invited and minuted, but not planned.
            if (item->isChecked() != wanted[tag])
                item->trigger();
            EXPECT_EQ(item->isChecked(), wanted[tag]) << "a click turns its own class only";
        }
        EXPECT_EQ(rowTexts(plan().meetingsTable()), c.shown) << c.planned << c.invited << c.minuted;
    }
}

// The meeting type chosen is forgotten when the workspace is left; the classes come back from
// the view state.
TEST_F(PlanTest, TheTypeFilterStartsAtAllTypesEachTimeTheClassesComeBack)
{
    const auto invited = recordNamed(SampleProject::invitedMeeting);
    const QList<std::shared_ptr<VLMeetingType>>& types = window.project().meetingTypes();
    const qsizetype position = types.indexOf(invited->meetingType());
    // A type that isn't found gives -1, which would make a tag one below the first type's and
    // could pick some other item.
    ASSERT_GE(position, 0);
    QAction* typeItem = filterItem(plan(), VLPlanController::firstMeetingTypeTag + int(position));
    ASSERT_NE(typeItem, nullptr);
    typeItem->trigger();
    // Choosing a type unchecks the item for all types but leaves the three state classes on, since
    // the two filters work side by side.
    EXPECT_EQ(checkedFilterItems(plan()),
              (QStringList{planText(u"MeetingPlanned"_s), planText(u"MeetingsInvited"_s),
                           planText(u"MeetingsMinuted"_s), invited->meetingType()->name()}));
    EXPECT_EQ(plan().currentMeetingTypeUid(), invited->meetingType()->uid());
    EXPECT_EQ(rowTexts(plan().meetingsTable()), QStringList{SampleProject::invitedMeeting});
    // One class is switched off while the type filter is on, so that coming back can show the
    // difference: the class must stay off and the type must be gone.
    filterItem(plan(), VLPlanController::ShowMinuted)->trigger();

    // Going to another workspace and back makes Plan save and apply its view state again. The type
    // isn't restored by that, so the uid ends up without a value.
    window.showWorkspace(2);
    window.showWorkspace(1);
    EXPECT_EQ(plan().currentMeetingTypeUid(), std::nullopt);
    EXPECT_EQ(checkedFilterItems(plan()),
              (QStringList{planText(u"MeetingPlanned"_s), planText(u"MeetingsInvited"_s),
                           planText(u"MeetingTypesAll"_s)}))
        << "minuted stays off, all types on again";
    EXPECT_TRUE(rowTexts(plan().meetingsTable()).contains(SampleProject::plannedMeeting))
        << "every type again";

    // Goes back to all types by the menu this time, to show that the item undoes a chosen type
    // without leaving the workspace.
    filterItem(plan(), VLPlanController::firstMeetingTypeTag + int(position))->trigger();
    filterItem(plan(), VLPlanController::AllMeetingTypes)->trigger();
    EXPECT_EQ(plan().currentMeetingTypeUid(), std::nullopt);
    EXPECT_EQ(checkedFilterItems(plan()).last(), planText(u"MeetingTypesAll"_s));
}

TEST_F(PlanTest, ASearchHidingTheCurrentMeetingClearsItButKeepsATemplate)
{
    const auto current = recordNamed(SampleProject::invitedMeeting);
    window.document().changeMeetingValueForKey(current, u"Revisión del año"_s, u"name"_s);
    // Taken after the renaming and before any search, so that positions in this list are the row
    // numbers of the unfiltered table.
    const QStringList all = rowTexts(plan().meetingsTable());

    struct Case
    {
        QString search;
        QStringList shown;
        bool keepsCurrent;
    };
    // The search ignores case and accents, so REVISION finds Revisión, and it matches inside a
    // name, as "del AÑO" does. Blanks alone count as no search. The last text would match as a
    // pattern but must be taken literally, and so finds nothing.
    const Case cases[] = {
        {u"REVISION"_s, {u"Revisión del año"_s}, true},
        {u"del AÑO"_s, {u"Revisión del año"_s}, true},
        {u" \t "_s, all, true},
        {SampleProject::plannedMeeting.toUpper(), {SampleProject::plannedMeeting}, false},
        {u"[a-z]*"_s, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search.toStdString());
        // The search is emptied first because the row number taken from the full list is only
        // right while each meeting shows. It also brings the current meeting back after a case
        // that hid it.
        plan().setCurrentMeetingSearchString({});
        plan().meetingsTable().selectRow(int(all.indexOf(current->name())));
        ASSERT_EQ(plan().currentMeeting(), current);
        plan().setCurrentMeetingSearchString(c.search);
        EXPECT_EQ(rowTexts(plan().meetingsTable()), c.shown) << c.search.toStdString();
        EXPECT_EQ(plan().currentMeeting() == current, c.keepsCurrent) << c.search.toStdString();
        if (!c.keepsCurrent) {
            EXPECT_EQ(plan().propsController().currentMeeting(), nullptr);
            // Two different messages are possible once the meeting is cleared: one for a list with
            // other rows left to choose from, one for a list the search has emptied.
            EXPECT_EQ(plan().statusLabel().text(),
                      planText(c.shown.isEmpty() ? u"NoEntries"_s : u"NoSelection"_s));
        }
    }

    // The field's typing reaches the list.
    plan().setCurrentMeetingSearchString({});
    plan().templatesTable().selectRow(0);
    const auto shownTemplate = plan().currentTemplate();
    ASSERT_NE(shownTemplate, nullptr);
    RWFilterField& field = plan().templatesFilterField();
    field.setFocus();
    QTest::keyClicks(&field, u"no such template"_s);
    // Typing leaves a timer to report the text later. Stopping it and emitting the signal by hand
    // filters at once, without a wait and without a second report afterwards.
    field.typingTimer()->stop();
    emit field.filterAction(&field);
    EXPECT_TRUE(rowTexts(plan().templatesTable()).isEmpty());
    EXPECT_EQ(plan().currentTemplate(), shownTemplate) << "a hidden template stays current";
    EXPECT_EQ(plan().propsController().currentMeeting(), shownTemplate);
}

TEST_F(PlanTest, AViewStateIsAppliedAsFarAsItFits)
{
    // Sets up a state worth saving, with the second template chosen and the planned class off. The
    // selection is stored as row numbers, hence the expected list holding 1.
    plan().templatesTable().selectRow(1);
    filterItem(plan(), VLPlanController::ShowPlanned)->trigger();
    QVariantMap state = plan().viewState();
    EXPECT_EQ(state.value(VLPlanController::showPlannedKey), QVariant(false));
    EXPECT_EQ(state.value(VLPlanController::templateSelectionKey).value<QList<qint64>>(),
              QList<qint64>{1});
    EXPECT_TRUE(state.contains(u"PlanAgendaContentheight"_s)) << "the sections' keys too";
    // Switched on again, so that applying the saved state has a visible change to make.
    filterItem(plan(), VLPlanController::ShowPlanned)->trigger();

    state.remove(VLPlanController::meetingContainerHeightKey);
    state.insert(VLPlanController::showInvitedKey, u"no"_s);
    state.insert(VLPlanController::leftContainerWidthKey, u"wide"_s);
    // Row 1 exists, 7 is past the end and -2 is negative. The two impossible rows must be dropped
    // without spoiling the valid one.
    state.insert(VLPlanController::meetingSelectionKey,
                 QVariant::fromValue(QList<qint64>{1, 7, -2}));
    // Without this the template would still be selected from before, and its selection after
    // setViewState() would prove nothing.
    plan().templatesTable().clearSelection();
    plan().setViewState(state);
    const QList<int> sizes = plan().tablesSplitter().sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The two halves may differ by the handle's width and one pixel, because the available height
    // needn't divide evenly.
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), plan().tablesSplitter().handleWidth() + 1)
        << "no height puts the divider at half";
    EXPECT_FALSE(filterItem(plan(), VLPlanController::ShowPlanned)->isChecked());
    EXPECT_TRUE(filterItem(plan(), VLPlanController::ShowInvited)->isChecked())
        << "a value of another kind changes nothing";
    EXPECT_EQ(tablerows::selectedRows(plan().meetingsTable()), QList<int>{1})
        << "rows that exist only";
    // Both lists now have a selected row, yet only one record can be current. As the templates
    // come last, the template wins and the meeting is null despite its selected row.
    EXPECT_EQ(tablerows::selectedRows(plan().templatesTable()), QList<int>{1});
    EXPECT_EQ(plan().currentTemplate(), recordNamed(rowTexts(plan().templatesTable()).at(1)))
        << "the templates' selection is applied last";
    EXPECT_EQ(plan().currentMeeting(), nullptr);
}

// The divider stays where the view state put it, however often it is applied: each showing of
// Plan applies the last one.
TEST_F(PlanTest, TheListsDividerStaysWhereItsViewStatePutsIt)
{
    QVariantMap state = plan().viewState();
    state.insert(VLPlanController::meetingContainerHeightKey, 250.0);
    for (int shown = 0; shown < 3; ++shown) {
        plan().setViewState(state);
        // The container is one pixel higher than the stored value, so 250 gives 251. Saving must
        // take that pixel off again: as the state is read back on each pass, a slip of one would
        // grow to 252 and then 253.
        EXPECT_EQ(plan().meetingTableContainerView().height(), 251) << shown;
        state = plan().viewState();
    }
}

TEST_F(PlanTest, AnInactivePlanWritesItsLastViewStateIntoTheConfiguration)
{
    VLViewConfigPlan& config = plan().viewConfig();
    config.setLeftPanelWidth(111);
    config.setMeetingsPanelHeight(222);
    config.setAgendaExpanded(true);
    // With an empty last view state there is nothing to write, so the numbers set just above must
    // survive the update.
    plan().setLastViewState({});
    plan().updateDisplayConfigIsActiveView(false);
    EXPECT_EQ(config.leftPanelWidth(), 111) << "nothing without a view state";
    EXPECT_EQ(config.meetingsPanelHeight(), 222);

    // Widths and heights are cut to whole numbers, not rounded: 240.7 becomes 240 and 300.2
    // becomes 300. They may arrive as float or double. For a section only the sign of its height
    // matters, so 0 means closed while 80 and 120 mean open.
    plan().setLastViewState({{VLPlanController::leftContainerWidthKey, 240.7f},
                             {VLPlanController::meetingContainerHeightKey, 300.2},
                             {u"PlanAgendaContentheight"_s, 0.0},
                             {u"PlanObjectivesContentheight"_s, 80.0},
                             {u"PlanParticipantsContentheight"_s, 120.0}});
    plan().updateDisplayConfigIsActiveView(false);
    EXPECT_EQ(config.leftPanelWidth(), 240);
    EXPECT_EQ(config.meetingsPanelHeight(), 300);
    EXPECT_FALSE(config.agendaExpanded());
    EXPECT_TRUE(config.objectivesExpanded());
    EXPECT_TRUE(config.participantsExpanded());
    EXPECT_FALSE(config.meetingPropsExpanded()) << "a missing key is a closed section";

    // For the active view the values come from the widgets on screen and not from the last view
    // state. The height is again one less than the container's, matching what the view state
    // stores.
    plan().updateDisplayConfigIsActiveView(true);
    EXPECT_EQ(config.meetingsPanelHeight(), plan().meetingTableContainerView().height() - 1);
    EXPECT_EQ(config.agendaExpanded(), plan().agendaController().isPanelExpanded());

    // Each section's flag opens or closes its panel and is written back from it.
    struct Section
    {
        const char* name;
        PlanSection& section;
        bool (VLViewConfigPlan::*expanded)() const;
        void (VLViewConfigPlan::*setExpanded)(bool);
    };
    // Getter and setter are held as member pointers, so one loop can cover the five sections. Each
    // entry must pair a section with its own flag, or the loop would check one panel against
    // another's setting.
    const Section sections[] = {
        {"properties", plan().propsController(), &VLViewConfigPlan::meetingPropsExpanded,
         &VLViewConfigPlan::setMeetingPropsExpanded},
        {"participants", plan().participantsController(), &VLViewConfigPlan::participantsExpanded,
         &VLViewConfigPlan::setParticipantsExpanded},
        {"objectives", plan().objectivesController(), &VLViewConfigPlan::objectivesExpanded,
         &VLViewConfigPlan::setObjectivesExpanded},
        {"agenda", plan().agendaController(), &VLViewConfigPlan::agendaExpanded,
         &VLViewConfigPlan::setAgendaExpanded},
        {"attachments", plan().attachmentsController(), &VLViewConfigPlan::attachmentsExpanded,
         &VLViewConfigPlan::setAttachmentsExpanded},
    };
    for (const Section& s : sections) {
        SCOPED_TRACE(s.name);
        for (const bool expanded : {false, true}) {
            (config.*s.setExpanded)(expanded);
            // Carries the flag from the configuration to the panel. Closed is tried before open,
            // so the second pass has to change the panel again.
            plan().displayConfigDidChange();
            EXPECT_EQ(s.section.isPanelExpanded(), expanded);
            (config.*s.setExpanded)(!expanded);
            // The flag has just been turned to the opposite of what the panel shows, so only a
            // real write-back can make it right. For the closed pass: flag false closes the panel,
            // flag set to true, update puts it back to false.
            plan().updateDisplayConfigIsActiveView(true);
            EXPECT_EQ((config.*s.expanded)(), expanded);
        }
    }
}

TEST_F(PlanTest, FooterButtonsActOnTheRowClickedInTheirTable)
{
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    auto& agenda = plan().agendaController();
    const auto titles = [](const PlanTableSection& section, int column) {
        return rowTexts(section.tableView(), column);
    };
    const QStringList agendaBefore = titles(agenda, AgendaTableModel::Title);
    ASSERT_EQ(agendaBefore.size(), 3);
    struct Case
    {
        PlanTableSection& section;
        QString button;
        int column;
        int row;
        QStringList expected;
    };
    // The cases build on each other, and the expectations are worked out before the first click.
    // With agenda titles A, B, C, moving row 0 down gives B, A, C, moving row 2 up gives B, C, A,
    // and removing row 0 leaves C, A. The objectives case removes the middle, so it needs at least
    // two rows to slice.
    const Case cases[] = {
        {agenda,
         u"\u25BC"_s,
         AgendaTableModel::Title,
         0,
         {agendaBefore[1], agendaBefore[0], agendaBefore[2]}},
        {agenda,
         u"\u25B2"_s,
         AgendaTableModel::Title,
         2,
         {agendaBefore[1], agendaBefore[2], agendaBefore[0]}},
        {agenda, u"\u2212"_s, AgendaTableModel::Title, 0, {agendaBefore[2], agendaBefore[0]}},
        {plan().objectivesController(), u"\u2212"_s, ObjectivesTableModel::Title, 1,
         titles(plan().objectivesController(), ObjectivesTableModel::Title).sliced(0, 1) +
             titles(plan().objectivesController(), ObjectivesTableModel::Title).sliced(2)},
        {plan().participantsController(), u"\u2212"_s, MeetingParticipantsTableModel::Name, 0,
         titles(plan().participantsController(), MeetingParticipantsTableModel::Name).sliced(1)},
        {plan().attachmentsController(), u"\u2212"_s, AttachmentsTableModel::Title, 0,
         titles(plan().attachmentsController(), AttachmentsTableModel::Title).sliced(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button.toStdString() + " on " + c.section.objectName().toStdString());
        // The remove button is found by the minus sign U+2212. An ordinary hyphen looks much the
        // same but wouldn't match.
        QToolButton* button = footerButton(c.section, c.button);
        ASSERT_TRUE(button);
        // The row is clicked before the button because the button acts on the selected row and is
        // expected to be enabled only with something to act on.
        clickRow(c.section, c.row);
        ASSERT_TRUE(button->isEnabled());
        clickAt(*button, button->rect().center());
        EXPECT_EQ(titles(c.section, c.column), c.expected);
    }

    // The options button's menu opens on the press, over the row still chosen.
    clickRow(agenda, 1);
    QToolButton* options = footerButton(agenda, u"\u2026"_s);
    ASSERT_TRUE(options);
    QList<int> rowsUnderMenu;
    // Queued before the click, since the press stays inside the menu's own event loop until the
    // menu closes. The callback runs in that loop, notes the selection while the menu is up and
    // then hides it so the click can return. If it never ran, the list would stay empty and the
    // check below would fail.
    QTimer::singleShot(0, [&] {
        QMenu* menu = waitForPopupMenu();
        rowsUnderMenu = agenda.selectedRows();
        if (menu)
            menu->hide();
    });
    clickAt(*options, options->rect().center());
    EXPECT_EQ(rowsUnderMenu, QList<int>{1});
}

// The bars of buttons under Plan's lists and tables were nameless panels, which screen readers
// met as focusable fillers: each is a tool bar named by the list it serves.
TEST_F(PlanTest, ScreenReadersMeetTheButtonBarsAsToolBarsNamedByTheirLists)
{
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    std::vector<std::pair<QWidget*, QString>> bars;
    // These two lists have no section object to ask, so the footer is searched for beside the
    // table under their common parent. It may come back null, which the loop below asserts
    // against.
    for (const QAbstractItemView* list : {&plan().meetingsTable(), &plan().templatesTable()})
        bars.emplace_back(list->parentWidget()->findChild<RWFooterView*>(), list->accessibleName());
    // The element type is spelled out because the four addresses have different derived types,
    // from which no common one could be deduced.
    for (const PlanTableSection* section : std::initializer_list<const PlanTableSection*>{
             &plan().participantsController(), &plan().objectivesController(),
             &plan().agendaController(), &plan().attachmentsController()})
        bars.emplace_back(&section->footerView(), section->title());
    for (const auto& [bar, name] : bars) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(bar);
        ASSERT_FALSE(name.isEmpty());
        // Qt keeps the interface in its own cache and owns it, so it is not deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(bar);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), QAccessible::ToolBar);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
}

// The editor that opens for a row added with "+" takes the keyboard in the field where the
// new record is filled in first, not on a button below the fields.
TEST_F(PlanTest, TheEditorOfARowAddedWithThePlusButtonFocusesItsFirstField)
{
    // Keyboard focus is only given inside an active window, so the focus checks below need the
    // main window to be shown and active first.
    showActiveWindow();
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    struct Case
    {
        PlanTableSection& section;
        std::function<QWidget*(PlanRowEditorPopover&)> firstField;
    };
    // Each function casts the common editor type to the one its section opens. The cast isn't
    // checked at run time, so a section and its editor class must be kept together in the same
    // entry.
    const Case cases[] = {
        {plan().agendaController(),
         [](PlanRowEditorPopover& editor) -> QWidget* {
             return &static_cast<VLMeetingAgendaItemPropsController&>(editor).titleField();
         }},
        {plan().objectivesController(),
         [](PlanRowEditorPopover& editor) -> QWidget* {
             return &static_cast<VLMeetingObjectivePropsController&>(editor).nameField();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section.title().toStdString());
        // Counted before the addition: the new record goes to the end, so its index equals the old
        // count. With three rows the new one is index 3.
        const int rows = c.section.tableView().model()->rowCount();
        QToolButton* add = footerButton(c.section, u"+"_s);
        ASSERT_TRUE(add);
        // The objectives' "+" opens a menu of the kinds to add: its first item is taken.
        if (add->menu()) {
            // Again queued before the click, as the menu holds the press until an item is taken.
            QTimer::singleShot(0, [] {
                if (QMenu* menu = waitForPopupMenu())
                    QTest::mouseClick(menu, Qt::LeftButton, {},
                                      menu->actionGeometry(menu->actions().first()).center());
            });
        }
        clickAt(*add, add->rect().center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return c.section.openEditor() && c.section.openEditor()->popoverVisible(); }));
        PlanRowEditorPopover& editor = *c.section.openEditor();
        // An editor without an index gives -1, which can't equal a row count and so fails the
        // check.
        EXPECT_EQ(editor.selectedIndex().value_or(-1), rows);
        QWidget* popoverWindow = editor.popover().popoverWindow();
        // The popover is a window of its own, and it must be active before its focus widget says
        // where typing would go.
        ASSERT_TRUE(QTest::qWaitForWindowActive(popoverWindow));
        const QWidget* focused = popoverWindow->focusWidget();
        EXPECT_EQ(focused, c.firstField(editor))
            << (focused ? focused->metaObject()->className() : "nothing");
        editor.hidePopover();
        // The section lets go of its editor some time after it is hidden. Waiting keeps the old
        // editor from being taken for the next one, and the reference above must not be used from
        // here on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.section.openEditor(); }));
    }
}

// Rows dragged out of the agenda, the objectives or the attachments close the open editor and
// are the document's dragged items, in row order, until the drag ends.
TEST_F(PlanTest, DraggedRowsOfEachSectionCloseTheEditorAndAreTheDraggedItems)
{
    ASSERT_TRUE(selectMeetingRow(SampleProject::minutedMeeting));
    // A reference to the document's own list, so it shows the change after each signal without
    // being fetched again.
    QList<std::shared_ptr<VLDataObject>>& dragged = window.document().currentDraggedItems();
    PlanTableSection* const sections[] = {&plan().agendaController(),
                                          &plan().objectivesController(),
                                          &plan().attachmentsController()};
    for (PlanTableSection* section : sections) {
        SCOPED_TRACE(section->title().toStdString());
        const int last = section->tableView().model()->rowCount() - 1;
        section->selectRows({last});
        section->showEditorForRow(last);
        ASSERT_TRUE(section->openEditor());
        // The first and last rows are taken, leaving a gap where there are three or more. A
        // section with one row would otherwise list row 0 twice, and its record would be expected
        // twice.
        const QList<int> chosen = last > 0 ? QList<int>{0, last} : QList<int>{0};
        section->selectRows(chosen);

        // The table's signals are emitted directly, which runs the section's handling of a drag
        // without starting a real one that would wait for the mouse.
        emit section->tableView().dragWillBegin();
        // Either outcome counts as closed: the section has dropped the editor, or still holds it
        // while its popover is hidden.
        EXPECT_FALSE(section->openEditor() && section->openEditor()->popoverVisible());
        QList<std::shared_ptr<VLDataObject>> expected;
        for (int row : chosen)
            expected << section->recordAtRow(row);
        EXPECT_EQ(dragged, expected);
        // Ending the drag must empty the list, which also gives the next section a clean start.
        emit section->tableView().dragDidEnd();
        EXPECT_TRUE(dragged.isEmpty());
    }
}

} // namespace
