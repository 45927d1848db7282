#include "controls/kxdatepicker.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "controls/vlentriestable.h"
#include "document/vlchangebatch.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/kxclock.h"
#include "kit/strings.h"
#include "kit/textsearch.h"
#include "model/vlentryfilterviewsettings.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingentryfilter.h"
#include "model/vlparticipant.h"
#include "model/vltextpattern.h"
#include "model/vlviewconfig.h"
#include "tests/support/keyboard.h"
#include "tests/support/menupicker.h"
#include "tests/support/workspacetest.h"
#include "tests/workspaces/filtercounts.h"
#include "undo/dvundomanager.h"
#include "workspaces/perform/vlentrieslistmodel.h"
#include "workspaces/perform/vlentryinspectorcontroller.h"
#include "workspaces/perform/vlfiltercounter.h"
#include "workspaces/perform/vlfilterslistmodel.h"
#include "workspaces/perform/vlmeetingsoutlinemodel.h"
#include "workspaces/perform/vlperformcontroller.h"
#include "workspaces/perform/vlpredicateeditor.h"
#include "workspaces/perform/vlsmartlists.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int performTab = 2;
constexpr qsizetype overdueRow = 6;
constexpr qsizetype myOpenActivitiesRow = 7;
constexpr qsizetype otherOpenActivitiesRow = 8;

class PerformFiltersTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        window.showWorkspace(performTab);
        nextEvent();
    }
    // The filter editor's slide ends before its window goes.
    VLPerformController& perform() const { return window.workspace<VLPerformController>(); }
    VLDocument& document() const { return window.document(); }
    VLProject& project() const { return window.project(); }
    const QList<VLTableDataItem>& rows() const { return perform().filtersModel().rows(); }
    static void nextEvent() { QCoreApplication::processEvents(); }
    DVUndoManager& undoManager() const { return document().undoManager(); }
    static QString performText(const QString& key)
    {
        return Strings::text(u"VLPerformViewStrings"_s, key);
    }
    template <class Widget> Widget* widgetNamed(const QString& name) const
    {
        return perform().view()->findChild<Widget*>(name);
    }
    // Shows the window at the size and adds a filter from the footer, its editor slid open.
    void editNewFilterInWindowOf(const QSize& size)
    {
        QWidget& shown = window.window();
        shown.resize(size);
        shown.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
        nextEvent();
        widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
        nextEvent();
        auto* strip = widgetNamed<QWidget>(u"inspectorContainer"_s);
        ASSERT_TRUE(QTest::qWaitFor(
            [strip] {
                return strip->minimumHeight() > 0 &&
                       strip->minimumHeight() == strip->maximumHeight();
            },
            5000));
    }

    std::shared_ptr<VLParticipant> someoneElse() const
    {
        for (const auto& [uid, participant] : project().participants()) {
            if (participant != project().author())
                return participant;
        }
        return nullptr;
    }
    std::shared_ptr<VLMeetingEntryFilter> filterAt(qsizetype row) const
    {
        return rows().at(row).represented<VLMeetingEntryFilter>();
    }
    std::shared_ptr<VLMeetingEntryFilter> addCustomFilter(const QString& title)
    {
        auto filter = std::make_shared<VLMeetingEntryFilter>(&project(), QString());
        filter->setIsCustomFilter(true);
        filter->setTitle(title);
        document().addEntryFilter(filter);
        nextEvent();
        return filter;
    }
    // A custom filter whose regular expression, which any other text matches, takes steps as
    // the cube of the "x"s of the entry's note, given a hundred: the filter is undecided on
    // that entry alone, and counting and listing it give up there.
    std::shared_ptr<VLMeetingEntryFilter> addFilterThatGivesUpOver(
        const std::shared_ptr<VLMeetingEntry>& entry)
    {
        const auto costly = addCustomFilter(u"Costly"_s);
        document().changeEntryFilterValueForKey(
            costly, QVariant::fromValue(*VLPredicate::fromFormat(cubicExpression)), u"predicate"_s);
        document().changeMeetingEntryValueForKey(entry, u"x "_s.repeated(100), u"notes"_s);
        return costly;
    }
    static inline const QString cubicExpression = u"notes MATCHES \"(?:.*x){3}y|.*\""_s;
    // The counts come from a worker: the rows show them once it handed them in.
    void waitForCounts() const { EXPECT_TRUE(filterCountsShown(perform().filtersModel())); }
    // Each row counts the entries its filter's predicate holds, as a full count finds them.
    void expectCountsAsEvaluated() const
    {
        ASSERT_TRUE(filterCountsShown(perform().filtersModel()));
        for (qsizetype row = 0; row < rows().size(); ++row) {
            const auto filter = filterAt(row);
            quint64 expected = 0;
            for (const auto& [uid, entry] : project().entries())
                expected += filter && filter->predicate().evaluateWithObject(*entry) ? 1 : 0;
            EXPECT_EQ(rows().at(row).itemCount, expected) << "row " << row;
        }
    }
    QList<qsizetype> selectedRows() const
    {
        QList<qsizetype> selected;
        for (const QModelIndex& index : perform().filtersTable().selectionModel()->selectedRows())
            selected.append(index.row());
        return selected;
    }
    QPoint rowCentre(qsizetype row) const
    {
        const QModelIndex index = perform().filtersModel().index(int(row));
        return perform().filtersTable().visualRect(index).center();
    }
    // Opens the filter menu as a right click at the point does; the menu shows until hidden.
    QMenu* rightClickAt(const QPoint& point)
    {
        QWidget* viewport = perform().filtersTable().viewport();
        QTest::mousePress(viewport, Qt::RightButton, {}, point);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewport->mapToGlobal(point));
        QApplication::sendEvent(viewport, &event);
        QTest::mouseRelease(viewport, Qt::RightButton, {}, point);
        return waitForPopupMenu();
    }
    // Clicks the item of the shown menu.
    static void pickShownItem(QMenu& menu, const QString& key)
    {
        QAction* item = menuItem(menu, performText(key));
        ASSERT_TRUE(item);
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        nextEvent();
    }
    void selectRows(const QList<qsizetype>& rows)
    {
        QItemSelectionModel& selection = *perform().filtersTable().selectionModel();
        selection.clearSelection();
        for (const qsizetype row : rows) {
            selection.select(perform().filtersModel().index(int(row)),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    void clickRow(qsizetype row)
    {
        VLSidebarTableView& table = perform().filtersTable();
        const QModelIndex index = perform().filtersModel().index(int(row));
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(index).center());
        nextEvent();
    }
};

// An entry with the parts the day's and the author's lists read.
struct MembershipCase
{
    const char* name;
    int type;
    int state;
    std::optional<QDateTime> dueDate;
    enum Responsible { Nobody, Author, Other } responsible;
    bool withAuthor;
    bool overdue;
    bool mine;
    bool others;
};

const QDateTime todayStart{QDate(2026, 3, 4), QTime(0, 0), QTimeZone::utc()};

const MembershipCase membershipCases[] = {
    {"UndatedIsNeverOverdue", 0, 1, std::nullopt, MembershipCase::Nobody, true, false, false,
     false},
    {"DueAtTodaysStartIsOverdue", 2, 2, todayStart, MembershipCase::Nobody, true, true, false,
     false},
    {"DueBeforeTodayIsOverdueWhateverItsType", 3, 1, todayStart.addDays(-3), MembershipCase::Nobody,
     true, true, false, false},
    {"DueLaterTodayIsNotOverdue", 0, 1, todayStart.addSecs(60), MembershipCase::Author, true, false,
     true, false},
    {"DoneIsNotOverdue", 0, 3, todayStart.addDays(-1), MembershipCase::Author, true, false, false,
     false},
    {"WaitingIsNotOverdue", 0, 0, todayStart.addDays(-1), MembershipCase::Other, true, false, false,
     false},
    {"AuthorsOpenActivityIsMine", 0, 2, std::nullopt, MembershipCase::Author, true, false, true,
     false},
    {"OthersOpenActivityIsOthers", 0, 1, std::nullopt, MembershipCase::Other, true, false, false,
     true},
    {"OpenDecisionIsNeitherMineNorOthers", 1, 1, std::nullopt, MembershipCase::Author, true, false,
     false, false},
    {"WithoutAuthorNothingIsMine", 0, 1, std::nullopt, MembershipCase::Other, false, false, false,
     true},
    {"WithoutAuthorTheOthersNeedAResponsible", 0, 1, std::nullopt, MembershipCase::Nobody, false,
     false, false, false},
};

class SmartListMembershipTest : public PerformFiltersTest,
                                public ::testing::WithParamInterface<MembershipCase>
{};

TEST_P(SmartListMembershipTest, PutsTheEntryInTheDaysAndTheAuthorsLists)
{
    const MembershipCase& test = GetParam();
    const auto author = project().author();
    ASSERT_TRUE(author);
    const auto other = someoneElse();
    VLMeetingEntry entry;
    entry.setType(test.type);
    entry.setState(test.state);
    if (test.dueDate)
        entry.setDueDate(*test.dueDate);
    if (test.responsible != MembershipCase::Nobody)
        entry.setResponsible(test.responsible == MembershipCase::Author ? author : other);
    if (!test.withAuthor)
        project().setAuthor(nullptr);

    const VLSmartLists lists(document());
    const auto contains = [&](qsizetype list) {
        return lists.filters().at(list)->predicate().evaluateWithObject(entry);
    };
    EXPECT_EQ(contains(overdueRow - 1), test.overdue);
    EXPECT_EQ(contains(myOpenActivitiesRow - 1), test.mine);
    EXPECT_EQ(contains(otherOpenActivitiesRow - 1), test.others);
    project().setAuthor(author);
}

INSTANTIATE_TEST_SUITE_P(Entries, SmartListMembershipTest, ::testing::ValuesIn(membershipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerformFiltersTest, ShowsTheFixedListsThenTheProjectsFilters)
{
    ASSERT_EQ(rows().size(), VLSmartLists::rowCount);
    EXPECT_TRUE(rows().at(5).isSeparator);
    EXPECT_EQ(rows().at(5).rowHeight, VLSmartLists::separatorRowHeight);
    EXPECT_EQ(rows().at(0).rowHeight, VLSmartLists::filterRowHeight);
    EXPECT_EQ(filterAt(0)->filterName(), u"SmartListInbox");
    EXPECT_EQ(filterAt(10)->filterName(), u"SmartListAll");
    waitForCounts();
    EXPECT_EQ(rows().at(10).itemCount, project().entries().size());

    addCustomFilter(u"First"_s);
    const auto second = addCustomFilter(u"Second"_s);
    ASSERT_EQ(rows().size(), 14);
    EXPECT_TRUE(rows().at(11).isSeparator);
    EXPECT_EQ(perform().rowIndexOfFilter(second.get()), 13);
    EXPECT_EQ(perform().filtersModel().data(perform().filtersModel().index(13)).toString(),
              u"Second");

    perform().setCurrentFilter(second);
    perform().reloadFilters();
    EXPECT_EQ(selectedRows(), QList<qsizetype>{13});
    EXPECT_EQ(perform().filtersTable().focusPolicy(), Qt::TabFocus)
        << "Tab reaches it, a click does not";
}

TEST_F(PerformFiltersTest, ClickingARowShowsItsEntries)
{
    clickRow(1);
    EXPECT_EQ(perform().currentFilter(), filterAt(1));
    EXPECT_EQ(selectedRows(), QList<qsizetype>{1});
    quint64 shown = 0;
    for (int row = 0; row < perform().entriesModel().rowCount(); ++row)
        shown += perform().entriesModel().entryAt(row) ? 1 : 0;
    EXPECT_GT(shown, 0u);
    waitForCounts();
    EXPECT_EQ(shown, rows().at(1).itemCount);

    // A separator is no filter.
    clickRow(5);
    EXPECT_EQ(perform().currentFilter(), filterAt(1));
}

TEST_F(PerformFiltersTest, CountsFollowAnEntryChange)
{
    clickRow(0);
    waitForCounts();
    const quint64 inbox = rows().at(0).itemCount;
    const quint64 obsolete = rows().at(1).itemCount;
    std::shared_ptr<VLMeetingEntry> waiting;
    for (const auto& [uid, entry] : project().entries()) {
        if (entry->state() == 0)
            waiting = entry;
    }
    ASSERT_TRUE(waiting);
    document().changeMeetingEntryValueForKey(waiting, 4, u"state"_s);
    waitForCounts();
    EXPECT_EQ(rows().at(0).itemCount, inbox - 1);
    EXPECT_EQ(rows().at(1).itemCount, obsolete + 1);
}

TEST_F(PerformFiltersTest, CountsFollowEditsAndChangesMadeWithoutNotifications)
{
    const auto zebra = addCustomFilter(u"Zebra"_s);
    document().changeEntryFilterValueForKey(
        zebra, QVariant::fromValue(*VLPredicate::fromFormat(uR"(title CONTAINS[cd] "zebra")"_s)),
        u"predicate"_s);
    nextEvent();
    ASSERT_GE(project().entries().size(), 2u);
    const auto first = project().entries().begin()->second;
    const auto second = std::next(project().entries().begin())->second;

    document().changeMeetingEntryValueForKey(first, u"Zebra crossing"_s, u"title"_s);
    waitForCounts();
    EXPECT_EQ(rows().at(12).itemCount, 1u);
    expectCountsAsEvaluated();

    {
        VLChangeBatch batch(document(), u"Silent"_s);
        document().changeMeetingEntryValueForKey(second, u"Zébra"_s, u"title"_s);
        document().changeMeetingEntryValueForKey(second, 4, u"state"_s);
    }
    perform().updateFilterCounts();
    waitForCounts();
    EXPECT_EQ(rows().at(12).itemCount, 2u);
    expectCountsAsEvaluated();

    // An edit told entry by entry reads that entry alone again.
    document().changeMeetingEntryValueForKey(first, 4, u"state"_s);
    nextEvent();
    expectCountsAsEvaluated();
}

const QDateTime longAgo{QDate(2000, 1, 1), QTime(0, 0), QTimeZone::utc()};
const QDateTime farAhead{QDate(2100, 1, 1), QTime(0, 0), QTimeZone::utc()};

std::shared_ptr<VLMeetingEntry> firstEntry(const VLDocument& document,
                                           const std::function<bool(const VLMeetingEntry&)>& test)
{
    for (const auto& [uid, entry] : document.project()->entries()) {
        if (test(*entry))
            return entry;
    }
    ADD_FAILURE() << "no entry fits";
    return nullptr;
}

// One entry changed in one undo step, the counter told of it as the document posts it.
struct EntryChangeCase
{
    const char* name;
    void (*change)(VLDocument& document, VLMeeting& meeting);
    // Told of one entry, only the meeting rows whose entry count changed are redrawn.
    bool toldOfOneEntry;
};

const EntryChangeCase entryChangeCases[] = {
    {"StartDate",
     [](VLDocument& document, VLMeeting&) {
         document.changeMeetingEntryValueForKey(document.project()->entries().begin()->second,
                                                farAhead, u"startDate"_s);
     },
     true},
    {"DueDateMakesItOverdue",
     [](VLDocument& document, VLMeeting&) {
         const auto open = firstEntry(document, [](const VLMeetingEntry& entry) {
             return entry.state() > 0 && entry.state() < 3 &&
                    !(entry.dueDate().isValid() && entry.dueDate() <= kx::Clock::now());
         });
         document.changeMeetingEntryValueForKey(open, longAgo, u"dueDate"_s);
     },
     true},
    {"State",
     [](VLDocument& document, VLMeeting&) {
         const auto waiting =
             firstEntry(document, [](const VLMeetingEntry& entry) { return entry.state() == 0; });
         document.changeMeetingEntryValueForKey(waiting, 4, u"state"_s);
     },
     true},
    {"LinkAdded",
     [](VLDocument& document, VLMeeting& meeting) {
         const auto unlinked = firstEntry(document, [&meeting](const VLMeetingEntry& entry) {
             return !entry.hasMeeting(&meeting);
         });
         document.entryAddMeetingLink(unlinked, std::make_shared<VLEntryMeetingLink>(&meeting));
     },
     true},
    {"LinkRemoved",
     [](VLDocument& document, VLMeeting& meeting) {
         const auto linked = firstEntry(document, [&meeting](const VLMeetingEntry& entry) {
             return entry.hasMeeting(&meeting);
         });
         document.entryRemoveMeetingLink(linked, linked->meetingLinkWithMeeting(&meeting));
     },
     true},
    {"Deletion",
     [](VLDocument& document, VLMeeting& meeting) {
         document.removeMeetingEntry(firstEntry(document, [&meeting](const VLMeetingEntry& entry) {
             return entry.hasMeeting(&meeting);
         }));
     },
     false},
    {"Addition",
     [](VLDocument& document, VLMeeting& meeting) {
         VLProject& project = *document.project();
         auto entry = std::make_shared<VLMeetingEntry>();
         entry->setUid(project.nextEntryId());
         entry->setProject(&project);
         entry->addMeetingLink(std::make_shared<VLEntryMeetingLink>(&meeting));
         document.addMeetingEntry(entry);
     },
     false},
};

class EntryChangeCountTest : public PerformFiltersTest,
                             public ::testing::WithParamInterface<EntryChangeCase>
{
protected:
    QList<quint64> filterCounts() const
    {
        QList<quint64> counts;
        for (const VLTableDataItem& row : rows())
            counts.append(row.itemCount);
        return counts;
    }
    QList<qsizetype> meetingEntryCounts() const
    {
        QList<qsizetype> counts;
        for (const auto& meeting : perform().meetings())
            counts.append(meeting->entries().size());
        return counts;
    }
};

TEST_P(EntryChangeCountTest, KeepsFullCountsAndRedrawsTheMeetingsWhoseCountChanged)
{
    const auto& meetings = perform().meetings();
    const auto withEntries = std::ranges::find_if(
        meetings, [](const auto& meeting) { return !meeting->entries().isEmpty(); });
    ASSERT_NE(withEntries, meetings.end());
    VLMeeting& meeting = **withEntries;
    // Lists that the start date and the links decide.
    const auto addList = [this](const QString& title, const QString& format,
                                const QVariant& argument) {
        document().changeEntryFilterValueForKey(
            addCustomFilter(title),
            QVariant::fromValue(*VLPredicate::fromFormat(format, {argument})), u"predicate"_s);
        nextEvent();
    };
    addList(u"Far ahead"_s, u"startDate > %@"_s, farAhead.addDays(-1));
    addList(u"In meeting"_s, u"meetingNames CONTAINS[cd] %@"_s, meeting.displayName());
    QSignalSpy redrawn(&perform().meetingsModel(), &QAbstractItemModel::dataChanged);
    const auto check = [&](const char* step, const std::function<void()>& act) {
        SCOPED_TRACE(step);
        waitForCounts();
        const QList<quint64> countsBefore = filterCounts();
        const QList<qsizetype> meetingCountsBefore = meetingEntryCounts();
        redrawn.clear();
        act();
        nextEvent();
        expectCountsAsEvaluated();
        EXPECT_NE(filterCounts(), countsBefore);

        const QList<qsizetype> meetingCounts = meetingEntryCounts();
        ASSERT_EQ(meetingCounts.size(), meetingCountsBefore.size());
        QSet<int> changedRows;
        for (int row = 0; row < meetingCounts.size(); ++row) {
            if (meetingCounts[row] != meetingCountsBefore[row])
                changedRows.insert(row);
        }
        QSet<int> redrawnRows;
        for (const QList<QVariant>& signal : std::as_const(redrawn)) {
            const auto first = signal.at(0).toModelIndex();
            const auto last = signal.at(1).toModelIndex();
            if (!first.parent().isValid()) {
                for (int row = first.row(); row <= last.row(); ++row)
                    redrawnRows.insert(row);
            }
        }
        if (GetParam().toldOfOneEntry)
            EXPECT_EQ(redrawnRows, changedRows);
        else
            EXPECT_TRUE(redrawnRows.contains(changedRows));
    };
    check("change", [&] { GetParam().change(document(), meeting); });
    check("undo", [&] { undoManager().undo(); });
    check("redo", [&] { undoManager().redo(); });
}

INSTANTIATE_TEST_SUITE_P(Changes, EntryChangeCountTest, ::testing::ValuesIn(entryChangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The filter counter alone, told as the controller tells it, and at times not told at all.
struct CounterState
{
    VLFilterCounter::Entries entries;
    QList<std::shared_ptr<VLMeetingEntryFilter>> filters;
    VLFilterCounter counter;
};

std::shared_ptr<VLMeetingEntry> entryInState(quint64 uid, int state)
{
    auto entry = std::make_shared<VLMeetingEntry>();
    entry->setUid(uid);
    entry->setState(state);
    return entry;
}

std::shared_ptr<VLMeetingEntryFilter> filterOf(const QString& format)
{
    auto filter = std::make_shared<VLMeetingEntryFilter>();
    filter->setPredicate(*VLPredicate::fromFormat(format));
    return filter;
}

QList<quint64> fullCount(const CounterState& state)
{
    QList<quint64> counts;
    for (const auto& filter : state.filters) {
        quint64 count = 0;
        for (const auto& [uid, entry] : state.entries)
            count += filter && filter->predicate().evaluateWithObject(*entry) ? 1 : 0;
        counts.append(count);
    }
    return counts;
}

// Counts every list, waiting until each count is known.
QList<quint64> counted(CounterState& state)
{
    state.counter.count(state.entries, state.filters);
    state.counter.waitUntilComplete();
    QList<quint64> counts;
    for (qsizetype row = 0; row < state.filters.size(); ++row) {
        const std::optional<quint64> count = state.counter.count(row);
        EXPECT_TRUE(count) << "row " << row;
        counts.append(count.value_or(0));
    }
    return counts;
}

void changeState(CounterState& state, quint64 uid, int value)
{
    state.entries.at(uid)->setState(value);
    state.counter.entryDidChange(*state.entries.at(uid));
}

struct CounterCase
{
    const char* name;
    void (*step)(CounterState& state);
};

const CounterCase counterCases[] = {
    {"EntryChanged",
     [](CounterState& state) {
         changeState(state, 1, 4);
     }},
    {"EntryChangedTwice",
     [](CounterState& state) {
         changeState(state, 1, 4);
         changeState(state, 1, 2);
     }},
    {"ChangedThenRemoved",
     [](CounterState& state) {
         changeState(state, 1, 4);
         state.entries.erase(1);
     }},
    {"ChangedThenRemovedAndAnotherAddedUnannounced",
     [](CounterState& state) {
         changeState(state, 1, 4);
         state.entries.erase(1);
         state.entries[9] = entryInState(9, 0);
     }},
    {"RemovedUnannounced",
     [](CounterState& state) {
         state.entries.erase(2);
     }},
    {"AddedUnannounced",
     [](CounterState& state) {
         state.entries[9] = entryInState(9, 4);
     }},
    {"RemovedAndAnotherAddedThenInvalidated",
     [](CounterState& state) {
         state.entries.erase(1);
         state.entries[9] = entryInState(9, 4);
         state.counter.invalidate();
     }},
    {"ChangedSilentlyThenInvalidated",
     [](CounterState& state) {
         state.entries.at(3)->setState(0);
         state.counter.invalidate();
     }},
    {"PredicateChanged",
     [](CounterState& state) {
         state.filters[0]->setPredicate(*VLPredicate::fromFormat(u"state > 1"_s));
     }},
    {"FilterAdded",
     [](CounterState& state) {
         state.filters.append(filterOf(u"state < 4"_s));
     }},
    {"FiltersReordered",
     [](CounterState& state) {
         state.filters.swapItemsAt(0, 2);
     }},
};

class FilterCounterTest : public ::testing::TestWithParam<CounterCase>
{};

TEST_P(FilterCounterTest, CountsAsAFullCountAfterTheStepAndAfterALaterChange)
{
    CounterState state;
    for (const auto& [uid, value] : {std::pair{1, 0}, {2, 0}, {3, 4}, {4, 1}})
        state.entries[uid] = entryInState(uid, value);
    state.filters = {filterOf(u"state = 0"_s), nullptr, filterOf(u"state = 4"_s)};
    ASSERT_EQ(counted(state), fullCount(state));

    GetParam().step(state);
    EXPECT_EQ(counted(state), fullCount(state));
    // A change told entry by entry builds on what the step left.
    changeState(state, 4, 0);
    EXPECT_EQ(counted(state), fullCount(state));
}

INSTANTIATE_TEST_SUITE_P(Steps, FilterCounterTest, ::testing::ValuesIn(counterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 10,000 entries with French notes of about 200 characters, half of them about the budget, and
// three ordinary filters that ignore case and diacritics, with more the same: every count is
// that of the general evaluation, none undecided.
TEST(FilterCounterTest, OrdinaryFiltersOverTenThousandFrenchEntriesCountExactly)
{
    const QStringList notes{
        u"Le budget prévisionnel a été présenté à l'équipe et sera revu la semaine prochaine. "
        u"La réunion avec le client a porté sur les délais de livraison et les priorités."_s,
        u"Les fournisseurs ont signalé un retard ; une nouvelle échéance est à fixer avant la "
        u"réunion. Coût estimé à 12 500 euros, à valider par la direction générale."_s,
    };
    CounterState state;
    for (quint64 uid = 1; uid <= 10000; ++uid) {
        auto entry = entryInState(uid, int(uid % 5));
        entry->setTitle(u"Décision n° %1"_s.arg(uid));
        entry->setNotes(notes.at(uid % 2) + QString::number(uid));
        state.entries[uid] = entry;
    }
    for (const QString& format :
         {u"notes CONTAINS[cd] \"budget\""_s, u"notes CONTAINS[cd] \"reunion\""_s,
          u"notes CONTAINS[cd] \"echeance\""_s, u"title BEGINSWITH[cd] \"decision\""_s,
          u"notes LIKE[cd] \"*equipe*\""_s, u"notes MATCHES \".*budget.*\""_s,
          u"notes MATCHES[cd] \".*(cout|budget).*\""_s, u"title ==[c] \"DÉCISION N° 7\""_s,
          u"state IN {1, 2} AND notes CONTAINS[cd] \"client\""_s})
        state.filters.append(filterOf(format));
    const QList<quint64> counts = counted(state);
    EXPECT_EQ(counts, fullCount(state));
    EXPECT_EQ(counts.first(), 5000u);
    for (qsizetype row = 0; row < state.filters.size(); ++row)
        EXPECT_EQ(state.counter.undecidedCount(row), 0u) << "row " << row;
}

// A regular expression whose steps grow as the cube of the "x"s of a text reaches its limit on
// a note of a hundred: the filter is undecided on that entry alone, which it does not count,
// however often the entries are counted; the other entries and lists count as they are. Once
// the long note goes, told or found, the filter counts it again.
TEST(FilterCounterTest, AFilterIsUndecidedOnTheTextWhereItReachesItsLimitAlone)
{
    CounterState state;
    for (quint64 uid = 1; uid <= 4; ++uid) {
        state.entries[uid] = entryInState(uid, 0);
        state.entries[uid]->setNotes(u"a short note #%1"_s.arg(uid));
    }
    const auto longNote = state.entries.at(1);
    longNote->setNotes(u"x "_s.repeated(100));
    state.filters = {filterOf(u"notes MATCHES \"(?:.*x){3}y|.*\""_s), filterOf(u"state = 0"_s),
                     filterOf(u"notes CONTAINS \"#\""_s)};
    for (int count = 0; count < 12; ++count) {
        SCOPED_TRACE(count);
        EXPECT_EQ(counted(state), (QList<quint64>{3, 4, 3}));
        EXPECT_EQ(state.counter.undecidedCount(0), 1u);
        EXPECT_EQ(state.counter.undecidedCount(1), 0u);
        state.counter.invalidate();
    }
    changeState(state, 2, 1);
    EXPECT_EQ(counted(state), (QList<quint64>{3, 3, 3}));
    EXPECT_EQ(state.counter.undecidedCount(0), 1u);

    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "found");
        longNote->setNotes(u"short again"_s);
        if (told)
            state.counter.entryDidChange(*longNote);
        else
            state.counter.invalidate();
        EXPECT_EQ(counted(state), fullCount(state));
        EXPECT_EQ(state.counter.undecidedCount(0), 0u);
        longNote->setNotes(u"x "_s.repeated(100));
        state.counter.entryDidChange(*longNote);
        counted(state);
        EXPECT_EQ(state.counter.undecidedCount(0), 1u);
    }
    // Its filter gone, the row that takes its place counts every entry.
    state.filters[0] = filterOf(u"notes CONTAINS \"x\""_s);
    EXPECT_EQ(counted(state), fullCount(state));
    EXPECT_EQ(state.counter.undecidedCount(0), 0u);
}

// Once counted, an entry added, changed or removed is tested again alone, against every list,
// and a list whose predicate changed alone, against every entry; reading every entry again
// tests again those whose values changed.
TEST(FilterCounterTest, TestsAgainOnlyWhatChanged)
{
    CounterState state;
    for (quint64 uid = 1; uid <= 1000; ++uid)
        state.entries[uid] = entryInState(uid, int(uid % 5));
    for (const QString& format : {u"state = 0"_s, u"state = 4"_s, u"title CONTAINS \"a\""_s})
        state.filters.append(filterOf(format));
    const qint64 rows = state.filters.size();
    const auto testedFor = [&state](const std::function<void()>& change) {
        const quint64 before = state.counter.answersTaken();
        change();
        EXPECT_EQ(counted(state), fullCount(state));
        return qint64(state.counter.answersTaken() - before);
    };
    EXPECT_EQ(testedFor([] {}), 1000 * rows);
    EXPECT_EQ(testedFor([] {}), 0);
    EXPECT_EQ(testedFor([&] { state.entries[1001] = entryInState(1001, 0); }), rows);
    EXPECT_EQ(testedFor([&] { changeState(state, 5, 4); }), rows);
    EXPECT_EQ(testedFor([&] { state.entries.erase(7); }), 0);
    EXPECT_EQ(testedFor([&] { state.filters[1] = filterOf(u"state = 3"_s); }), 1000);
    EXPECT_EQ(testedFor([&] {
                  state.entries.at(9)->setTitle(u"a title"_s);
                  state.counter.invalidate();
              }),
              rows);
}

TEST_F(PerformFiltersTest, RemakesTheDaysAndTheAuthorsListsKeepingTheSelection)
{
    clickRow(overdueRow);
    const auto overdue = perform().currentFilter();
    const VLPredicate before = overdue->predicate();
    const QString title = overdue->title();

    kx::Clock::setNowProvider([] { return testNow().addDays(1); });
    perform().updateFilterCounts();
    EXPECT_NE(overdue->predicate(), before);
    EXPECT_NE(rows().at(overdueRow).title, title);
    EXPECT_EQ(perform().currentFilter(), overdue);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{overdueRow});

    const auto mine = filterAt(myOpenActivitiesRow);
    const VLPredicate myBefore = mine->predicate();
    document().changeProjectValueForKey(QVariant::fromValue(someoneElse()), u"author"_s);
    nextEvent();
    EXPECT_NE(mine->predicate(), myBefore);
    EXPECT_EQ(filterAt(myOpenActivitiesRow), mine);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{overdueRow});
}

TEST_F(PerformFiltersTest, DeletingTheFirstFilterChoosesTheInboxAndUndoPutsItBack)
{
    const auto first = addCustomFilter(u"First"_s);
    const auto second = addCustomFilter(u"Second"_s);
    clickRow(12);
    perform().deleteFiltersAtIndexes({12, 0, 5});
    nextEvent();
    EXPECT_EQ(project().customFilter(), QList<std::shared_ptr<VLMeetingEntryFilter>>{second});
    EXPECT_EQ(filterAt(0), perform().currentFilter());
    EXPECT_EQ(selectedRows(), QList<qsizetype>{0});
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterDeletion"_s));

    undoManager().undo();
    nextEvent();
    EXPECT_EQ(project().customFilter(),
              (QList<std::shared_ptr<VLMeetingEntryFilter>>{first, second}));
    EXPECT_EQ(perform().rowIndexOfFilter(first.get()), 12);

    // The row before a filter that holds a filter is chosen.
    perform().deleteFiltersAtIndexes({13});
    EXPECT_EQ(perform().currentFilter(), first);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{12});
}

TEST_F(PerformFiltersTest, StoredFilterNamingAnUnknownKeyMatchesNothing)
{
    const auto foreign = addCustomFilter(u"Foreign"_s);
    document().changeEntryFilterValueForKey(
        foreign, QVariant::fromValue(*VLPredicate::fromFormat(u"colour == nil"_s)), u"predicate"_s);
    waitForCounts();
    EXPECT_EQ(rows().at(12).itemCount, 0u);
    clickRow(12);
    EXPECT_EQ(perform().currentFilter(), foreign);
    EXPECT_EQ(perform().entriesModel().rowCount(), 0);
}

// A filter that cannot show the entries it defines says why in its row, as a screen reader
// reads it and as its tooltip, and keeps its title.
TEST_F(PerformFiltersTest, RowsTellARefusedFilterAndARegularExpressionThatGaveUp)
{
    const auto plain = addCustomFilter(u"Plain"_s);
    const auto refused = addCustomFilter(u"Refused"_s);
    const auto costly = addCustomFilter(u"Costly"_s);
    const auto backtracking = addCustomFilter(u"Backtracking"_s);
    const auto invalid = addCustomFilter(u"Invalid"_s);
    QStringList conditions;
    for (qsizetype i = 0; i <= VLMeetingEntryFilter::maximumConditions; ++i)
        conditions << u"title CONTAINS \"%1\""_s.arg(i);
    // As reading the stored filter leaves it.
    document().changeEntryFilterValueForKey(
        refused, QVariant::fromValue(VLRefusedPredicate{conditions.join(u" OR "_s)}),
        u"predicate"_s);
    document().changeEntryFilterValueForKey(
        costly,
        QVariant::fromValue(
            VLRefusedPredicate{u"notes MATCHES \"(?=a).*\""_s, VLPredicateRefusal::TooCostly}),
        u"predicate"_s);
    document().changeEntryFilterValueForKey(
        invalid,
        QVariant::fromValue(
            VLRefusedPredicate{u"title MATCHES \"(a\""_s, VLPredicateRefusal::InvalidPattern}),
        u"predicate"_s);
    {
        // Two entries make the expression reach its limit.
        VLChangeBatch batch(document(), u"UndoChangeEntryNotes"_s);
        for (const auto& [uid, entry] : project().entries())
            document().changeMeetingEntryValueForKey(entry, u"ok"_s, u"notes"_s);
        for (const auto& entry :
             {project().entries().begin()->second, std::next(project().entries().begin())->second})
            document().changeMeetingEntryValueForKey(entry, QString(QString(30, u'a') + u'!'),
                                                     u"notes"_s);
    }
    perform().updateFilterCounts();
    document().changeEntryFilterValueForKey(
        backtracking,
        QVariant::fromValue(*VLPredicate::fromFormat(u"notes MATCHES \"(a+)+b|ok\""_s)),
        u"predicate"_s);
    waitForCounts();

    const VLFiltersListModel& model = perform().filtersModel();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&perform().filtersTable());
    ASSERT_TRUE(list && list->tableInterface());
    const auto warning = [&](const std::shared_ptr<VLMeetingEntryFilter>& filter) {
        const int row = int(perform().rowIndexOfFilter(filter.get()));
        const QModelIndex index = model.index(row);
        EXPECT_EQ(index.data().toString(), filter->title());
        QAccessibleInterface* cell = list->tableInterface()->cellAt(row, 0);
        EXPECT_TRUE(cell);
        EXPECT_TRUE(cell && cell->text(QAccessible::Name).startsWith(filter->title() + u", "_s));
        const QString description = cell ? cell->text(QAccessible::Description) : QString();
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString().isEmpty(), description.isEmpty());
        return description;
    };
    EXPECT_EQ(warning(plain), QString());
    EXPECT_TRUE(warning(refused).contains(QString::number(VLMeetingEntryFilter::maximumConditions)))
        << qPrintable(warning(refused));
    EXPECT_TRUE(warning(costly).contains(QString::number(VLTextPattern::maximumPatternLength)))
        << qPrintable(warning(costly));
    EXPECT_NE(warning(costly), warning(refused));
    // Undecided on the two entries alone, which it does not count.
    EXPECT_EQ(warning(backtracking), performText(u"FilterPatternGaveUpFormat"_s).arg(2));
    EXPECT_EQ(model.index(int(perform().rowIndexOfFilter(backtracking.get())))
                  .data(VLFiltersListModel::CountRole),
              QVariant(quint64(project().entries().size() - 2)));
    EXPECT_FALSE(warning(invalid).isEmpty());
    EXPECT_NE(warning(invalid), warning(costly));
    EXPECT_NE(warning(invalid), warning(backtracking));

    // Given a definition of its own, the filter shows entries again; undone, it is refused.
    document().changeEntryFilterValueForKey(
        refused, QVariant::fromValue(VLMeetingEntryFilter::newFilterPredicate()), u"predicate"_s);
    nextEvent();
    EXPECT_EQ(warning(refused), QString());
    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(refused->predicateWasRefused());
    EXPECT_FALSE(warning(refused).isEmpty());
}

