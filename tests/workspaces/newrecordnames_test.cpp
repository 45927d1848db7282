// A record the user adds comes with a name the program gave it; what the user types next
// replaces that name rather than joining it.

#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vlproject.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingagendaitem.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlmeetingobjective.h"
#include "model/vlmeetingtype.h"
#include "tests/support/keyboard.h"
#include "tests/support/sampleproject.h"
#include "tests/support/workspacetest.h"
#include "workspaces/plan/vlplancontroller.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A null widget gives false, because qobject_cast passes null through. The test relies on this
// while no widget has the focus.
bool isTextField(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// Takes the value under the highest key, so it needs a container sorted by key in which a new
// record sorts last. With keys 3, 7 and 9 it gives the record under 9; an empty container gives a
// null pointer.
template <class Records> auto newest(const Records& records)
{
    return records.empty() ? nullptr : std::prev(records.end())->second;
}

std::shared_ptr<VLMeeting> plannedMeeting(VLProject& project)
{
    for (const auto& [uid, meeting] : project.meetings()) {
        if (meeting->name() == SampleProject::plannedMeeting)
            return meeting;
    }
    return nullptr;
}

// One way to add a record: where to do it, which keys start and end it, and how to read the
// resulting name back.
struct NewRecordCase
{
    const char* name;
    // The index given to showWorkspace(). For 1 the test also selects the planned meeting first,
    // as objectives and agenda items are looked up in that meeting.
    int tab;
    // The item menu's shortcut that adds the record.
    Qt::Key addKey;
    // The key that ends the edit of the name.
    Qt::Key finishKey;
    // Called once before the record is added and then repeatedly while waiting, so it looks the
    // record up afresh each time and answers an empty string while there is none.
    std::function<QString(VLProject&)> newestName;
};

const NewRecordCase newRecordCases[] = {
    {"Meeting", 1, Qt::Key_1, Qt::Key_Return,
     [](VLProject& project) {
         const auto meeting = newest(project.meetings());
         return meeting ? meeting->name() : QString();
     }},
    {"Template", 1, Qt::Key_2, Qt::Key_Return,
     [](VLProject& project) {
         // A template is looked up among the meetings, just as a meeting is.
         const auto meeting = newest(project.meetings());
         return meeting ? meeting->name() : QString();
     }},
    {"Objective", 1, Qt::Key_4, Qt::Key_Escape,
     [](VLProject& project) {
         const auto meeting = plannedMeeting(project);
         return meeting && !meeting->objectives().isEmpty() ? meeting->objectives().last()->title()
                                                            : QString();
     }},
    {"AgendaItem", 1, Qt::Key_5, Qt::Key_Escape,
     [](VLProject& project) {
         const auto meeting = plannedMeeting(project);
         return meeting && !meeting->agendaItems().isEmpty()
                    ? meeting->agendaItems().last()->title()
                    : QString();
     }},
    {"Entry", 2, Qt::Key_1, Qt::Key_Tab,
     [](VLProject& project) {
         const auto entry = newest(project.entries());
         return entry ? entry->title() : QString();
     }},
    {"Filter", 2, Qt::Key_5, Qt::Key_Return,
     [](VLProject& project) {
         return project.customFilter().isEmpty() ? QString()
                                                 : project.customFilter().last()->title();
     }},
    {"Group", 0, Qt::Key_2, Qt::Key_Return,
     [](VLProject& project) {
         const auto group = newest(project.distributionGroups());
         return group ? group->name() : QString();
     }},
    {"MeetingType", 0, Qt::Key_3, Qt::Key_Return,
     [](VLProject& project) {
         const auto& types = project.meetingTypes();
         // Picks the type with the highest uid whatever its position, so uids 4, 9, 6 give the one
         // with 9. An empty list yields cend(), which is checked before the iterator is read.
         const auto type =
             std::max_element(types.cbegin(), types.cend(),
                              [](const auto& a, const auto& b) { return a->uid() < b->uid(); });
         return type == types.cend() ? QString() : (*type)->name();
     }},
};

class NewRecordNameTest : public WorkspaceTest, public testing::WithParamInterface<NewRecordCase>
{
protected:
    // The planned meeting is the one Plan shows.
    void choosePlannedMeeting() const
    {
        QAbstractItemView& table = window.workspace<VLPlanController>().meetingsTable();
        // match() stops at its first hit by default and accepts texts that begin with the name, so
        // the size below is 1 when found and 0 when not.
        const QModelIndexList rows = table.model()->match(
            table.model()->index(0, 0), Qt::DisplayRole, SampleProject::plannedMeeting);
        ASSERT_EQ(rows.size(), 1);
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {},
                          table.visualRect(rows.first()).center());
    }
};

TEST_P(NewRecordNameTest, TypingReplacesTheNameOfTheNewRecord)
{
    const NewRecordCase& added = GetParam();
    showActiveWindow();
    window.showWorkspace(added.tab);
    QApplication::processEvents();
    if (added.tab == 1)
        choosePlannedMeeting();
    // Read after the meeting is chosen and before the key is pressed, so a later difference comes
    // from the added record.
    const QString before = added.newestName(window.project());

    pressKey(added.addKey, Qt::ControlModifier);
    // Some names open their editor a moment later, after a slide or in a popover; the name's
    // field then holds the keyboard.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Both conditions are needed: the record can exist before its editor opens, and a text
        // field may already have had the focus before the record was added.
        return added.newestName(window.project()) != before &&
               isTextField(QApplication::focusWidget());
    })) << "no name to type";
    // Nothing is selected or cleared first. If the given name were not already selected, the typed
    // text would join it and the exact comparison below would fail.
    typeIntoFocusedField(u"First topic"_s);
    pressKey(added.finishKey);
    // An in-place editor stores its text once it has closed.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return added.newestName(window.project()) == u"First topic"_s;
    })) << added.newestName(window.project()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Records, NewRecordNameTest, testing::ValuesIn(newRecordCases),
                         [](const testing::TestParamInfo<NewRecordCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores and no duplicates; hence
                             // "AgendaItem" without a space.
                             return std::string(info.param.name);
                         });

} // namespace
