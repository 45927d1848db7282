/*
 * Tests the month calendar on its own, with a recording delegate in place of a date field. Clicks,
 * button presses, year menu choices and accessibility presses go in; the checks look at the
 * selected day, the visible month, the delegate's records and the action signal. Setting a month
 * from code does not tell the delegate, while the month buttons and the year menu do. Days are
 * found by row and column, counted from the first shown day, and the fixture fixes today and the
 * start of the week so that these positions are known.
 */
#include "controls/kxminicalendar.h"
#include "controls/kxminicalendaryearpopupcell.h"
#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleTableInterface>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the time as minutes to the start of the day, so 10:30 adds 630. Two values on one day
// therefore differ if their times do.
KXDateTime kxDate(int year, int month, int day, int hour = 0, int minute = 0)
{
    return kx::makeDate(year, month, day) + hour * 60 + minute;
}

// Records what the calendar tells its delegate.
class RecordingDelegate : public KXMiniCalendarDelegate
{
public:
    void miniCaledarDidChangeYearMonth(KXMiniCalendar*, qint64 year, qint64 month) override
    {
        months.emplace_back(year, month);
    }
    void miniCaledarDidGoToToday(KXMiniCalendar*, KXDateTime day) override
    {
        todays.push_back(day);
    }
    void miniCaledarCurDateDidChange(KXMiniCalendar*, KXDateTime value) override
    {
        picked.push_back(value);
    }

    // The calls are kept in order and in separate lists, so a test can also show that one kind of
    // call did not happen.
    std::vector<std::pair<qint64, qint64>> months;
    std::vector<KXDateTime> todays;
    std::vector<KXDateTime> picked;
};

class KXMiniCalendarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kx::Clock::setNowProvider(
            [] { return QDateTime(QDate(2024, 10, 9), QTime(14, 0), QTimeZone::utc()); });
        calendar = std::make_unique<KXMiniCalendar>();
        // Weeks start on Monday here whatever the locale says; 0 would mean Sunday.
        calendar->setWeekStartDay(1);
        calendar->setDelegate(&delegate);
        calendar->show();
    }
    void TearDown() override
    {
        // The calendar holds a plain pointer to the delegate, so it is destroyed before the
        // delegate goes.
        calendar.reset();
        kx::Clock::setNowProvider({});
    }

    // The middle of the day cell in a row and column.
    QPoint cellCenter(int row, int column) const
    {
        // Offsets of 11 and 10 pixels lie well inside a cell, clear of the lines between cells.
        const QRect body = calendar->bodyRect();
        return {body.x() + KXMiniCalendar::colWidth * column + 11,
                body.y() + KXMiniCalendar::rowHeight * row + 10};
    }

    RecordingDelegate delegate;
    std::unique_ptr<KXMiniCalendar> calendar;
};

} // namespace

TEST_F(KXMiniCalendarTest, FirstRowBeginsOnTheWeekStartDay)
{
    // 1 October 2024 is a Tuesday, so a row starting on Monday begins with 30 September, and one
    // starting on Sunday with the 29th.
    calendar->setVisibleMonth(kxDate(2024, 10, 15));
    EXPECT_EQ(calendar->firstShownDay(), kxDate(2024, 9, 30));
    calendar->setWeekStartDay(0);
    EXPECT_EQ(calendar->firstShownDay(), kxDate(2024, 9, 29));
    // September 2024 begins on a Sunday, so it begins in the first row.
    calendar->setVisibleMonth(kxDate(2024, 9, 20));
    EXPECT_EQ(calendar->firstShownDay(), kxDate(2024, 9, 1));
    // The last of the 42 cells lies 5 * 7 + 6 = 41 days after 1 September, which is 12 October.
    EXPECT_EQ(calendar->hitDateWithLocation(cellCenter(5, 6)), kxDate(2024, 10, 12));
    EXPECT_TRUE(delegate.months.empty());
}

TEST_F(KXMiniCalendarTest, MonthButtonsWrapYearsAndTellTheDelegate)
{
    // January is chosen so that going back crosses into December 2023 and going forward crosses
    // the year again.
    calendar->setVisibleMonth(kxDate(2024, 1, 10));
    QTest::mouseClick(calendar->previousMonthButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->visibleMonth(), kxDate(2023, 12, 1));
    QTest::mouseClick(calendar->nextMonthButton(), Qt::LeftButton);
    QTest::mouseClick(calendar->nextMonthButton(), Qt::LeftButton);
    EXPECT_EQ(delegate.months,
              (std::vector<std::pair<qint64, qint64>>{{2023, 12}, {2024, 1}, {2024, 2}}));

    QTest::mouseClick(calendar->todayButton(), Qt::LeftButton);
    EXPECT_EQ(calendar->visibleMonth(), kxDate(2024, 10, 1));
    EXPECT_EQ(delegate.todays.back(), kxDate(2024, 10, 9));
    // The Today button moves the view and tells the delegate the day, but selects nothing.
    EXPECT_EQ(calendar->selectedDay(), kx::nullDate);
}