// A filter undecided on the text of an entry tells on how many in its row, counts the others,
// and, chosen, lists nothing and says why, so that nothing prints or exports a part of its
// list as the whole; once the text goes, it counts and lists every entry it holds.
TEST_F(PerformFiltersTest, ARowTellsOnHowManyEntriesItsPatternIsUndecided)
{
    const auto entry = project().entries().begin()->second;
    const auto costly = addFilterThatGivesUpOver(entry);
    waitForCounts();
    const QModelIndex row =
        perform().filtersModel().index(int(perform().rowIndexOfFilter(costly.get())));
    EXPECT_EQ(row.data(VLFiltersListModel::WarningRole).toString(),
              performText(u"FilterPatternGaveUpFormat"_s).arg(1));
    quint64 others = 0;
    for (const auto& [uid, other] : project().entries())
        others += other != entry && costly->predicate().evaluateWithObject(*other) ? 1 : 0;
    EXPECT_EQ(row.data(VLFiltersListModel::CountRole).toULongLong(), others);
    // Chosen, it lists nothing and says why.
    clickRow(row.row());
    const auto* status = widgetNamed<QLabel>(u"statusLabel"_s);
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), performText(u"FilterListGaveUp"_s));
    EXPECT_EQ(perform().entriesModel().rowCount(), 0);

    document().changeMeetingEntryValueForKey(entry, u"short"_s, u"notes"_s);
    waitForCounts();
    EXPECT_EQ(row.data(VLFiltersListModel::WarningRole).toString(), QString());
    EXPECT_EQ(row.data(VLFiltersListModel::CountRole).toULongLong(), others + 1);
    clickRow(0);
    clickRow(row.row());
    EXPECT_EQ(quint64(perform().entriesModel().rowCount()), others + 1);
}

