#include "document/vlproject.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingagendaitem.h"
#include "tests/support/keyboard.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/menupicker.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/perform/vlentrylinksmodel.h"

#include <QAbstractButton>
#include <QTableView>
#include <QToolButton>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

class InspectorLinksTest : public InspectorTest
{
protected:
    QTableView& linksTable() const { return control<QTableView>(u"tableViewMeetingLinks"_s); }
    const VLEntryLinksModel& links() const { return inspector().linksModel(); }
    int rowOfMeeting(const QString& name) const
    {
        const auto shown = meeting(name);
        for (int row = 0; row < links().rowCount(); ++row) {
            if (links().rows().at(row).meeting.lock() == shown)
                return row;
        }
        return -1;
    }
    QString heading(const QString& key) const { return performText(key); }
    // Chooses the pop-up's item in the row's agenda cell, as the user does: a click opens the
    // pop-up, a click on the item chooses it.
    void chooseAgendaItem(int row, int popUpIndex)
    {
        QTableView& table = linksTable();
        const QModelIndex cell = links().index(row, VLEntryLinksModel::AgendaItem);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(cell).center());
        QMenu* popUp = waitForPopupMenu();
        ASSERT_TRUE(popUp);
        QAction* item = popUp->actions().value(popUpIndex);
        ASSERT_TRUE(item);
        QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->actionGeometry(item).center());
        nextEvent();
    }
    // Whether the entry is linked to each current meeting, and to which agenda item.
    using LinkState = std::pair<bool, const VLMeetingAgendaItem*>;
    QList<LinkState> linkStates(const VLMeetingEntry& entry) const
    {
        QList<LinkState> states;
        for (const auto& shown : document().project()->meetingsActive()) {
            const auto link = entry.meetingLinkWithMeeting(shown.get());
            states.append({bool(link), link ? link->agendaItem() : nullptr});
        }
        return states;
    }
};

TEST_F(InspectorLinksTest, RowsShowTheCurrentMeetingsInTheirGroups)
{
    // Linked to an archived meeting and one current one: the archived link stays out.
    ASSERT_TRUE(open(u"Catering by Northwind"_s));
    const QString kickoff = meeting(SampleProject::minutedMeeting)->displayName();
    const QString review = meeting(SampleProject::invitedMeeting)->displayName();
    const QString planning = meeting(SampleProject::plannedMeeting)->displayName();
    EXPECT_EQ(rowTexts(linksTable()),
              (QStringList{heading(u"LinkedMeetingsLabel"_s), kickoff,
                           heading(u"AvailableMeetingsLabel"_s), review, planning}));
    EXPECT_EQ(linksTable().height(), 5 * 22 + 5);
    EXPECT_EQ(inspector().contentHeightMeetingLinks(), 5 * 22 + 5 + 8);

    // Linked to no current meeting.
    ASSERT_TRUE(open(u"Parking is scarce"_s));
    EXPECT_EQ(rowTexts(linksTable()),
              (QStringList{heading(u"LinkedMeetingsLabel"_s), heading(u"NoMeetingsLinked"_s),
                           heading(u"AvailableMeetingsLabel"_s), kickoff, review, planning}));

    // No current meetings at all.
    const auto rows = VLEntryLinksModel::rowsForEntry(*inspector().entry(), {});
    QStringList titles;
    for (const VLEntryLinkDataItem& row : rows)
        titles << row.title;
    EXPECT_EQ(titles, (QStringList{heading(u"LinkedMeetingsLabel"_s),
                                   heading(u"NoMeetingsLinked"_s),
                                   heading(u"AvailableMeetingsLabel"_s),
                                   heading(u"NoMeetingsAvailable"_s)}));
}

// The headings of the linked and the available meetings took the arrow keys' focus, where Space
// does nothing: the arrows pass over them.
TEST_F(InspectorLinksTest, ArrowKeysPassOverTheHeadings)
{
    ASSERT_TRUE(open(u"Catering by Northwind"_s));
    const int kickoff = rowOfMeeting(SampleProject::minutedMeeting);
    const int review = rowOfMeeting(SampleProject::invitedMeeting);
    ASSERT_EQ(review, kickoff + 2) << "the available meetings' heading lies between";
    QTableView& table = linksTable();
    focus(table);
    table.setCurrentIndex(links().index(kickoff, VLEntryLinksModel::Meeting));
    struct Move
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    };
    const Move moves[] = {{Qt::Key_Down, {}, review},
                          {Qt::Key_Up, {}, kickoff},
                          {Qt::Key_Up, {}, kickoff},
                          {Qt::Key_Down, {}, review},
                          {Qt::Key_PageUp, {}, kickoff}};
    for (const Move& move : moves) {
        pressKey(move.key, move.modifiers);
        EXPECT_EQ(table.currentIndex().row(), move.row) << "after key " << move.key;
    }
}

