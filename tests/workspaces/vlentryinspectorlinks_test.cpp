#include "model/vlentrymeetinglink.h"
#include "model/vlmeetingagendaitem.h"
#include "tests/support/keyboard.h"
#include "tests/support/sampleproject.h"
#include "tests/workspaces/inspectortestsupport.h"
#include "workspaces/perform/vlentrylinksmodel.h"

#include <QTableView>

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
    // Chooses the pop-up's item in the row's agenda cell, as the user does.
    void chooseAgendaItem(int row, int popUpIndex)
    {
        const QModelIndex cell = links().index(row, VLEntryLinksModel::AgendaItem);
        linksTable().edit(cell);
        auto* popUp = qobject_cast<QComboBox*>(linksTable().indexWidget(cell));
        if (!popUp)
            popUp = linksTable().viewport()->findChild<QComboBox*>();
        ASSERT_TRUE(popUp);
        popUp->setCurrentIndex(popUpIndex);
        emit popUp->activated(popUpIndex);
        nextEvent();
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

} // namespace