// The count of each row is told to a screen reader with its title, and while a row is being
// counted it says so instead of a count from before.
TEST_F(PerformFiltersTest, RowsTellTheirCountToAScreenReader)
{
    waitForCounts();
    const VLFiltersListModel& model = perform().filtersModel();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&perform().filtersTable());
    ASSERT_TRUE(list && list->tableInterface());
    const auto name = [&](qsizetype row) {
        QAccessibleInterface* cell = list->tableInterface()->cellAt(int(row), 0);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    for (qsizetype row = 0; row < rows().size(); ++row) {
        if (rows().at(row).isSeparator)
            continue;
        const quint64 count = rows().at(row).itemCount;
        const QString expected =
            count == 0   ? performText(u"FilterRowNoEntriesFormat"_s).arg(rows().at(row).title)
            : count == 1 ? performText(u"FilterRowOneEntryFormat"_s).arg(rows().at(row).title)
                         : performText(u"FilterRowEntriesFormat"_s)
                               .arg(rows().at(row).title, QString::number(count));
        EXPECT_EQ(name(row), expected) << "row " << row;
        EXPECT_EQ(model.index(int(row)).data(Qt::AccessibleTextRole).toString(), expected);
    }
    const QString allEntries =
        performText(u"FilterRowEntriesFormat"_s)
            .arg(performText(u"SmartListAll"_s), QString::number(project().entries().size()));
    EXPECT_EQ(name(10), allEntries);

    // A new filter is counted over every entry, its count handed in through the event loop:
    // until then its row says so. A title of its own stays as it is.
    auto counting = std::make_shared<VLMeetingEntryFilter>(&project(), QString());
    counting->setIsCustomFilter(true);
    counting->setTitle(u"Counting 100%1"_s);
    document().addEntryFilter(counting);
    const qsizetype row = perform().rowIndexOfFilter(counting.get());
    EXPECT_FALSE(model.index(int(row)).data(VLFiltersListModel::CountRole).isValid());
    EXPECT_EQ(name(row), u"Counting 100%1, counting entries"_s);
    waitForCounts();
    EXPECT_EQ(name(row),
              u"Counting 100%1, "_s + QString::number(project().entries().size()) + u" entries"_s);
}

// A list that gave up lists no entry until it is built anew: neither an entry whose dates move
// it between groups, nor the undo of that, nor a new entry makes it a part of the whole, which
// printing or exporting would take for the list.
TEST_F(PerformFiltersTest, AListThatGaveUpTakesInNoEntryUntilBuiltAnew)
{
    const auto longNote = project().entries().begin()->second;
    const auto moved = std::next(project().entries().begin())->second;
    const auto costly = addFilterThatGivesUpOver(longNote);
    document().changeMeetingEntryValueForKey(moved, u"short"_s, u"notes"_s);
    nextEvent();
    clickRow(perform().rowIndexOfFilter(costly.get()));
    const auto* status = widgetNamed<QLabel>(u"statusLabel"_s);
    ASSERT_TRUE(status);
    const auto expectGaveUp = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(perform().entriesModel().rowCount(), 0);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->text(), performText(u"FilterListGaveUp"_s));
    };
    expectGaveUp("chosen");

    perform().setEntriesGroupByDate(true);
    nextEvent();
    ASSERT_TRUE(perform().entriesGroupByDate());
    expectGaveUp("grouped by date");
    for (const QString& key : {u"dueDate"_s, u"startDate"_s}) {
        document().changeMeetingEntryValueForKey(moved, testNow().addDays(3), key);
        nextEvent();
        expectGaveUp("a date changed");
        undoManager().undo();
        nextEvent();
        expectGaveUp("the change undone");
    }

    perform().setEntriesGroupByDate(false);
    nextEvent();
    perform().addMeetingEntryOfType(VLMeetingEntry::Issue);
    nextEvent();
    expectGaveUp("an entry added");
}

TEST_F(PerformFiltersTest, RestoredViewStateChoosesItsFilter)
{
    addCustomFilter(u"First"_s);
    const auto second = addCustomFilter(u"Second"_s);
    clickRow(13);
    const QVariantMap state = perform().viewState();
    EXPECT_EQ(state.value(VLPerformController::filtersSelectionKey).value<QList<qint64>>(),
              QList<qint64>{13});

    clickRow(1);
    perform().setViewState(state);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{13});
    EXPECT_EQ(perform().currentFilter(), second);
    EXPECT_EQ(perform().viewState(), state);

    // Separators and rows beyond the list are not chosen; with nothing chosen, the first
    // smart list is.
    QVariantMap damaged = state;
    damaged.insert(VLPerformController::filtersSelectionKey,
                   QVariant::fromValue(QList<qint64>{5, 99}));
    perform().setViewState(damaged);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{0});
    EXPECT_EQ(perform().currentFilter(), filterAt(0));
}

TEST_F(PerformFiltersTest, RenamesOnlyToAnotherTextCaseCounting)
{
    widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
    nextEvent();
    ASSERT_EQ(project().customFilter().size(), 1);
    const auto filter = project().customFilter().first();
    EXPECT_EQ(perform().currentFilter(), filter);
    EXPECT_EQ(selectedRows(), QList<qsizetype>{12});
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterAddition"_s));
    auto* name = widgetNamed<QLineEdit>(u"edtFilterName"_s);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->isVisible(); }, 5000));
    EXPECT_EQ(name->text(), filter->title());

    name->setText(filter->title());
    emit name->editingFinished();
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterAddition"_s));

    name->setText(filter->title().toUpper());
    emit name->editingFinished();
    nextEvent();
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterTitleChange"_s));
    EXPECT_EQ(rows().at(12).title, filter->title().toUpper());

    undoManager().undo();
    nextEvent();
    EXPECT_EQ(rows().at(12).title, performText(u"DefaultNewFilterName"_s));
    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(project().customFilter().isEmpty());
    EXPECT_EQ(rows().size(), VLSmartLists::rowCount);
}