// The meeting names take the room they need, up to three fifths of the table, and the agenda
// pop-ups the rest: at the pane's least width the names get more than half, at its greatest
// they are whole.
TEST_F(InspectorLinksTest, MeetingNamesGetTheirWidthBesideTheAgendaPopUps)
{
    for (const double paneWidth : {300.0, 500.0}) {
        SCOPED_TRACE(paneWidth);
        perform().setViewState({{VLPerformController::rightContainerWidthKey, paneWidth}});
        listAll();
        ASSERT_TRUE(open(u"Catering by Northwind"_s));
        nextEvent();
        const QTableView& table = linksTable();
        const int width = table.viewport()->width();
        const int needed = static_cast<const QAbstractItemView&>(table).sizeHintForColumn(
            VLEntryLinksModel::Meeting);
        ASSERT_GT(needed, width / 2) << "the names need more than half the table";
        const int meetings = table.columnWidth(VLEntryLinksModel::Meeting);
        const int agenda = table.columnWidth(VLEntryLinksModel::AgendaItem);
        EXPECT_EQ(meetings + agenda, width);
        EXPECT_GT(meetings, agenda);
        EXPECT_GE(agenda, width * 2 / 5);
        if (needed <= width * 3 / 5) {
            EXPECT_GE(meetings, needed) << "the names are whole";
        }
    }
}

TEST_F(InspectorLinksTest, AgendaItemOfAnUncheckedMeetingLinksItInOneStep)
{
    const auto entry = open(u"Parking is scarce"_s);
    ASSERT_TRUE(entry);
    const auto review = meeting(SampleProject::invitedMeeting);
    const int row = rowOfMeeting(SampleProject::invitedMeeting);
    ASSERT_GE(row, 0);
    EXPECT_EQ(links().agendaTitles(row).mid(0, 1), QStringList{heading(u"NoAgendaItemAssigned"_s)});
    const qsizetype steps = undoManager().numberOfUndoActions();

    chooseAgendaItem(row, VLEntryLinksModel::firstAgendaItemIndex + 1);
    const auto link = entry->meetingLinkWithMeeting(review.get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->agendaItem(), review->agendaItems().at(1).get());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoAddEntryMeetingLink"_s));
    // The notification showed the entry anew: the meeting moved to the linked group.
    EXPECT_LT(rowOfMeeting(SampleProject::invitedMeeting), rowOfMeeting(SampleProject::minutedMeeting));
    EXPECT_EQ(linksTable().model()->index(rowOfMeeting(SampleProject::invitedMeeting), 1).data(),
              review->agendaItems().at(1)->displayNameWithIndex());

    undoManager().undo();
    nextEvent();
    EXPECT_FALSE(entry->hasMeeting(review.get()));
}

TEST_F(InspectorLinksTest, NoAgendaItemOnALinkWithoutOneWritesNothing)
{
    const auto entry = open(u"Catering by Northwind"_s);
    ASSERT_TRUE(entry);
    const int row = rowOfMeeting(SampleProject::minutedMeeting);
    ASSERT_GE(row, 0);
    const auto link = entry->meetingLinkWithMeeting(meeting(SampleProject::minutedMeeting).get());
    ASSERT_TRUE(link && link->agendaItem());
    document().changeEntryMeetingLinkValueForKey(
        link, QVariant::fromValue(static_cast<VLMeetingAgendaItem*>(nullptr)), u"agendaItem"_s);
    nextEvent();
    const qsizetype steps = undoManager().numberOfUndoActions();
    chooseAgendaItem(rowOfMeeting(SampleProject::minutedMeeting), 0);
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
    EXPECT_FALSE(link->agendaItem());
}

TEST_F(InspectorLinksTest, CheckBoxLinksAndUnlinks)
{
    const auto entry = open(u"Parking is scarce"_s);
    ASSERT_TRUE(entry);
    const auto planning = meeting(SampleProject::plannedMeeting);
    auto& model = *linksTable().model();
    const qsizetype steps = undoManager().numberOfUndoActions();

    model.setData(model.index(rowOfMeeting(SampleProject::plannedMeeting), 0), Qt::Checked,
                  Qt::CheckStateRole);
    nextEvent();
    EXPECT_TRUE(entry->hasMeeting(planning.get()));
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoAddEntryMeetingLink"_s));
    const int linkedRow = rowOfMeeting(SampleProject::plannedMeeting);
    EXPECT_EQ(linkedRow, 1);
    EXPECT_EQ(model.index(linkedRow, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);

    model.setData(model.index(linkedRow, 0), Qt::Unchecked, Qt::CheckStateRole);
    nextEvent();
    EXPECT_FALSE(entry->hasMeeting(planning.get()));
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoRemoveEntryMeetingLink"_s));
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 2);

    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(entry->hasMeeting(planning.get()));
    EXPECT_EQ(rowOfMeeting(SampleProject::plannedMeeting), 1);
}

