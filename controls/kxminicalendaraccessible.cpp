/*
 * Presents the month calendar to screen readers as a table of days. The calendar's interface adds
 * one day grid to its child widgets, and the grid holds 42 cells; neither stores dates, they work
 * them out from the calendar when asked. Ownership runs downwards through Qt's accessibility
 * registry: the calendar's interface drops the grid, and the grid drops its cells. Pressing a cell
 * goes to the calendar's pickDay(), and the calendar calls back into shownDaysDidChange() so that
 * clients hear of the new month or selection.
 */
#include "controls/kxminicalendaraccessible.h"

#include "controls/accessiblefactory.h"
#include "controls/kxminicalendar.h"
#include "controls/kxminicalendaryearpopupcell.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxdatetime.h"
#include "kit/kxlocaletable.h"
#include "kit/processglobals.h"
#include "kit/strings.h"

#include <QAccessibleWidget>
#include <QLocale>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kxminicalendaraccessible {
namespace {

constexpr int columns = 7;
constexpr int rows = KXMiniCalendar::numberOfWeeks;
constexpr int cells = rows * columns;

class DayGrid;

// The full date is given rather than the day number, because 42 cells hold more days than a month
// has and some numbers occur twice.
QString dayText(KXDateTime day)
{
    return QLocale().toString(kx::dateFromKXDateTime(day).date(), QLocale::LongFormat);
}

// One day of the grid, by its place: the day it stands for follows the shown month.
class DayCell : public QAccessibleInterface,
                public QAccessibleTableCellInterface,
                public QAccessibleActionInterface
{
public:
    DayCell(DayGrid& grid, KXMiniCalendar* calendar, int index)
        : m_grid(grid)
        , m_calendar(calendar)
        , m_index(index)
    {}

    // The index counts days from the top left cell, so index 9 stands for the tenth day shown. The
    // calendar must still exist.
    KXDateTime day() const { return m_calendar->firstShownDay() + m_index * kx::minutesPerDay; }
    // The selected value may carry a time while a cell's day is at midnight, so the time is
    // dropped before comparing.
    bool isChosen() const
    {
        return m_calendar->selectedDay() != kx::nullDate &&
               kx::stripTime(m_calendar->selectedDay()) == day();
    }

    // Turns false once the calendar is destroyed. The methods that read the day, the geometry or
    // the state need it alive, so validity has to be checked before them.
    bool isValid() const override { return !m_calendar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_calendar ? m_calendar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? dayText(day()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // Screen coordinates, using the same column and row sizes as the calendar's hit test. Index 9
    // is column 2, row 1, so its rectangle starts 44 right and 20 down from the corner of the
    // body.
    QRect rect() const override
    {
        const QRect body = m_calendar->bodyRect();
        const QRect cell(body.x() + KXMiniCalendar::colWidth * columnIndex(),
                         body.y() + KXMiniCalendar::rowHeight * rowIndex(),
                         KXMiniCalendar::colWidth, KXMiniCalendar::rowHeight);
        return {m_calendar->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isChosen();
        state.disabled = !m_calendar->isEnabled();
        state.invisible = !m_calendar->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The base classes lie at different addresses within the object, and the result travels as
        // a void pointer, so the cast to the exact base must happen here.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return isChosen(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_index % columns; }
    int rowIndex() const override { return m_index / columns; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override;

    QStringList actionNames() const override
    {
        return m_calendar->isEnabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& action) override
    {
        // The enabled state is checked again because the calendar may have been disabled since a
        // client read the action names. A press has the full effect of a click: it selects the
        // day, emits the action and tells the delegate.
        if (action == pressAction() && m_calendar->isEnabled())
            m_calendar->pickDay(day());
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Stays valid for the cell's whole life, as the grid drops its cells in its own destructor.
    DayGrid& m_grid;
    QPointer<KXMiniCalendar> m_calendar;
    int m_index;
};

// The day grid, its cells made and registered with it and dropped with it.
class DayGrid : public QAccessibleInterface, public QAccessibleTableInterface
{
public:
    // Grid and cells have no QObject through which Qt could find them, so they are registered by
    // hand. From then on Qt's registry owns them, and the returned ids are what they are dropped
    // with. The cells merely store the reference to the grid, which is still being built here.
    explicit DayGrid(KXMiniCalendar* calendar)
        : m_calendar(calendar)
    {
        for (int index = 0; index < cells; ++index) {
            auto* cell = new DayCell(*this, calendar, index);
            m_cells[index] = cell;
            m_cellIds[index] = QAccessible::registerAccessibleInterface(cell);
        }
    }
    // Dropping an id also deletes the interface behind it, so the pointers in m_cells must not be
    // deleted as well.
    ~DayGrid() override
    {
        for (const QAccessible::Id id : m_cellIds)
            QAccessible::deleteAccessibleInterface(id);
    }

    bool isValid() const override { return !m_calendar.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        return m_calendar ? m_calendar->window()->windowHandle() : nullptr;
    }
    // The point is in screen coordinates, like the cells' rectangles. A point above or beside the
    // days finds no cell.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        for (DayCell* cell : m_cells) {
            if (cell->rect().contains(x, y))
                return cell;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_calendar);
    }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < cells ? m_cells[index] : nullptr;
    }
    int childCount() const override { return cells; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto found = std::find(m_cells.begin(), m_cells.end(), child);
        return found == m_cells.end() ? -1 : int(found - m_cells.begin());
    }
    // The shown month, as the title reads.
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_calendar->titleCell()->stringValue() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        const QRect body = m_calendar->bodyRect();
        return {m_calendar->mapToGlobal(body.topLeft()), body.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Table; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.disabled = !m_calendar->isEnabled();
        state.invisible = !m_calendar->isVisible();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // Cells are stored row by row: row 1, column 2 is index 9. Positions outside the 6 by 7
        // grid give null.
        return row >= 0 && row < rows && column >= 0 && column < columns
                   ? m_cells[row * columns + column]
                   : nullptr;
    }
    int columnCount() const override { return columns; }
    int rowCount() const override { return rows; }
    // The weekday's full name.
    QString columnDescription(int column) const override
    {
        // Shifted by the week start just as the painted header is: with Monday (1) first, column 0
        // reads name 1 and column 6 name 0.
        const QStringList names =
            kx::dateTimeFormats().value(kx::KXWeekDayNameArrayKey).toStringList();
        return names.value((column + m_calendar->weekStartDay()) % columns);
    }
    // The week number, as the column beside the days shows it.
    QString rowDescription(int row) const override
    {
        // Row 2 starts 14 days after the first shown day. The number is worked out with the same
        // week rules as the painted one, so the two agree.
        const KXDateTime first = m_calendar->firstShownDay() + row * columns * kx::minutesPerDay;
        return Strings::text(u"LocalizeableStrings"_s, u"KXShortWeeksDesc"_s) + u' ' +
               QString::number(kx::weekOfYearWithOptions(first, m_calendar->weekStartDay(),
                                                         m_calendar->firstWeekStarts()));
    }
    int selectedCellCount() const override { return int(selectedCells().size()); }
    // Holds at most one cell, as the calendar has a single selected date. It is empty when nothing
    // is selected or the selected day is not among the 42 shown.
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> selected;
        for (DayCell* cell : m_cells) {
            if (cell->isChosen())
                selected << cell;
        }
        return selected;
    }
    // Selection goes by single days, so rows and columns report none selected and refuse to be
    // selected or unselected.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    QPointer<KXMiniCalendar> m_calendar;
    std::array<DayCell*, cells> m_cells{};
    std::array<QAccessible::Id, cells> m_cellIds{};
};

// Defined after DayGrid because turning the reference into a base class pointer needs the complete
// type.
QAccessibleInterface* DayCell::parent() const
{
    return &m_grid;
}

QAccessibleInterface* DayCell::table() const
{
    return &m_grid;
}

// The calendar: its buttons, then the day grid, which it registers and drops.
class CalendarAccessible : public QAccessibleWidget
{
public:
    explicit CalendarAccessible(KXMiniCalendar* calendar)
        : QAccessibleWidget(calendar, QAccessible::Grouping)
        , m_grid(new DayGrid(calendar))
        , m_gridId(QAccessible::registerAccessibleInterface(m_grid))
    {}
    // Deletes the grid through the registry that owns it, and with it the cells.
    ~CalendarAccessible() override { QAccessible::deleteAccessibleInterface(m_gridId); }

    DayGrid* grid() const { return m_grid; }

    // The selected day is offered as the description; other kinds of text, such as the name, come
    // from the widget.
    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Description
                   ? chosenDayText(*static_cast<const KXMiniCalendar*>(widget()))
                   : QAccessibleWidget::text(kind);
    }

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override
    {
        // The grid comes after the child widgets, at the index equal to their count. This must
        // agree with childCount() and indexOfChild().
        return index == QAccessibleWidget::childCount() ? m_grid : QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child == m_grid ? QAccessibleWidget::childCount()
                               : QAccessibleWidget::indexOfChild(child);
    }

private:
    // Declared before the id, since members are initialised in this order and registering needs
    // the grid to exist.
    DayGrid* m_grid;
    QAccessible::Id m_gridId;
};

} // namespace

// The constructor of KXMiniCalendar calls this, so it runs once per calendar and not once per
// program.
void install()
{
    kx::installAccessibleFactory<kx::accessibleOfClass<KXMiniCalendar, CalendarAccessible>>();
}

// Reports a new month and a new selection alike, because setSelectedDay() also goes through the
// calendar's showMonth(). The calendar must have updated its fields and title by then, as clients
// may read them back during the events.
void shownDaysDidChange(KXMiniCalendar& calendar)
{
    // With no assistive client listening, this avoids building the grid and its 42 cells.
    if (!QAccessible::isActive())
        return;
    // The lookup creates the interface if there is none yet. The cast yields null when the
    // calendar is served by an interface of another class, and then nothing is sent.
    auto* accessible =
        dynamic_cast<CalendarAccessible*>(QAccessible::queryAccessibleInterface(&calendar));
    if (!accessible)
        return;
    QAccessibleEvent named(accessible->grid(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(accessible->grid(), QAccessible::VisibleDataChanged);
    QAccessible::updateAccessibility(&shown);
    // Sends nothing when the selected day is not in the shown grid, for example after paging
    // several months away.
    for (QAccessibleInterface* chosen : accessible->grid()->selectedCells()) {
        QAccessibleEvent selected(chosen, QAccessible::Selection);
        QAccessible::updateAccessibility(&selected);
    }
    QAccessibleEvent described(accessible, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

// Empty when no day is selected; otherwise the long date without the time. It does not depend on
// which month is shown.
QString chosenDayText(const KXMiniCalendar& calendar)
{
    const KXDateTime chosen = calendar.selectedDay();
    return chosen == kx::nullDate ? QString() : dayText(kx::stripTime(chosen));
}

} // namespace kxminicalendaraccessible