TEST_F(PerformFiltersTest, TogglingOwnSettingsTwiceFallsBackToTheConfiguration)
{
    const auto custom = addCustomFilter(u"Mine"_s);
    clickRow(0);
    const bool grouped = perform().entriesGroupByDate();
    perform().toggleFilterDisplaySettingsForFiltersAtIndexes({0, 12, 5});
    nextEvent();
    ASSERT_TRUE(filterAt(0)->customViewSettings());
    EXPECT_EQ(project().standardFilterViewSettings(u"SmartListInbox"_s),
              filterAt(0)->customViewSettings());
    ASSERT_TRUE(custom->customViewSettings());
    EXPECT_EQ(custom->customViewSettings()->entriesGroupByDate(), grouped);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterDisplaySettingsChange"_s));

    // Own settings keep the list as it was when the configuration changes.
    perform().setEntriesGroupByDate(!grouped);
    nextEvent();
    EXPECT_EQ(perform().viewConfig().entriesGroupByDate(), grouped);

    perform().toggleFilterDisplaySettingsForFiltersAtIndexes({0, 12});
    nextEvent();
    EXPECT_FALSE(filterAt(0)->customViewSettings());
    EXPECT_FALSE(project().standardFilterViewSettings(u"SmartListInbox"_s));
    EXPECT_FALSE(custom->customViewSettings());
    EXPECT_EQ(perform().entriesGroupByDate(), perform().viewConfig().entriesGroupByDate());
}

// Which filter commands the menu offers, by the rows selected and the row right-clicked.
struct FilterMenuCase
{
    const char* name;
    QList<qsizetype> selected;
    // -1 for the menu of the footer's button.
    qsizetype clicked;
    bool edit;
    bool remove;
    bool toggle;
    // Item 5 offers to remove own display settings rather than to keep them.
    bool offersRemoval;
    // The commands act on the filter at row 12, which has own settings.
    bool onFirstFilter;
};

const FilterMenuCase filterMenuCases[] = {
    {"SmartListOffersOnlyNewAndDisplay", {0}, -1, false, false, true, false, false},
    {"SeparatorOffersNoEditOrDelete", {0}, 11, false, false, true, false, false},
    {"FilterWithOwnSettingsOffersAll", {12}, -1, true, true, true, true, true},
    {"RightClickOutsideTheSelectionChoosesThatRowAlone", {0}, 12, true, true, true, true, true},
    {"RightClickOnASmartListOutsideTheSelection", {12}, 3, false, false, true, false, false},
    {"RightClickInsideTheSelectionKeepsIt", {12, 13}, 13, false, true, false, false, true},
    {"TwoFiltersDeleteButNeitherEditNorToggle", {12, 13}, -1, false, true, false, false, true},
    {"NothingChosenOffersOnlyNew", {}, -1, false, false, false, false, false},
};

class FilterMenuTest : public PerformFiltersTest,
                       public ::testing::WithParamInterface<FilterMenuCase>
{};

TEST_P(FilterMenuTest, EnablesByTheChosenRowsAndNamesTheDisplayItem)
{
    const FilterMenuCase& test = GetParam();
    const auto withSettings = addCustomFilter(u"With settings"_s);
    addCustomFilter(u"Plain"_s);
    perform().toggleFilterDisplaySettingsForFiltersAtIndexes({12});
    nextEvent();
    ASSERT_TRUE(withSettings->customViewSettings());
    ASSERT_FALSE(filterAt(0)->customViewSettings());
    selectRows(test.selected);

    QMenu* menu = &perform().filterMenu();
    if (test.clicked < 0) {
        auto* button = widgetNamed<QToolButton>(u"btnFilterOptions"_s);
        ASSERT_EQ(button->menu(), menu);
        menu->popup(button->mapToGlobal(QPoint()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    } else {
        ASSERT_EQ(rightClickAt(rowCentre(test.clicked)), menu);
    }
    EXPECT_EQ(selectedRows().size(), test.selected.size());
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), 6);
    EXPECT_TRUE(items[0]->isEnabled());
    EXPECT_EQ(items[1]->isEnabled(), test.edit);
    EXPECT_EQ(items[3]->isEnabled(), test.remove);
    EXPECT_EQ(items[5]->isEnabled(), test.toggle);
    EXPECT_EQ(items[5]->text(), performText(test.offersRemoval ? u"FilterRemoveDisplaySettings"_s
                                                               : u"FilterSaveDisplaySettings"_s));
    EXPECT_EQ(perform().currentCustomFilter() == withSettings, test.onFirstFilter);
    menu->hide();
    nextEvent();
}

INSTANTIATE_TEST_SUITE_P(Rows, FilterMenuTest, ::testing::ValuesIn(filterMenuCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerformFiltersTest, FilterMenuCommandsActOnTheRightClickedRowAlone)
{
    const auto first = addCustomFilter(u"First"_s);
    const auto second = addCustomFilter(u"Second"_s);
    clickRow(12);

    QMenu* menu = rightClickAt(rowCentre(13));
    ASSERT_TRUE(menu);
    pickShownItem(*menu, u"DeleteFilter"_s);
    EXPECT_EQ(project().customFilter(), QList<std::shared_ptr<VLMeetingEntryFilter>>{first});
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterDeletion"_s));

    // Right-clicking a smart list outside the selection gives it own settings, not the filter.
    clickRow(12);
    menu = rightClickAt(rowCentre(1));
    ASSERT_TRUE(menu);
    pickShownItem(*menu, u"FilterSaveDisplaySettings"_s);
    EXPECT_TRUE(filterAt(1)->customViewSettings());
    EXPECT_FALSE(first->customViewSettings());
    EXPECT_EQ(selectedRows(), QList<qsizetype>{12});

    // A command that the rows do not allow does nothing, even when it reaches the controller.
    clickRow(0);
    const QString lastStep = undoManager().undoActionName();
    perform().filterMenu().actions().at(3)->trigger();
    perform().filterMenu().actions().at(1)->trigger();
    nextEvent();
    EXPECT_EQ(project().customFilter(), QList<std::shared_ptr<VLMeetingEntryFilter>>{first});
    EXPECT_EQ(undoManager().undoActionName(), lastStep);
    EXPECT_FALSE(perform().isPredicateEditorShown());
}

TEST_F(PerformFiltersTest, ReturnAddsAFilterAndDeleteRemovesTheChosenOnes)
{
    VLSidebarTableView& table = perform().filtersTable();
    clickRow(0);
    QTest::keyClick(&table, Qt::Key_Return);
    nextEvent();
    ASSERT_EQ(project().customFilter().size(), 1);
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterAddition"_s));
    EXPECT_EQ(selectedRows(), QList<qsizetype>{12});

    // The delete keys leave the fixed lists alone.
    clickRow(2);
    QTest::keyClick(&table, Qt::Key_Delete);
    nextEvent();
    EXPECT_EQ(project().customFilter().size(), 1);

    clickRow(12);
    QTest::keyClick(&table, Qt::Key_Backspace);
    nextEvent();
    EXPECT_TRUE(project().customFilter().isEmpty());
    EXPECT_EQ(undoManager().undoActionName(), performText(u"UndoFilterDeletion"_s));
    EXPECT_EQ(selectedRows(), QList<qsizetype>{0});
}

TEST_F(PerformFiltersTest, ControlFiveInTheItemsMenuStartsAFilter)
{
    QMenu* items = perform().itemsMenu();
    ASSERT_TRUE(items);
    QAction* newFilter = menuItem(*items, performText(u"NewFilter"_s));
    ASSERT_TRUE(newFilter);
    EXPECT_EQ(newFilter->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_5));
    ASSERT_TRUE(pickMenuItem(*items, {performText(u"NewFilter"_s)}));
    nextEvent();
    ASSERT_EQ(project().customFilter().size(), 1);
    EXPECT_EQ(perform().currentFilter(), project().customFilter().first());
    EXPECT_TRUE(perform().isPredicateEditorShown());
}

// A new filter lands below the lists in sight: the list scrolls to it.
TEST_F(PerformFiltersTest, ANewFilterBelowTheListsInSightIsScrolledIntoView)
{
    for (int number = 1; number <= 20; ++number)
        addCustomFilter(u"Filter %1"_s.arg(number));
    VLSidebarTableView& table = perform().filtersTable();
    table.scrollToTop();
    const int last = int(rows().size()) - 1;
    ASSERT_FALSE(
        table.viewport()->rect().intersects(table.visualRect(perform().filtersModel().index(last))))
        << "the lists run on below the table";

    ASSERT_TRUE(pickMenuItem(*perform().itemsMenu(), {performText(u"NewFilter"_s)}));
    nextEvent();
    const int added = int(rows().size()) - 1;
    EXPECT_EQ(selectedRows(), QList<qsizetype>{added});
    EXPECT_TRUE(
        table.viewport()->rect().contains(table.visualRect(perform().filtersModel().index(added))));
}

// At the 300 points the configuration keeps, the pane showed 8 of the 10 smart lists while the
// window had room for all; a smaller height, a view state's or a drag's, hid more of them.
TEST_F(PerformFiltersTest, TheSmartListsShowWholeWhereTheWindowHasRoom)
{
    QWidget& shown = window.window();
    VLSidebarTableView& table = perform().filtersTable();
    auto* splitter = widgetNamed<QSplitter>(u"spTables"_s);
    ASSERT_NE(splitter, nullptr);
    const auto smartListsShow = [&] {
        for (int row = 0; row < VLPerformController::firstCustomFilterRow - 1; ++row) {
            const QRect cell = table.visualRect(perform().filtersModel().index(row));
            if (!table.viewport()->rect().contains(cell))
                return false;
        }
        return true;
    };
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the configured height",
         [] {
         }},
        {"a view state's smaller height",
         [&] {
             QVariantMap state = perform().viewState();
             state.insert(VLPerformController::filtersContainerHeightKey, 100.0);
             perform().setViewState(state);
         }},
        {"a drag upwards",
         [&] {
             QSplitterHandle* handle = splitter->handle(1);
             const QPoint grip = handle->rect().center();
             QTest::mousePress(handle, Qt::LeftButton, {}, grip);
             QTest::mouseMove(handle, grip - QPoint(0, 150));
             QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(0, 150));
         }},
        {"a low window made tall again",
         [&] {
             shown.resize(shown.width(), 1);
             ASSERT_TRUE(QTest::qWaitFor([&] { return shown.height() == shown.minimumHeight(); }));
             nextEvent();
             shown.resize(shown.width(), 800);
         }},
    };
    shown.resize(1000, 800);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        test.act();
        EXPECT_TRUE(QTest::qWaitFor(smartListsShow, 1000));
    }
}

// A deletion chose the filter before the deleted one, or the inbox, and left the list scrolled
// as it was: with the deleted row at the top of the list's view, the chosen one out of sight.
TEST_F(PerformFiltersTest, TheFilterChosenAfterADeletionIsScrolledIntoView)
{
    const int first = int(VLPerformController::firstCustomFilterRow);
    struct Case
    {
        const char* name;
        int deleted; // among 20 custom filters
        int chosen;  // the row chosen after the deletion
    };
    const Case cases[] = {
        {"the first filter: the inbox", 0, 0},
        {"a filter in the middle: the one before", 9, first + 8},
        {"the last filter: the one before", 19, first + 18},
    };
    VLSidebarTableView& table = perform().filtersTable();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        while (rows().size() < first + 20)
            addCustomFilter(u"Filter %1"_s.arg(rows().size()));
        const int deleted = first + test.deleted;
        clickRow(deleted);
        ASSERT_EQ(selectedRows(), QList<qsizetype>{deleted});
        table.scrollTo(perform().filtersModel().index(deleted), QAbstractItemView::PositionAtTop);
        nextEvent();

        perform().deleteFiltersAtIndexes({deleted});
        nextEvent();
        const qsizetype chosen = perform().rowIndexOfFilter(perform().currentFilter().get());
        EXPECT_EQ(chosen, test.chosen);
        EXPECT_EQ(selectedRows(), QList<qsizetype>{chosen});
        EXPECT_TRUE(table.viewport()->rect().contains(
            table.visualRect(perform().filtersModel().index(int(chosen)))));
    }
}

