#pragma once

#include "controls/delegatepointer.h"
#include "kit/kxdatetime.h"

#include <QWidget>

class KXMiniCalendar;
class KXMiniCalendarYearPopUpCell;
class QKeyEvent;
class QToolButton;

// Told of what the user does in a month calendar.
class KXMiniCalendarDelegate
{
public:
    virtual ~KXMiniCalendarDelegate() = default;
    // After the previous or next month button and a year chosen in the year menu.
    virtual void miniCaledarDidChangeYearMonth(KXMiniCalendar* calendar, qint64 year,
                                               qint64 month) = 0;
    virtual void miniCaledarDidGoToToday(KXMiniCalendar* calendar, KXDateTime today) = 0;
    // After a day was picked with the mouse.
    virtual void miniCaledarCurDateDidChange(KXMiniCalendar* calendar, KXDateTime value) = 0;
};

// A small fixed-size month calendar: six week rows with week numbers under the chosen week
// rules, a title with the year menu, and buttons for the previous month, today and the next
// month. A click on a day selects it, keeping the time of day of the last value set. Screen
// readers read the days as the cells of a table (kxminicalendaraccessible.h).
class KXMiniCalendar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int colWidth = 22;
    static constexpr int rowHeight = 20;
    static constexpr int numberOfWeeks = 6;
    static constexpr QSize displaySize{191, 166};

    explicit KXMiniCalendar(QWidget* parent = nullptr);
    ~KXMiniCalendar() override;

    KXDateTime selectedDay() const { return m_selectedDate; }
    // nullDate shows today's month with no day selected.
    void setSelectedDay(KXDateTime value);
    // The first day of the shown month.
    KXDateTime visibleMonth() const { return m_firstDate; }
    // Shows the month of any day, nullDate meaning now, without telling the delegate.
    void setVisibleMonth(KXDateTime value);
    // 0 Sunday ... 6 Saturday.
    int weekStartDay() const { return m_weekStartDay; }
    void setWeekStartDay(int day);
    int firstWeekStarts() const { return m_firstWeekStart; }
    void setFirstWeekStarts(int rule);
    bool drawBackground() const { return m_drawBackground; }
    void setDrawBackground(bool draw);
    KXMiniCalendarDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(KXMiniCalendarDelegate* delegate) { m_delegate = delegate; }

    void previousMonth();
    void nextMonth();
    void gotoToday();
    // Takes the year of the title's object value.
    void setYear();
    // Picks the day as a click on it does: selects it with the time of day kept, sends the
    // action and tells the delegate.
    void pickDay(KXDateTime day);
    // Moves the selection as the keys do, the time of day kept: the left and right arrow keys by
    // a day, the up and down arrow keys by a week, Page Up and Page Down by a month (to its last
    // day where it is shorter); from today when no day is selected. Picks nothing. Answers
    // whether the key is one of these.
    bool moveSelectionForKey(const QKeyEvent& event);

    qint64 currentYear() const { return m_curYear; }
    qint64 currentMonth() const { return m_curMonth; }
    // The day in the first row and column.
    KXDateTime firstShownDay() const;
    // The day under a point; nullDate outside the grid and on its lines.
    KXDateTime hitDateWithLocation(const QPoint& point) const;
    QRect monthAndYearRect() const { return m_monthAndYearRect; }
    QRect weekRect() const { return m_weekRect; }
    QRect headerRect() const { return m_headerRect; }
    QRect bodyRect() const { return m_bodyRect; }
    KXMiniCalendarYearPopUpCell* titleCell() const { return m_monthAndYearPopUp; }
    QToolButton* previousMonthButton() const { return m_prevMonthBtn; }
    QToolButton* todayButton() const { return m_todayBtn; }
    QToolButton* nextMonthButton() const { return m_nextMonthBtn; }
    QSize sizeHint() const override { return displaySize; }

signals:
    // A day was picked with the mouse.
    void action();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolButton* makeButton(int x, const QIcon& icon, const QString& nameKey,
                            void (KXMiniCalendar::*action)());
    void calculateSizes();
    void updateDateValues();
    void showMonth(KXDateTime firstDate);
    void paintDays(QPainter& painter) const;

    KXDateTime m_selectedDate = kx::nullDate;
    KXDateTime m_oldDate = kx::nullDate;
    KXDateTime m_firstDate = kx::nullDate;
    qint64 m_minutes = 0;
    qint64 m_curYear = 0;
    qint64 m_curMonth = 0;
    KXMiniCalendarYearPopUpCell* m_monthAndYearPopUp = nullptr;
    QToolButton* m_prevMonthBtn = nullptr;
    QToolButton* m_nextMonthBtn = nullptr;
    QToolButton* m_todayBtn = nullptr;
    QStringList m_weekDayNames;
    QFont m_dayFont;
    QFont m_boldFont;
    int m_weekStartDay = 0;
    int m_firstWeekStart = 0;
    QRect m_monthAndYearRect;
    QRect m_weekRect;
    QRect m_headerRect;
    QRect m_bodyRect;
    bool m_drawBackground = true;
    bool m_tracking = false;
    QPoint m_lastPosition;
    DelegatePointer<KXMiniCalendarDelegate> m_delegate;
};