TEST_F(KXMiniCalendarTest, ClickingADayKeepsTheTimeOfDay)
{
    QSignalSpy actions(calendar.get(), &KXMiniCalendar::action);
    // Selecting a day also brings its month into view, which the cell positions below depend on.
    calendar->setSelectedDay(kxDate(2024, 3, 15, 10, 30));
    EXPECT_EQ(calendar->currentMonth(), 3);
    // March 2024 shown from Monday 26 February: the 20th is row 3, column 2.
    ASSERT_EQ(calendar->hitDateWithLocation(cellCenter(3, 2)), kxDate(2024, 3, 20));
    QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, cellCenter(3, 2));
    // The clicked cell stands for a day without a time; the 10:30 comes from the earlier
    // selection.
    EXPECT_EQ(calendar->selectedDay(), kxDate(2024, 3, 20, 10, 30));
    EXPECT_EQ(delegate.picked, std::vector<KXDateTime>{kxDate(2024, 3, 20, 10, 30)});
    EXPECT_EQ(actions.count(), 1);
}

TEST_F(KXMiniCalendarTest, ReleasingOutsideTheGridPutsThePreviousSelectionBack)
{
    calendar->setSelectedDay(kxDate(2024, 3, 15, 10, 30));
    QTest::mousePress(calendar.get(), Qt::LeftButton, {}, cellCenter(3, 2));
    // The press alone already moves the selection, so the user sees the day before letting go.
    EXPECT_EQ(calendar->selectedDay(), kxDate(2024, 3, 20, 10, 30));
    QTest::mouseMove(calendar.get(), QPoint(2, 2));
    QTest::mouseRelease(calendar.get(), Qt::LeftButton, {}, QPoint(2, 2));
    // The release at (2, 2) is outside the grid: the old day and time return, and the delegate
    // hears nothing of the attempt.
    EXPECT_EQ(calendar->selectedDay(), kxDate(2024, 3, 15, 10, 30));
    EXPECT_TRUE(delegate.picked.empty());
}

TEST_F(KXMiniCalendarTest, ADayOfTheNextMonthShowsThatMonth)
{
    calendar->setSelectedDay(kxDate(2024, 3, 15, 8, 0));
    // The last row of March 2024 ends with Sunday 7 April.
    QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, cellCenter(5, 6));
    EXPECT_EQ(calendar->selectedDay(), kxDate(2024, 4, 7, 8, 0));
    EXPECT_EQ(calendar->currentMonth(), 4);
}

TEST_F(KXMiniCalendarTest, GridLinesAndOutsidePointsHitNoDay)
{
    const QRect body = calendar->bodyRect();
    // The points lie on the line below the first row, on the line right of the first column, and
    // left of the grid. The last point, one pixel inside the corner, belongs to the first cell.
    EXPECT_EQ(calendar->hitDateWithLocation(QPoint(body.x() + 5, body.y() + 20)), kx::nullDate);
    EXPECT_EQ(calendar->hitDateWithLocation(QPoint(body.x() + 22, body.y() + 5)), kx::nullDate);
    EXPECT_EQ(calendar->hitDateWithLocation(QPoint(body.x() - 3, body.y() + 5)), kx::nullDate);
    EXPECT_NE(calendar->hitDateWithLocation(QPoint(body.x() + 1, body.y() + 1)), kx::nullDate);
}

TEST_F(KXMiniCalendarTest, YearMenuChangesTheYearOfTheShownMonth)
{
    calendar->setVisibleMonth(kxDate(2024, 5, 3));
    QMenu* menu = calendar->titleCell()->yearMenu();
    // The menu offers five years on either side of the shown one, 2019 to 2029 for 2024, so the
    // checked year is at index 5.
    ASSERT_EQ(menu->actions().size(), 11);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("2019"));
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("2029"));
    EXPECT_TRUE(menu->actions()[5]->isChecked());
    EXPECT_EQ(menu->actions()[5]->text(), QStringLiteral("2024"));

    // Index 7 is two years after 2024. The month stays May, and the delegate is told as with the
    // month buttons.
    menu->actions()[7]->trigger();
    EXPECT_EQ(calendar->visibleMonth(), kxDate(2026, 5, 1));
    EXPECT_EQ(delegate.months.back(), (std::pair<qint64, qint64>{2026, 5}));
    EXPECT_EQ(calendar->titleCell()->stringValue(), QStringLiteral("2026 May"));
}