TEST_F(PerformFiltersTest, DoubleClickingAFilterOpensItsEditor)
{
    addCustomFilter(u"First"_s);
    const auto second = addCustomFilter(u"Second"_s);
    VLSidebarTableView& table = perform().filtersTable();
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, rowCentre(3));
    nextEvent();
    EXPECT_FALSE(perform().isPredicateEditorShown());

    clickRow(13);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, rowCentre(13));
    nextEvent();
    ASSERT_TRUE(perform().isPredicateEditorShown());
    auto* name = widgetNamed<QLineEdit>(u"edtFilterName"_s);
    ASSERT_TRUE(QTest::qWaitFor([name] { return name->isVisible(); }, 5000));
    EXPECT_EQ(name->text(), u"Second");
    EXPECT_EQ(perform().currentFilter(), second);
}

// Texts the editor's rows show and give back as they were.
const char* const editorRoundTrips[] = {
    R"(title BEGINSWITH[cd] "")",
    R"(title CONTAINS[cd] "budget" AND state == 1)",
    R"(notes ENDSWITH[cd] "say \"hi\" \\ %@ éà" OR priority != 3)",
    R"(responsibleName ==[cd] "Berg" AND (meetingNames CONTAINS[cd] "x" OR type == 2))",
};

TEST_F(PerformFiltersTest, PredicateEditorGivesBackTheTextItShows)
{
    VLPredicateEditor editor;
    for (const char* text : editorRoundTrips) {
        const auto predicate = VLPredicate::fromFormat(QString::fromUtf8(text));
        ASSERT_TRUE(predicate) << text;
        editor.setObjectValue(*predicate);
        EXPECT_EQ(editor.objectValue().predicateFormat(), predicate->predicateFormat()) << text;
        EXPECT_TRUE(editor.findChildren<QLabel*>(u"predicateReadOnly"_s).isEmpty()) << text;
    }
    const auto dated = VLPredicate::fromFormat(u"dueDate <= %@ AND startDate > %@"_s,
                                               {testNow(), testNow().addDays(-7)});
    editor.setObjectValue(*dated);
    EXPECT_EQ(editor.objectValue().predicateFormat(), dated->predicateFormat());
    EXPECT_EQ(editor.numberOfRows(), 3);
}

// A screen reader read the editor's pop-ups by their values alone ("Title", "contains").
TEST_F(PerformFiltersTest, TheEditorsPopUpsAreNamedByWhatTheyChoose)
{
    VLPredicateEditor editor;
    const auto predicate = VLPredicate::fromFormat(QString::fromUtf8(editorRoundTrips[1]));
    ASSERT_TRUE(predicate);
    editor.setObjectValue(*predicate);
    // Two conditions, the state's value chosen from a list, the title's typed.
    const struct
    {
        QString objectName;
        QString nameKey;
        qsizetype count;
    } boxes[] = {{u"predicateCompound"_s, u"PredicateMatch"_s, 1},
                 {u"predicateKey"_s, u"PredicateField"_s, 2},
                 {u"predicateOperator"_s, u"PredicateComparison"_s, 2},
                 {u"predicateValue"_s, u"PredicateValue"_s, 1}};
    for (const auto& [objectName, nameKey, count] : boxes) {
        SCOPED_TRACE(objectName.toStdString());
        const QList<QComboBox*> found = editor.findChildren<QComboBox*>(objectName);
        ASSERT_EQ(found.size(), count);
        for (QComboBox* box : found) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
            ASSERT_TRUE(accessible);
            EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
            EXPECT_EQ(accessible->text(QAccessible::Name), performText(nameKey));
            EXPECT_EQ(accessible->text(QAccessible::Value), box->currentText());
            EXPECT_FALSE(box->currentText().isEmpty());
        }
    }
}

TEST_F(PerformFiltersTest, PredicateEditorKeepsWhatItCannotShowAsRead)
{
    // Hand-edited files may name keys entries lack or compare values of another kind.
    const char* const foreign[] = {
        R"(colour == "red" AND title CONTAINS[cd] "a")",
        R"(state == "open" AND title CONTAINS[cd] "a")",
        R"(NOT title CONTAINS "a" AND title CONTAINS[cd] "a")",
    };
    VLPredicateEditor editor;
    for (const char* text : foreign) {
        const auto predicate = VLPredicate::fromFormat(QString::fromUtf8(text));
        ASSERT_TRUE(predicate) << text;
        editor.setObjectValue(*predicate);
        EXPECT_EQ(editor.findChildren<QLabel*>(u"predicateReadOnly"_s).size(), 1) << text;
        EXPECT_EQ(editor.objectValue().predicateFormat(), predicate->predicateFormat()) << text;
    }
}

// A predicate one condition short of the most a stored filter may hold, and the row whose add
// button is clicked.
struct ConditionBoundCase
{
    const char* name;
    QString predicate;
    int clickedRow;
    friend void PrintTo(const ConditionBoundCase& c, std::ostream* out) { *out << c.name; }
};

QString comparisons(qsizetype count, const QString& joiner)
{
    QStringList texts;
    for (qsizetype i = 0; i < count; ++i)
        texts << u"title CONTAINS[cd] \"c%1\""_s.arg(i);
    return texts.join(joiner);
}

class PredicateEditorBoundTest : public PerformFiltersTest,
                                 public ::testing::WithParamInterface<ConditionBoundCase>
{
protected:
    static QWidget* rowWidget(const VLPredicateEditor& editor, int row)
    {
        // The top row stands above the rows of the editor's scrolled widget.
        const auto* holder = editor.findChild<QWidget*>(row == 0 ? u"predicateHeader"_s
                                                                 : u"predicateRows"_s);
        QLayoutItem* item = holder ? holder->layout()->itemAt(row == 0 ? 0 : row - 1) : nullptr;
        return item ? item->widget() : nullptr;
    }
    static QList<QToolButton*> addButtons(const VLPredicateEditor& editor)
    {
        QList<QToolButton*> buttons;
        for (auto* button : editor.findChildren<QToolButton*>()) {
            if (button->accessibleName() == performText(u"PredicateAddRow"_s))
                buttons.append(button);
        }
        return buttons;
    }
    static void clickAddButtonOfRow(const VLPredicateEditor& editor, int row)
    {
        QWidget* widget = rowWidget(editor, row);
        ASSERT_TRUE(widget);
        QToolButton* add = nullptr;
        for (auto* button : widget->findChildren<QToolButton*>()) {
            if (button->accessibleName() == performText(u"PredicateAddRow"_s))
                add = button;
        }
        ASSERT_TRUE(add) << "row " << row;
        QTest::mouseClick(add, Qt::LeftButton);
        nextEvent();
    }
};

// The editor builds no filter that reading it again would refuse, counting nested rows and
// rows it cannot show as the reader counts them. At the bound the add buttons did nothing while
// they looked and read enabled: they are disabled, saying why, until a condition goes.
TEST_P(PredicateEditorBoundTest, AtTheBoundTheAddButtonsAreDisabledAndSayWhy)
{
    const qsizetype most = VLMeetingEntryFilter::maximumConditions;
    const auto predicate = VLPredicate::fromFormat(GetParam().predicate);
    ASSERT_TRUE(predicate);
    ASSERT_EQ(predicate->conditionCount(), most - 1);
    VLPredicateEditor editor;
    editor.setObjectValue(*predicate);
    editor.show();
    const int rows = editor.numberOfRows();
    QSignalSpy edited(&editor, &VLPredicateEditor::predicateEdited);
    for (QToolButton* add : addButtons(editor))
        ASSERT_TRUE(add->isEnabled());

    clickAddButtonOfRow(editor, GetParam().clickedRow);
    EXPECT_EQ(editor.numberOfRows(), rows + 1);
    EXPECT_EQ(editor.objectValue().conditionCount(), most);
    // What it built is not too large for the reader.
    const auto stored = VLPredicate::fromFormat(editor.objectValue().predicateFormat());
    ASSERT_TRUE(stored);
    EXPECT_LE(stored->conditionCount(), most);

    const QList<QToolButton*> atBound = addButtons(editor);
    ASSERT_FALSE(atBound.isEmpty());
    for (QToolButton* add : atBound) {
        EXPECT_FALSE(add->isEnabled());
        EXPECT_TRUE(add->toolTip().contains(QString::number(most)));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(add);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->text(QAccessible::Description), add->toolTip());
    }
    const int editsBefore = int(edited.size());
    QTest::mouseClick(atBound.first(), Qt::LeftButton);
    nextEvent();
    EXPECT_EQ(editor.objectValue().conditionCount(), most);
    EXPECT_EQ(edited.size(), editsBefore) << "a disabled button changes nothing";

    // With a condition fewer, a row can be added again: the one just added goes.
    auto* remove = rowWidget(editor, GetParam().clickedRow + 1)->findChild<QToolButton*>();
    ASSERT_TRUE(remove);
    QTest::mouseClick(remove, Qt::LeftButton);
    nextEvent();
    for (QToolButton* add : addButtons(editor)) {
        EXPECT_TRUE(add->isEnabled());
        EXPECT_TRUE(add->toolTip().isEmpty());
    }
    clickAddButtonOfRow(editor, GetParam().clickedRow);
    EXPECT_EQ(editor.objectValue().conditionCount(), most);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PredicateEditorBoundTest,
    ::testing::Values(
        // The "All" row's add button.
        ConditionBoundCase{"Flat",
                           comparisons(VLMeetingEntryFilter::maximumConditions - 1, u" AND "_s), 0},
        // A condition inside a nested "Any" row, beside a row it cannot show that holds two.
        ConditionBoundCase{
            "Nested",
            u"("_s + comparisons(60, u" OR "_s) + u") AND "_s +
                comparisons(VLMeetingEntryFilter::maximumConditions - 63, u" AND "_s) +
                u" AND NOT (title CONTAINS \"a\" OR notes CONTAINS \"b\")"_s,
            2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PerformFiltersTest, ClosingTheWindowWhileTheEditorSlidesIsSafe)
{
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening);
        auto other = std::make_unique<WorkspaceWindow>();
        ASSERT_TRUE(other->isOpen());
        other->showWorkspace(performTab);
        nextEvent();
        auto& otherPerform = other->workspace<VLPerformController>();
        const auto button = [&otherPerform](const QString& name) {
            return otherPerform.view()->findChild<QAbstractButton*>(name);
        };
        button(u"btnAddFilter"_s)->click();
        if (!opening) {
            QTest::qWait(600);
            button(u"btnSearchDone"_s)->click();
        }
        other.reset();
        // Longer than the slide: its end must find the workspace gone and touch nothing.
        QTest::qWait(600);
    }
}