// Right or End on a linked meeting opened its agenda pop-up, where Up, Down, Home and Page Up
// changed the agenda item or linked a meeting at once, and the keyboard jumped to the
// attachments, Qt warning of editors that did not belong to the table. The keys move among the
// cells and change no link; the keyboard stays in the list.
TEST_F(InspectorLinksTest, KeysMoveAmongTheCellsAndChangeNoLink)
{
    const auto entry = open(u"Catering by Northwind"_s);
    ASSERT_TRUE(entry);
    const int kickoff = rowOfMeeting(SampleProject::minutedMeeting);
    const int review = rowOfMeeting(SampleProject::invitedMeeting);
    ASSERT_EQ(review, kickoff + 2);
    QTableView& table = linksTable();
    focus(table);
    table.setCurrentIndex(links().index(kickoff, VLEntryLinksModel::Meeting));
    const QList<LinkState> before = linkStates(*entry);
    const qsizetype steps = undoManager().numberOfUndoActions();
    struct Move
    {
        Qt::Key key;
        // The cell reached; -1 where the table decides.
        int row;
        int column;
    };
    const Move moves[] = {
        {Qt::Key_Right, kickoff, VLEntryLinksModel::AgendaItem},
        {Qt::Key_Down, review, VLEntryLinksModel::AgendaItem},
        {Qt::Key_Up, kickoff, VLEntryLinksModel::AgendaItem},
        {Qt::Key_End, -1, -1},
        {Qt::Key_Home, -1, -1},
        {Qt::Key_PageUp, -1, -1},
        {Qt::Key_PageDown, -1, -1},
        {Qt::Key_Up, -1, -1},
    };
    const QStringList warnings = warningsDuring([&] {
        for (const Move& move : moves) {
            SCOPED_TRACE(int(move.key));
            pressKey(move.key);
            nextEvent();
            EXPECT_EQ(QApplication::focusWidget(), &table) << "the keyboard stays in the list";
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "nothing opens";
            EXPECT_EQ(linkStates(*entry), before) << "no link changes";
            EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
            if (move.row >= 0) {
                EXPECT_EQ(table.currentIndex(), links().index(move.row, move.column));
            }
        }
    });
    EXPECT_EQ(warnings.filter(u"closeEditor"_s), QStringList());
}

// A pop-up changes its link only when an item is chosen in it: Space opens it, Escape closes it
// having changed nothing, Return on an item or a click chooses. The keyboard stays in the list,
// on the meeting the choice linked.
TEST_F(InspectorLinksTest, APopUpChangesTheLinkOnlyWhenAnItemIsChosen)
{
    const auto entry = open(u"Parking is scarce"_s);
    ASSERT_TRUE(entry);
    const auto review = meeting(SampleProject::invitedMeeting);
    ASSERT_GE(review->agendaItems().size(), 2);
    QTableView& table = linksTable();
    focus(table);
    table.setCurrentIndex(
        links().index(rowOfMeeting(SampleProject::invitedMeeting), VLEntryLinksModel::AgendaItem));
    const qsizetype steps = undoManager().numberOfUndoActions();
    const QStringList warnings = warningsDuring([&] {
        pressKey(Qt::Key_Space);
        QMenu* popUp = waitForPopupMenu();
        ASSERT_TRUE(popUp);
        EXPECT_EQ(popUp->actions().size(), review->agendaItems().size() + 2);
        QTest::keyClick(popUp, Qt::Key_Down);
        QTest::keyClick(popUp, Qt::Key_Down);
        QTest::keyClick(popUp, Qt::Key_Escape);
        nextEvent();
        EXPECT_FALSE(entry->hasMeeting(review.get())) << "Escape chooses nothing";
        EXPECT_EQ(undoManager().numberOfUndoActions(), steps);
        EXPECT_TRUE(hasKeyboard(table));

        pressKey(Qt::Key_Space);
        popUp = waitForPopupMenu();
        ASSERT_TRUE(popUp);
        popUp->setActiveAction(popUp->actions().at(VLEntryLinksModel::firstAgendaItemIndex + 1));
        QTest::keyClick(popUp, Qt::Key_Return);
        nextEvent();
    });
    EXPECT_EQ(warnings.filter(u"closeEditor"_s), QStringList());
    const auto link = entry->meetingLinkWithMeeting(review.get());
    ASSERT_TRUE(link);
    EXPECT_EQ(link->agendaItem(), review->agendaItems().at(1).get());
    EXPECT_EQ(undoManager().numberOfUndoActions(), steps + 1);
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoAddEntryMeetingLink"_s));
    EXPECT_TRUE(hasKeyboard(table));
    EXPECT_EQ(table.currentIndex(), links().index(rowOfMeeting(SampleProject::invitedMeeting),
                                                  VLEntryLinksModel::AgendaItem))
        << "the cursor follows the meeting into the linked ones";

    // A click opens the pop-up as well, the chosen item checked; a click on another item
    // changes the agenda item.
    const QModelIndex cell =
        links().index(rowOfMeeting(SampleProject::invitedMeeting), VLEntryLinksModel::AgendaItem);
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(cell).center());
    QMenu* popUp = waitForPopupMenu();
    ASSERT_TRUE(popUp);
    QAction* chosen = popUp->actions().at(VLEntryLinksModel::firstAgendaItemIndex + 1);
    EXPECT_TRUE(chosen->isChecked());
    QAction* first = popUp->actions().at(VLEntryLinksModel::firstAgendaItemIndex);
    QTest::mouseClick(popUp, Qt::LeftButton, {}, popUp->actionGeometry(first).center());
    nextEvent();
    EXPECT_EQ(link->agendaItem(), review->agendaItems().at(0).get());
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoChangeEntryAgendaItem"_s));
    EXPECT_TRUE(hasKeyboard(table));
}

