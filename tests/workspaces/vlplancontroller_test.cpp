#include "workspaces/plan/vlplancontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vltablecellview.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "tests/support/accessibletext.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/plan/meetingpropsfields.h"
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

using namespace Qt::Literals::StringLiterals;

namespace {

using PlanTest = PlanWorkspaceTest;

QString planText(const QString& key)
{
    return Strings::text(VLPlanController::stringsTable, key);
}

TEST_F(PlanTest, ListsTheActiveMeetingsByStartAndTheTemplatesByName)
{
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, SampleProject::invitedMeeting,
                           SampleProject::plannedMeeting}));
    EXPECT_EQ(rowTexts(plan().templatesTable()),
              (QStringList{u"Project Kick-off"_s, u"Project Planning Workshop"_s}));
    const QModelIndex first = plan().meetingsTable().model()->index(0, 0);
    EXPECT_EQ(first.data(VLTableCellView::Text2Role).toString(),
              window.document().longDateFormatter().stringFromDate(
                  recordNamed(SampleProject::minutedMeeting)->start()));
    EXPECT_EQ(plan().projectNameLabel().text(), u"Harbour Festival"_s);
}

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
    EXPECT_EQ(QApplication::focusWidget(), &plan().propsController().fields().nameField());
    EXPECT_TRUE(window.controller().enablePrintMeetingInvitation());
    EXPECT_TRUE(window.controller().enableSendMeetingInvitation());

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
    const Case cases[] = {
        {meetings, {0, 2}, u"MultipleSelection"_s},
        {templates, {0, 1}, u"Multiple Selection"_s},
    };
    for (const Case& c : cases) {
        QItemSelection selection;
        for (int row : c.rows)
            selection.select(c.table.model()->index(row, 0), c.table.model()->index(row, 0));
        c.table.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        EXPECT_EQ(plan().currentMeeting(), nullptr) << c.status.toStdString();
        EXPECT_EQ(plan().currentTemplate(), nullptr) << c.status.toStdString();
        EXPECT_EQ(plan().propsController().currentMeeting(), nullptr);
        EXPECT_TRUE(status.isVisible());
        EXPECT_FALSE(plan().scrollView().isVisible());
        EXPECT_EQ(status.text(), planText(c.status));
    }

    meetings.selectRow(0);
    meetings.clearSelection();
    EXPECT_EQ(status.text(), planText(u"NoSelection"_s));

    {
        const VLChangeBatch removal(window.document(), u"Remove"_s);
        for (const auto& record : window.project().meetingsActive())
            window.document().removeMeeting(record);
    }
    plan().reloadMeetings();
    EXPECT_EQ(status.text(), planText(u"NoEntries"_s));
}

TEST_F(PlanTest, AMeetingMovedByItsNameOrStartStaysSelected)
{
    const auto review = recordNamed(SampleProject::invitedMeeting);
    const auto planning = recordNamed(SampleProject::plannedMeeting);
    window.document().changeMeetingValueForKey(review, planning->start(), u"start"_s);
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, SampleProject::plannedMeeting,
                           SampleProject::invitedMeeting}))
        << "the same start orders by name";

    plan().meetingsTable().selectRow(2);
    window.document().changeMeetingValueForKey(review, u"Annual Review"_s, u"name"_s);
    EXPECT_EQ(rowTexts(plan().meetingsTable()),
              (QStringList{SampleProject::minutedMeeting, u"Annual Review"_s,
                           SampleProject::plannedMeeting}));
    EXPECT_EQ(plan().meetingsTable().selectionModel()->selectedRows().value(0).row(), 1);
    EXPECT_EQ(plan().currentMeeting(), review);

    const auto kickoff = recordNamed(SampleProject::minutedMeeting);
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
    meeting->setStart(recordNamed(SampleProject::plannedMeeting)->start().addDays(1));
    {
        const VLChangeBatch addition(window.document(), u"Add"_s,
                                     VLChangeBatch::Notifications::Posted);
        window.document().addMeeting(meeting);
    }
    EXPECT_EQ(rowTexts(plan().meetingsTable()).last(), u"Walkthrough"_s);
    plan().meetingsTable().selectRow(3);
    ASSERT_EQ(plan().currentMeeting(), meeting);

    window.document().undoManager().undo();
    EXPECT_FALSE(rowTexts(plan().meetingsTable()).contains(u"Walkthrough"_s));
    EXPECT_EQ(plan().currentMeeting(), nullptr);
    EXPECT_EQ(plan().propsController().currentMeeting(), nullptr);
}

} // namespace