// With three entries chosen, a new filter listed them chosen still while the inspector edited
// the first of them.
TEST_F(PerformFiltersTest, TheEntriesChosenAndTheInspectorAgreeAfterANewFilter)
{
    clickRow(10);
    ASSERT_TRUE(perform().isRightSidebarVisible());
    QTableView& entries = perform().entriesTable();
    const QList<int> chosen = {0, 1, 2};
    for (const int row : chosen) {
        QTest::mouseClick(entries.viewport(), Qt::LeftButton,
                          row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                          entries.visualRect(perform().entriesModel().index(row)).center());
    }
    nextEvent();
    ASSERT_EQ(entries.selectionModel()->selectedRows().size(), chosen.size());
    ASSERT_EQ(perform().inspectorController().entry(), nullptr);

    QTest::mouseClick(widgetNamed<QAbstractButton>(u"btnAddFilter"_s), Qt::LeftButton);
    nextEvent();
    ASSERT_EQ(project().customFilter().size(), 1);
    // The new filter lists every entry: the three stay chosen, and none is edited alone.
    EXPECT_EQ(entries.selectionModel()->selectedRows().size(), chosen.size());
    EXPECT_EQ(perform().currentEntry(), nullptr);
    EXPECT_EQ(perform().inspectorController().entry(), nullptr);
}

TEST_F(PerformFiltersTest, DefinesRenamesAndUndoesAFilterFromTheFooter)
{
    widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
    nextEvent();
    ASSERT_EQ(project().customFilter().size(), 1);
    const auto filter = project().customFilter().first();
    VLPredicateEditor& editor = perform().predicateEditor();
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.isVisible(); }, 5000));
    EXPECT_EQ(editor.numberOfRows(), 2);

    auto* op = editor.findChild<QComboBox*>(u"predicateOperator"_s);
    ASSERT_TRUE(op);
    const int contains = op->findText(performText(u"PredicateContains"_s));
    ASSERT_GE(contains, 0);
    op->setCurrentIndex(contains);
    emit op->activated(contains);
    nextEvent();
    auto* value = editor.findChild<QLineEdit*>(u"predicateValue"_s);
    ASSERT_TRUE(value);
    value->setFocus();
    QTest::keyClicks(value, u"budget"_s);
    QTest::keyClick(value, Qt::Key_Return);
    nextEvent();
    EXPECT_EQ(filter->predicate().predicateFormat(), uR"(title CONTAINS[cd] "budget")"_s);
    EXPECT_EQ(document().undoManager().undoActionName(),
              performText(u"UndoFilterDefinitionChange"_s));
    // Those entries show, and the row counts them.
    QStringList titles;
    for (int row = 0; row < perform().entriesModel().rowCount(); ++row) {
        if (const auto entry = perform().entriesModel().entryAt(row))
            titles.append(entry->title());
    }
    ASSERT_FALSE(titles.isEmpty());
    for (const QString& title : std::as_const(titles))
        EXPECT_TRUE(title.contains(u"budget"_s, Qt::CaseInsensitive)) << title.toStdString();
    waitForCounts();
    EXPECT_EQ(rows().at(12).itemCount, quint64(titles.size()));

    auto* name = widgetNamed<QLineEdit>(u"edtFilterName"_s);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, u"Budget"_s);
    QTest::keyClick(name, Qt::Key_Return);
    nextEvent();
    EXPECT_EQ(rows().at(12).title, u"Budget");
    EXPECT_TRUE(perform().isPredicateEditorShown());
    EXPECT_EQ(perform().currentCustomFilter(), filter);

    undoManager().undo();
    nextEvent();
    EXPECT_EQ(filter->title(), performText(u"DefaultNewFilterName"_s));
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(filter->predicate().predicateFormat(), uR"(title CONTAINS[cd] "")"_s);
    undoManager().undo();
    nextEvent();
    EXPECT_EQ(filter->predicate(), VLMeetingEntryFilter::newFilterPredicate());
    EXPECT_EQ(editor.objectValue().predicateFormat(), filter->predicate().predicateFormat());
    undoManager().undo();
    nextEvent();
    EXPECT_TRUE(project().customFilter().isEmpty());

    widgetNamed<QAbstractButton>(u"btnSearchDone"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !perform().isPredicateEditorShown(); }, 5000));
}

// Twenty and more conditions grew the strip by a row's height each, and the window with it up
// to the screen's edge, and drew the rows over the entries below. The strip keeps to half the
// pane and scrolls its rows, showing the one just added; the window keeps its size.
TEST_F(PerformFiltersTest, TheEditorScrollsItsRowsAndTheWindowKeepsItsSize)
{
    QWidget& shown = window.window();
    shown.resize(1024, 700);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    nextEvent();
    const QSize size = shown.size();
    widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
    nextEvent();
    auto* strip = widgetNamed<QWidget>(u"inspectorContainer"_s);
    const auto slidOpen = [strip] {
        return strip->minimumHeight() > 0 && strip->minimumHeight() == strip->maximumHeight();
    };
    ASSERT_TRUE(QTest::qWaitFor(slidOpen, 5000));

    for (int row = 0; row < 30; ++row) {
        // The "All" row's button adds a row at the end.
        QTest::mouseClick(widgetNamed<QToolButton>(u"predicateAddRow"_s), Qt::LeftButton);
        nextEvent();
    }
    nextEvent();
    EXPECT_EQ(perform().predicateEditor().numberOfRows(), 32);
    EXPECT_EQ(shown.size(), size);
    const QWidget* pane = strip->parentWidget();
    EXPECT_LE(strip->height(), pane->height() / 2);
    const auto* header = widgetNamed<QWidget>(u"lblContentContainerTitle"_s);
    ASSERT_TRUE(header);
    EXPECT_GE(header->mapTo(pane, QPoint(0, 0)).y(), strip->geometry().bottom());
    auto* scrolled = widgetNamed<QScrollArea>(u"predicateScrollArea"_s);
    ASSERT_TRUE(scrolled);
    EXPECT_GT(scrolled->verticalScrollBar()->maximum(), 0);
    const QList<QComboBox*> keys = scrolled->findChildren<QComboBox*>(u"predicateKey"_s);
    ASSERT_EQ(keys.size(), 31);
    const QWidget* last = keys.last()->parentWidget();
    const QRect lastInView(last->mapTo(scrolled->viewport(), QPoint(0, 0)), last->size());
    EXPECT_GE(lastInView.top(), 0) << "the added row shows";
    EXPECT_LE(lastInView.bottom(), scrolled->viewport()->rect().bottom()) << "the added row shows";

    widgetNamed<QAbstractButton>(u"btnSearchDone"_s)->click();
    EXPECT_TRUE(QTest::qWaitFor([this] { return !perform().isPredicateEditorShown(); }, 5000));
    EXPECT_EQ(shown.size(), size);
}

// Once the rows scrolled, the top row's "+" slid out of view as the editor jumped to the newest
// row, and clicks on the same place landed between rows, the top row cut in half. The "+" stays
// where it was clicked, each new row scrolls into view, and the rows scroll by whole rows.
TEST_F(PerformFiltersTest, TheTopRowsAddButtonStaysWhereItWasClicked)
{
    QWidget& shown = window.window();
    ASSERT_NO_FATAL_FAILURE(editNewFilterInWindowOf(QSize(1024, 700)));
    VLPredicateEditor& editor = perform().predicateEditor();
    auto* scrolled = widgetNamed<QScrollArea>(u"predicateScrollArea"_s);
    ASSERT_TRUE(scrolled);
    const auto* topAdd = widgetNamed<QToolButton>(u"predicateAddRow"_s);
    ASSERT_TRUE(topAdd);
    const QPoint place = topAdd->mapTo(&shown, topAdd->rect().center());

    const int clicks = 20;
    for (int click = 0; click < clicks; ++click) {
        SCOPED_TRACE(click);
        auto* hit = qobject_cast<QToolButton*>(shown.childAt(place));
        ASSERT_TRUE(hit && hit->objectName() == u"predicateAddRow"_s) << "the place holds the +";
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&shown, place));
        nextEvent();
        nextEvent();
        EXPECT_EQ(scrolled->verticalScrollBar()->value() % VLPredicateEditor::rowHeight, 0)
            << "the top row shows whole";
        const QList<QComboBox*> keys = scrolled->findChildren<QComboBox*>(u"predicateKey"_s);
        ASSERT_FALSE(keys.isEmpty());
        const QWidget* newest = keys.last()->parentWidget();
        const int top = newest->mapTo(scrolled->viewport(), QPoint(0, 0)).y();
        EXPECT_GE(top, 0) << "the new row shows";
        EXPECT_LE(top + newest->height(), scrolled->viewport()->height()) << "the new row shows";
    }
    EXPECT_EQ(editor.numberOfRows(), 2 + clicks);
    EXPECT_GT(scrolled->verticalScrollBar()->maximum(), 0) << "the rows scroll";
}

// Removing a condition by the keyboard left nothing focused, and Tab went on from the toolbar:
// the keyboard goes to the next row's remove button, else the previous row's, else the top
// row's add button.
TEST_F(PerformFiltersTest, RemovingAConditionByKeyboardHandsTheKeyboardOn)
{
    showActiveWindow();
    widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
    nextEvent();
    VLPredicateEditor& editor = perform().predicateEditor();
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.isVisible(); }, 5000));
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(widgetNamed<QToolButton>(u"predicateAddRow"_s), Qt::LeftButton);
        nextEvent();
    }
    const auto removeButtons = [&editor] {
        QList<QToolButton*> buttons;
        for (auto* button : editor.findChildren<QToolButton*>()) {
            if (button->accessibleName() == performText(u"PredicateRemoveRow"_s))
                buttons.append(button);
        }
        return buttons;
    };
    ASSERT_EQ(removeButtons().size(), 4);

    struct Removal
    {
        int focused;
        // The remove button that has the keyboard after; -1 for the top row's add button.
        int next;
    };
    const Removal removals[] = {{1, 1}, {2, 1}, {0, 0}, {0, -1}};
    for (const Removal& removal : removals) {
        SCOPED_TRACE(removeButtons().size());
        removeButtons().at(removal.focused)->setFocus(Qt::TabFocusReason);
        const int before = editor.numberOfRows();
        pressKey(Qt::Key_Space);
        nextEvent();
        ASSERT_EQ(editor.numberOfRows(), before - 1);
        QWidget* focused = QApplication::focusWidget();
        if (removal.next < 0)
            EXPECT_EQ(focused, widgetNamed<QToolButton>(u"predicateAddRow"_s));
        else
            EXPECT_EQ(focused, removeButtons().value(removal.next));
    }
}