// Space on a meeting's check box linked it and lost the cursor, so that the next arrow started
// again at the top. The cursor follows the meeting into its new group, through undo and redo.
TEST_F(InspectorLinksTest, SpaceLinksAMeetingAndTheCursorFollowsIt)
{
    const auto entry = open(u"Parking is scarce"_s);
    ASSERT_TRUE(entry);
    const auto planning = meeting(SampleProject::plannedMeeting);
    QTableView& table = linksTable();
    focus(table);
    const auto cursorOnPlanning = [&] {
        return table.currentIndex() == links().index(rowOfMeeting(SampleProject::plannedMeeting),
                                                     VLEntryLinksModel::Meeting);
    };
    table.setCurrentIndex(
        links().index(rowOfMeeting(SampleProject::plannedMeeting), VLEntryLinksModel::Meeting));
    const int availableRow = rowOfMeeting(SampleProject::plannedMeeting);

    pressKey(Qt::Key_Space);
    nextEvent();
    EXPECT_TRUE(entry->hasMeeting(planning.get()));
    EXPECT_EQ(rowOfMeeting(SampleProject::plannedMeeting), 1);
    EXPECT_TRUE(cursorOnPlanning());
    EXPECT_EQ(QApplication::focusWidget(), &table);

    undoManager().undo();
    nextEvent();
    EXPECT_FALSE(entry->hasMeeting(planning.get()));
    EXPECT_EQ(rowOfMeeting(SampleProject::plannedMeeting), availableRow);
    EXPECT_TRUE(cursorOnPlanning());

    undoManager().redo();
    nextEvent();
    EXPECT_TRUE(entry->hasMeeting(planning.get()));
    EXPECT_TRUE(cursorOnPlanning());

    pressKey(Qt::Key_Space);
    nextEvent();
    EXPECT_FALSE(entry->hasMeeting(planning.get()));
    EXPECT_TRUE(cursorOnPlanning());
    EXPECT_EQ(undoManager().undoActionName(), heading(u"UndoRemoveEntryMeetingLink"_s));
}

// Tab into the section landed on the "Linked Meetings" heading, where no key does anything: it
// lands on the first meeting, also where the cursor stood on another meeting of another entry.
TEST_F(InspectorLinksTest, TabIntoTheLinksLandsOnTheFirstMeeting)
{
    ASSERT_TRUE(open(u"Catering by Northwind"_s));
    linksTable().setCurrentIndex(
        links().index(rowOfMeeting(SampleProject::plannedMeeting), VLEntryLinksModel::AgendaItem));
    ASSERT_TRUE(open(u"Parking is scarce"_s));
    QAbstractButton* disclosure = nullptr;
    for (auto* button : inspector().view()->findChildren<QToolButton*>()) {
        if (button->accessibleName() == performText(u"meeting"_s) &&
            button->focusPolicy() != Qt::NoFocus)
            disclosure = button;
    }
    ASSERT_TRUE(disclosure);
    disclosure->setFocus(Qt::TabFocusReason);
    nextEvent();
    pressKey(Qt::Key_Tab);
    nextEvent();
    QTableView& table = linksTable();
    ASSERT_EQ(QApplication::focusWidget(), &table);
    EXPECT_EQ(table.currentIndex().row(), rowOfMeeting(SampleProject::minutedMeeting))
        << "the heading and the text under it are passed over";
}

} // namespace