TEST_F(KXMiniCalendarTest, KeepsItsSizeAndMarksTodayAndTheSelection)
{
    // The widget has a fixed size, so the larger one asked for has no effect.
    calendar->resize(400, 400);
    EXPECT_EQ(calendar->size(), KXMiniCalendar::displaySize);

    // 9 October 2024 (today) is row 1, column 2; the 17th row 2, column 3.
    calendar->setSelectedDay(kxDate(2024, 10, 17, 9, 0));
    const QImage image = calendar->grab().toImage();
    auto fillNear = [&](int row, int column) {
        const QPoint centre = cellCenter(row, column);
        // Eight pixels left of and above the centre is a point near the cell's corner, used to
        // compare the background colours.
        return image.pixelColor(centre.x() - 8, centre.y() - 8);
    };
    EXPECT_EQ(fillNear(1, 2), QColor(94, 163, 237));
    EXPECT_NE(fillNear(2, 3), QColor(94, 163, 237));
    // The selected 17th must differ from today's colour and also from the 18th beside it, which is
    // neither today nor selected.
    EXPECT_NE(fillNear(2, 3), fillNear(2, 4));
}

// A screen reader reads the calendar's buttons by their names and its days as the cells of a
// table, six weeks of seven days, each named by its date, the chosen day selected; pressing a
// cell picks its day as a click does.
TEST_F(KXMiniCalendarTest, ScreenReadersReadTheDaysAsATableAndPickOne)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(calendar.get());
    ASSERT_TRUE(accessible);
    QStringList buttons;
    QAccessibleInterface* grid = nullptr;
    for (int index = 0; index < accessible->childCount(); ++index) {
        QAccessibleInterface* child = accessible->child(index);
        ASSERT_TRUE(child) << index;
        // Child and index must lead back to each other, and each child must name the calendar as
        // its parent, or a reader could not move through the tree.
        EXPECT_EQ(accessible->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), accessible) << index;
        if (child->role() == QAccessible::Table)
            grid = child;
        else if (child->role() == QAccessible::Button)
            buttons << child->text(QAccessible::Name);
    }
    EXPECT_EQ(buttons, (QStringList{u"Previous Month"_s, u"Today"_s, u"Next Month"_s}));
    ASSERT_TRUE(grid && grid->tableInterface());
    QAccessibleTableInterface& table = *grid->tableInterface();
    ASSERT_EQ(table.rowCount(), 6);
    ASSERT_EQ(table.columnCount(), 7);
    ASSERT_EQ(grid->childCount(), 42);

    calendar->setSelectedDay(kxDate(2024, 3, 15, 10, 30));
    EXPECT_EQ(grid->text(QAccessible::Name), calendar->titleCell()->stringValue());
    // March 2024 shown from Monday 26 February.
    const auto nameOf = [](const QDate& date) { return QLocale().toString(date, QLocale::LongFormat); };
    EXPECT_EQ(table.cellAt(0, 0)->text(QAccessible::Name), nameOf(QDate(2024, 2, 26)));
    EXPECT_EQ(table.cellAt(3, 2)->text(QAccessible::Name), nameOf(QDate(2024, 3, 20)));
    EXPECT_EQ(table.cellAt(5, 6)->text(QAccessible::Name), nameOf(QDate(2024, 4, 7)));
    // Cells are numbered row by row: row 3, column 2 is child 23. Both ways of asking must return
    // the same interface object.
    EXPECT_EQ(grid->child(3 * 7 + 2), table.cellAt(3, 2));
    EXPECT_EQ(table.cellAt(3, 2)->parent(), grid);
    // The week starts on Monday.
    EXPECT_EQ(table.columnDescription(0), QLocale().dayName(1));
    EXPECT_EQ(table.columnDescription(6), QLocale().dayName(7));
    QList<QAccessibleInterface*> selected = table.selectedCells();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first(), table.cellAt(2, 4)); // Friday 15 March
    EXPECT_TRUE(selected.first()->state().selected);
    EXPECT_FALSE(table.cellAt(3, 2)->state().selected);

    // A month further the same cells read the days of April.
    calendar->nextMonth();
    EXPECT_EQ(table.cellAt(0, 0)->text(QAccessible::Name), nameOf(QDate(2024, 4, 1)));
    // April's grid runs from 1 April to 12 May, so the 15 March still selected has no cell in it.
    EXPECT_TRUE(table.selectedCells().isEmpty());

    QSignalSpy actions(calendar.get(), &KXMiniCalendar::action);
    QAccessibleActionInterface* press = table.cellAt(1, 2)->actionInterface();
    ASSERT_TRUE(press);
    press->doAction(QAccessibleActionInterface::pressAction());
    // Row 1, column 2 is nine days after 1 April, the 10th. The time 10:30 comes from the
    // selection that was out of view.
    EXPECT_EQ(calendar->selectedDay(), kxDate(2024, 4, 10, 10, 30));
    EXPECT_EQ(delegate.picked, std::vector<KXDateTime>{kxDate(2024, 4, 10, 10, 30)});
    EXPECT_EQ(actions.count(), 1);
}