// Typed text is the person's until a control of its own stores it: another row's buttons and
// the list keep it, and store it.
TEST_F(PerformFiltersTest, TextTypedInTheEditorOutlivesTheOtherControls)
{
    showActiveWindow();
    widgetNamed<QAbstractButton>(u"btnAddFilter"_s)->click();
    nextEvent();
    const auto filter = project().customFilter().first();
    VLPredicateEditor& editor = perform().predicateEditor();
    ASSERT_TRUE(QTest::qWaitFor([&editor] { return editor.isVisible(); }, 5000));

    // A condition's value, typed and left by a click on another row's button.
    auto* value = editor.findChild<QLineEdit*>(u"predicateValue"_s);
    ASSERT_TRUE(value);
    value->setFocus();
    QTest::keyClicks(value, u"budget"_s);
    QTest::mouseClick(widgetNamed<QToolButton>(u"predicateAddRow"_s), Qt::LeftButton);
    nextEvent();
    ASSERT_TRUE(editor.findChild<QLineEdit*>(u"predicateValue"_s));
    EXPECT_EQ(editor.findChild<QLineEdit*>(u"predicateValue"_s)->text(), u"budget");
    EXPECT_TRUE(filter->predicate().predicateFormat().contains(u"\"budget\""_s))
        << qPrintable(filter->predicate().predicateFormat());

    auto* name = widgetNamed<QLineEdit>(u"edtFilterName"_s);
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, u"Urgent"_s);
    ASSERT_EQ(name->text(), u"Urgent");
    const auto conditionButton = [&editor](const QString& key) {
        QToolButton* found = nullptr;
        for (auto* button : editor.findChildren<QToolButton*>()) {
            if (button->objectName() != u"predicateAddRow" &&
                button->accessibleName() == performText(key))
                found = button;
        }
        return found;
    };
    for (const QString& key : {u"PredicateAddRow"_s, u"PredicateRemoveRow"_s}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(conditionButton(key));
        QTest::mouseClick(conditionButton(key), Qt::LeftButton);
        nextEvent();
        EXPECT_EQ(name->text(), u"Urgent");
    }

    // Clicking a list closes the editor: the name is stored first.
    clickRow(0);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !perform().isPredicateEditorShown(); }, 5000));
    EXPECT_EQ(filter->title(), u"Urgent");
}

// A stored filter that was refused shows in its editor why its definition cannot be used, in
// words, and gives the definition back as it holds it.
TEST_F(PerformFiltersTest, EditingARefusedFilterSaysWhyItsDefinitionCannotBeUsed)
{
    // Each reason with what sets it apart: its bound, or what is wrong.
    const std::pair<VLPredicateRefusal, QString> refusals[] = {
        {VLPredicateRefusal::TooManyConditions,
         QString::number(VLMeetingEntryFilter::maximumConditions)},
        {VLPredicateRefusal::TooCostly, QString::number(VLTextPattern::maximumPatternLength)},
        {VLPredicateRefusal::InvalidPattern, u"not valid"_s},
    };
    for (const auto& [refusal, said] : refusals) {
        SCOPED_TRACE(int(refusal));
        const auto refused = addCustomFilter(u"Refused"_s);
        document().changeEntryFilterValueForKey(
            refused, QVariant::fromValue(VLRefusedPredicate{u"stored text"_s, refusal}),
            u"predicate"_s);
        nextEvent();
        perform().showPredicateEditor(refused);
        nextEvent();
        const VLPredicateEditor& editor = perform().predicateEditor();
        for (const QLabel* label : editor.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(u"PREDICATE"_s)) << qPrintable(label->text());
        const QList<QLabel*> reasons = editor.findChildren<QLabel*>(u"predicateUnusable"_s);
        ASSERT_EQ(reasons.size(), 1);
        EXPECT_TRUE(reasons.first()->text().contains(said))
            << qPrintable(reasons.first()->text());
        EXPECT_EQ(reasons.first()->textFormat(), Qt::PlainText);
        EXPECT_EQ(editor.objectValue().predicateFormat(), refused->predicate().predicateFormat());
        EXPECT_TRUE(refused->predicateWasRefused());
    }
}

// The filter editor opened for a new filter, its strip slid open, in a window whose entries
// pane is as wide as the usual window's.
class PredicateEditorStripTest : public PerformFiltersTest
{
protected:
    void SetUp() override
    {
        PerformFiltersTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(editNewFilterInWindowOf(QSize(1150, 700)));
        scrolled = widgetNamed<QScrollArea>(u"predicateScrollArea"_s);
        ASSERT_TRUE(scrolled);
    }
    // The add buttons of the condition rows, top to bottom.
    QList<QToolButton*> conditionAddButtons() const
    {
        QList<QToolButton*> buttons;
        for (auto* button : scrolled->widget()->findChildren<QToolButton*>()) {
            if (button->accessibleName() == performText(u"PredicateAddRow"_s))
                buttons.append(button);
        }
        std::sort(buttons.begin(), buttons.end(), [](QToolButton* one, QToolButton* other) {
            return one->mapToGlobal(QPoint()).y() < other->mapToGlobal(QPoint()).y();
        });
        return buttons;
    }
    // Clicks whatever the window shows at the place, as a pointer there does.
    void clickAt(const QPoint& place) const
    {
        QWidget* hit = window.window().childAt(place);
        ASSERT_TRUE(hit);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window.window(), place));
        nextEvent();
        nextEvent();
    }
    QScrollArea* scrolled = nullptr;
};

// When the ninth row brought in the scroll bar, every row's buttons moved 14 points left, and
// further clicks on a condition's "+" at the same place fell between buttons: twenty clicks gave
// nine conditions. The rows keep their room whether or not the bar shows, in line with the
// top row's "+".
TEST_F(PredicateEditorStripTest, AConditionsAddButtonStaysWhereItWasClicked)
{
    ASSERT_EQ(scrolled->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded) << "as in the window";
    const QWidget& shown = window.window();
    const auto* topAdd = widgetNamed<QToolButton>(u"predicateAddRow"_s);
    ASSERT_TRUE(topAdd);
    const int topAddLeft = topAdd->mapTo(&shown, QPoint()).x();
    ASSERT_EQ(conditionAddButtons().size(), 1);
    const QToolButton* firstAdd = conditionAddButtons().first();
    EXPECT_EQ(firstAdd->mapTo(&shown, QPoint()).x(), topAddLeft) << "the buttons stand in line";
    // Near its right edge, where a pointer may rest as well as on its middle.
    const QPoint place =
        firstAdd->mapTo(&shown, QPoint(firstAdd->width() - 4, firstAdd->height() / 2));

    const int clicks = 20;
    for (int click = 0; click < clicks; ++click) {
        SCOPED_TRACE(click);
        clickAt(place);
    }
    EXPECT_TRUE(scrolled->verticalScrollBar()->isVisible()) << "the rows scroll";
    EXPECT_EQ(perform().predicateEditor().numberOfRows(), 2 + clicks);
    for (const QToolButton* add : conditionAddButtons()) {
        EXPECT_EQ(add->mapTo(&shown, QPoint()).x(), topAddLeft);
    }
    EXPECT_EQ(widgetNamed<QToolButton>(u"predicateAddRow"_s)->mapTo(&shown, QPoint()).x(),
              topAddLeft);
}

// A date condition needed more room than a row had: a horizontal scroll bar came in and cut the
// "+". Its pop-ups give up room, cutting their values, so that the row shows whole, with the
// vertical scroll bar and without, in a pane narrower than the row with its pop-ups whole (the
// test's dates, of the United States, are wider than the usual window's).
TEST_F(PredicateEditorStripTest, ADateConditionShowsWholeBesideTheScrollBar)
{
    window.window().resize(1250, 700);
    nextEvent();
    VLPredicateEditor& editor = perform().predicateEditor();
    auto* key = editor.findChild<QComboBox*>(u"predicateKey"_s);
    ASSERT_TRUE(key);
    const int due = key->findData(u"dueDate"_s);
    ASSERT_GE(due, 0);
    key->setCurrentIndex(due);
    emit key->activated(due);
    nextEvent();
    nextEvent();
    const auto* picker = editor.findChild<KXDatePicker*>(u"predicateValue"_s);
    ASSERT_TRUE(picker);
    ASSERT_LT(scrolled->viewport()->width(), picker->parentWidget()->sizeHint().width())
        << "the pop-ups cannot show whole";
    const auto wholeInView = [this] {
        const QRect view = scrolled->viewport()->rect();
        for (const QToolButton* add : conditionAddButtons()) {
            const QRect button(add->mapTo(scrolled->viewport(), QPoint()), add->size());
            if (button.left() < view.left() || button.right() > view.right())
                return false;
        }
        return !scrolled->horizontalScrollBar()->isVisible();
    };
    EXPECT_FALSE(scrolled->verticalScrollBar()->isVisible());
    EXPECT_TRUE(wholeInView());
    const QPoint place =
        widgetNamed<QToolButton>(u"predicateAddRow"_s)->mapTo(&window.window(), QPoint(4, 4));
    for (int click = 0; click < 12; ++click)
        clickAt(place);
    ASSERT_TRUE(scrolled->verticalScrollBar()->isVisible());
    EXPECT_TRUE(wholeInView());
}

// A screen reader found the date condition's value field without a name, where the other
// conditions' values are named "Value".
TEST_F(PerformFiltersTest, TheEditorsDateValueIsNamed)
{
    VLPredicateEditor editor;
    editor.setObjectValue(*VLPredicate::fromFormat(u"dueDate <= %@"_s, {testNow()}));
    auto* value = editor.findChild<KXDatePicker*>(u"predicateValue"_s);
    ASSERT_TRUE(value);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(value);
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->text(QAccessible::Name), performText(u"PredicateValue"_s));
}

// A condition the rows cannot show, such as a regular expression, showed its text greyed out,
// and a refused one hid its text behind the reason: both show the condition as it is held, the
// refused one its stored text as it was typed, above why it cannot be used.
TEST_F(PerformFiltersTest, AConditionTheRowsCannotShowShowsItsPattern)
{
    VLPredicateEditor editor;
    const QString matches = uR"(title MATCHES "bud(get|dget)\\s+\\d+")"_s;
    editor.setObjectValue(*VLPredicate::fromFormat(matches + u" AND state == 1"_s));
    QList<QLabel*> texts = editor.findChildren<QLabel*>(u"predicateReadOnly"_s);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->text(), matches);
    EXPECT_TRUE(texts.first()->isEnabled()) << "it holds, as the other rows do";

    const QString stored = uR"(title MATCHES "(a" OR notes CONTAINS[cd] "x")"_s;
    const auto refused = addCustomFilter(u"Refused"_s);
    document().changeEntryFilterValueForKey(
        refused,
        QVariant::fromValue(VLRefusedPredicate{stored, VLPredicateRefusal::InvalidPattern}),
        u"predicate"_s);
    nextEvent();
    perform().showPredicateEditor(refused);
    nextEvent();
    const VLPredicateEditor& shown = perform().predicateEditor();
    texts = shown.findChildren<QLabel*>(u"predicateReadOnly"_s);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first()->text(), stored);
    EXPECT_EQ(texts.first()->textFormat(), Qt::PlainText);
    const QList<QLabel*> reasons = shown.findChildren<QLabel*>(u"predicateUnusable"_s);
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_LT(texts.first()->mapTo(&shown, QPoint()).y(),
              reasons.first()->mapTo(&shown, QPoint()).y());
    EXPECT_EQ(shown.objectValue().predicateFormat(), refused->predicate().predicateFormat());
}

// The first showing, with no view state, lists the first smart list.
class PerformFirstShowingTest : public WorkspaceTest
{};

TEST_F(PerformFirstShowingTest, ListsTheFirstSmartList)
{
    window.showWorkspace(2);
    const auto& perform = window.workspace<VLPerformController>();
    const QModelIndexList selected = perform.filtersTable().selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 0);
    ASSERT_TRUE(perform.currentFilter());
    EXPECT_EQ(perform.currentFilter()->filterName(), u"SmartListInbox"_s);
    ASSERT_TRUE(filterCountsShown(perform.filtersModel()));
    EXPECT_EQ(quint64(perform.entriesModel().rowCount()),
              perform.filtersModel().rows().first().itemCount);
}

} // namespace
