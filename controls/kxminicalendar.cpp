/*
 * Paints a month as a fixed grid of days and turns clicks, keys and buttons into a shown month and
 * a selected date. Dates count minutes, so a day is reached by adding whole days to the first
 * shown one, and a time of day by adding the remembered minutes. Navigation and selection both end
 * in showMonth(), which refreshes the year, month and title, repaints and informs accessibility.
 * Selecting does not emit the action signal; pickDay() does. The title is painted and tracked by
 * the calendar through its pop-up cell, while the three buttons are child widgets.
 */
#include "controls/kxminicalendar.h"

#include "controls/kitcolors.h"
#include "controls/kxminicalendaraccessible.h"
#include "controls/kxminicalendaryearpopupcell.h"
#include "kit/kxcalendar.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxlocaletable.h"
#include "kit/processglobals.h"
#include "kit/strings.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor todayFill(94, 163, 237);

enum class Glyph { Left, Today, Right };

// The buttons' template images, painted in the text colour.
QIcon glyphIcon(Glyph glyph)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(KitColors::controlText());
    if (glyph == Glyph::Today) {
        painter.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    } else {
        // The two triangles mirror each other about x = 8, the middle of the pixmap: tips at 5 and
        // 11, bases at 10 and 6.
        const double tip = glyph == Glyph::Left ? 5 : 11;
        const double base = glyph == Glyph::Left ? 10 : 6;
        painter.drawPolygon(QPolygonF{{tip, 8}, {base, 4}, {base, 12}});
    }
    return QIcon(pixmap);
}

QFont calendarFont(bool bold)
{
    QFont font = QApplication::font();
    font.setPixelSize(10);
    font.setBold(bold);
    return font;
}

// A channel at 0 becomes 0.3 and one at 1 stays 1. The highlight is read on each call, so a
// changed palette shows at the next paint.
QColor selectedDayFill()
{
    const QColor base = QApplication::palette().color(QPalette::Highlight);
    // Lightened by 0.3 towards white.
    return QColor::fromRgbF(base.redF() * 0.7f + 0.3f, base.greenF() * 0.7f + 0.3f,
                            base.blueF() * 0.7f + 0.3f);
}

} // namespace

KXMiniCalendar::KXMiniCalendar(QWidget* parent)
    : QWidget(parent)
    , m_monthAndYearPopUp(new KXMiniCalendarYearPopUpCell(this))
    , m_dayFont(calendarFont(false))
    , m_boldFont(calendarFont(true))
{
    kxminicalendaraccessible::install();
    const KXCalendar& calendar = kx::sharedCalendar();
    // firstWeekday() counts from 1, while this class counts from 0 for Sunday.
    m_weekStartDay = calendar.firstWeekday() - 1;
    m_firstWeekStart = calendar.firstWeekRule();
    m_weekDayNames = kx::dateTimeFormats().value(kx::KXVeryShortWeekDayNameArrayKey).toStringList();
    m_monthAndYearPopUp->setFont(m_boldFont);
    connect(m_monthAndYearPopUp, &KXMiniCalendarYearPopUpCell::action, this,
            &KXMiniCalendar::setYear);
    setAttribute(Qt::WA_OpaquePaintEvent, m_drawBackground);

    // With a width of 191 this edge is 186, which puts the 16-pixel buttons at 138, 154 and 170,
    // side by side and clear of the title, which ends at 133.
    const int right = displaySize.width() - 5;
    m_prevMonthBtn = makeButton(right - 48, glyphIcon(Glyph::Left), u"KXPreviousMonth"_s,
                                &KXMiniCalendar::previousMonth);
    m_todayBtn =
        makeButton(right - 32, glyphIcon(Glyph::Today), u"KXToday"_s, &KXMiniCalendar::gotoToday);
    m_nextMonthBtn = makeButton(right - 16, glyphIcon(Glyph::Right), u"KXNextMonth"_s,
                                &KXMiniCalendar::nextMonth);

    // calculateSizes() reads width(), so the size must be fixed first. gotoToday() then fills the
    // month fields that painting and hit tests need.
    setFixedSize(displaySize);
    calculateSizes();
    gotoToday();
}

KXMiniCalendar::~KXMiniCalendar() = default;

QToolButton* KXMiniCalendar::makeButton(int x, const QIcon& icon, const QString& nameKey,
                                        void (KXMiniCalendar::*action)())
{
    auto* button = new QToolButton(this);
    // The button shows an icon without text, so this name is what a screen reader has to read.
    button->setAccessibleName(Strings::text(u"LocalizeableStrings"_s, nameKey));
    button->setGeometry(x, 5, 16, 16);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QToolButton::clicked, this, action);
    return button;
}

// Without a date the calendar goes to today's month through gotoToday(), which also tells the
// delegate, and the remembered minutes stay as they were. With a date, its minutes since midnight
// are kept for later picks: 14:30 is stored as 870.
void KXMiniCalendar::setSelectedDay(KXDateTime value)
{
    m_selectedDate = value;
    if (value == kx::nullDate) {
        gotoToday();
        return;
    }
    m_minutes = kx::minutesSinceMidnight(value);
    showMonth(kx::beginOfMonth(kx::stripTime(value)));
}

void KXMiniCalendar::setVisibleMonth(KXDateTime value)
{
    const KXDateTime day = value == kx::nullDate ? kx::now() : value;
    showMonth(kx::beginOfMonth(kx::stripTime(day)));
}

void KXMiniCalendar::setWeekStartDay(int day)
{
    m_weekStartDay = day;
    update();
}

void KXMiniCalendar::setFirstWeekStarts(int rule)
{
    m_firstWeekStart = rule;
    update();
}

void KXMiniCalendar::setDrawBackground(bool draw)
{
    m_drawBackground = draw;
    // The attribute promises Qt that painting covers the whole widget, so it must be off when the
    // background is not filled.
    setAttribute(Qt::WA_OpaquePaintEvent, draw);
    update();
}

void KXMiniCalendar::previousMonth()
{
    // January steps back to December of the year before: from January 2024 the new first day is 1
    // December 2023. The selected date is left alone.
    const bool january = m_curMonth == 1;
    showMonth(kx::makeDate(january ? m_curYear - 1 : m_curYear, january ? 12 : m_curMonth - 1, 1));
    if (m_delegate)
        m_delegate->miniCaledarDidChangeYearMonth(this, m_curYear, m_curMonth);
}

void KXMiniCalendar::nextMonth()
{
    const bool december = m_curMonth == 12;
    showMonth(kx::makeDate(december ? m_curYear + 1 : m_curYear, december ? 1 : m_curMonth + 1, 1));
    if (m_delegate)
        m_delegate->miniCaledarDidChangeYearMonth(this, m_curYear, m_curMonth);
}

void KXMiniCalendar::gotoToday()
{
    const KXDateTime today = kx::today();
    showMonth(kx::beginOfMonth(today));
    if (m_delegate)
        m_delegate->miniCaledarDidGoToToday(this, today);
}

void KXMiniCalendar::setYear()
{
    const QDateTime title = m_monthAndYearPopUp->objectValue();
    if (!title.isValid())
        return;
    // Just the year comes from the title. Month and day are taken from the first day shown, so the
    // calendar stays on the same month.
    qint64 year = 0, month = 0, day = 0;
    kx::ymdFromDate(m_firstDate, year, month, day);
    showMonth(kx::makeDate(title.date().year(), month, day));
    if (m_delegate)
        m_delegate->miniCaledarDidChangeYearMonth(this, m_curYear, m_curMonth);
}

KXDateTime KXMiniCalendar::firstShownDay() const
{
    return kx::beginOfWeek2(m_firstDate, m_weekStartDay);
}

KXDateTime KXMiniCalendar::hitDateWithLocation(const QPoint& point) const
{
    if (!m_bodyRect.contains(point))
        return kx::nullDate;
    const int dy = point.y() - m_bodyRect.y();
    const int dx = point.x() - m_bodyRect.x();
    // The first pixel of each row and column is a grid line and belongs to no day.
    if (dy % rowHeight == 0 || dx % colWidth == 0)
        return kx::nullDate;
    // A point 45 right and 23 down from the body's corner lies in column 2, row 1, which is 9 days
    // after the first shown day. The body is 153 wide, so the column cannot pass 6 (152 / 22).
    const int row = dy / rowHeight;
    const int column = dx / colWidth;
    return firstShownDay() + (row * 7 + column) * kx::minutesPerDay;
}

// The header's height follows the bold font and pushes the body down; the other measures are fixed
// for the fixed widget size.
void KXMiniCalendar::calculateSizes()
{
    const int w = width();
    const int headerHeight = int(std::ceil(QFontMetricsF(m_boldFont).height() + 5));
    m_monthAndYearRect = QRect(5, 5, w - 63, 21);
    m_weekRect = QRect(3, 26, 27, headerHeight);
    m_headerRect = QRect(28, 26, w - 38, headerHeight);
    m_bodyRect = QRect(28, 26 + headerHeight, w - 38, numberOfWeeks * rowHeight);
}

// Takes the first day of a month at midnight; setYear() relies on that when it reuses the day. The
// year, month and title are updated before accessibility is told, because its code reads the
// grid's name and days back from this object.
void KXMiniCalendar::showMonth(KXDateTime firstDate)
{
    m_firstDate = firstDate;
    updateDateValues();
    update();
    kxminicalendaraccessible::shownDaysDidChange(*this);
}

void KXMiniCalendar::updateDateValues()
{
    qint64 day = 0;
    kx::ymdFromDate(m_firstDate, m_curYear, m_curMonth, day);
    m_monthAndYearPopUp->setObjectValue(kx::dateFromKXDateTime(m_firstDate));
}

void KXMiniCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_drawBackground)
        painter.fillRect(rect(), KitColors::controlBackground());
    m_monthAndYearPopUp->drawWithFrame(painter, m_monthAndYearRect, isEnabled());

    painter.setFont(m_boldFont);
    painter.setPen(KitColors::secondaryLabel());
    painter.drawText(m_weekRect, Qt::AlignCenter,
                     Strings::text(u"LocalizeableStrings"_s, u"KXShortWeeksDesc"_s));
    painter.setPen(KitColors::controlText());
    // With the week starting on Monday (1), column 0 takes name 1 and column 6 wraps round to name
    // 0.
    for (int i = 0; i < 7 && !m_weekDayNames.isEmpty(); ++i) {
        const QRect cell(m_headerRect.x() + colWidth * i, m_headerRect.y(), colWidth,
                         m_headerRect.height());
        painter.drawText(cell, Qt::AlignCenter, m_weekDayNames.value((i + m_weekStartDay) % 7));
    }

    painter.setPen(KitColors::grid());
    // QRect::bottom() is the last pixel row inside the rectangle, so the line goes one below it.
    const int headerBottom = m_headerRect.bottom() + 1;
    painter.drawLine(m_headerRect.x() - 2, headerBottom, m_headerRect.right() + 1, headerBottom);
    painter.drawLine(m_headerRect.x() - 2, headerBottom, m_headerRect.x() - 2,
                     m_bodyRect.bottom() + 1);
    paintDays(painter);
}

void KXMiniCalendar::paintDays(QPainter& painter) const
{
    const KXDateTime today = kx::today();
    // The days of the grid are at midnight, so the time is dropped from the selection to let the
    // two compare equal.
    const KXDateTime selectedDay =
        m_selectedDate == kx::nullDate ? kx::nullDate : kx::stripTime(m_selectedDate);
    KXDateTime day = firstShownDay();
    painter.setFont(m_dayFont);
    for (int row = 0; row < numberOfWeeks; ++row) {
        const int y = m_bodyRect.y() + 2 + rowHeight * row;
        painter.setPen(KitColors::secondaryLabel());
        painter.drawText(
            QRect(m_weekRect.x(), y, 27, 17), Qt::AlignCenter,
            QString::number(kx::weekOfYearWithOptions(day, m_weekStartDay, m_firstWeekStart)));
        for (int column = 0; column < 7; ++column, day += kx::minutesPerDay) {
            const QRect cell(m_bodyRect.x() - 1 + colWidth * column, y, colWidth, 17);
            const bool inMonth = kx::monthOfYear(day) == m_curMonth;
            QColor textColour = inMonth ? KitColors::controlText() : KitColors::secondaryLabel();
            // Days of the neighbouring months get no mark, even when selected or today. When today
            // is also the selected day, the selection's fill and white text win.
            if (inMonth && (day == selectedDay || day == today)) {
                QPainterPath mark;
                mark.addRoundedRect(QRectF(cell.x(), cell.y() - 2, colWidth, 17), 2, 2);
                painter.fillPath(mark, day == selectedDay ? selectedDayFill() : todayFill);
                if (day == selectedDay)
                    textColour = Qt::white;
            }
            painter.setPen(textColour);
            painter.drawText(cell, Qt::AlignCenter, QString::number(kx::dayOfMonth(day)));
        }
    }
}

void KXMiniCalendar::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const QPoint position = event->position().toPoint();
    // A press on the title goes to the year menu and starts no day tracking, so the release that
    // follows picks nothing.
    if (m_monthAndYearRect.contains(position)) {
        m_monthAndYearPopUp->trackMouse(position, m_monthAndYearRect, this);
        return;
    }
    // Kept so that a release off the days can bring the earlier selection back.
    m_oldDate = m_selectedDate;
    m_tracking = true;
    m_lastPosition = position;
    const KXDateTime day = hitDateWithLocation(position);
    // A day of another month waits for the release, since selecting it now would switch the month
    // and move the grid under the pointer.
    if (day != kx::nullDate && kx::monthOfYear(day) == m_curMonth)
        setSelectedDay(day + m_minutes);
}

void KXMiniCalendar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking)
        m_lastPosition = event->position().toPoint();
}

void KXMiniCalendar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking || event->button() != Qt::LeftButton)
        return;
    m_tracking = false;
    m_lastPosition = event->position().toPoint();
    const KXDateTime day = hitDateWithLocation(m_lastPosition);
    // A release on a grid line or outside the grid undoes the press. On a day, that day is picked,
    // even if it is not the pressed one or belongs to another month.
    if (day == kx::nullDate) {
        setSelectedDay(m_oldDate);
        return;
    }
    pickDay(day);
}

bool KXMiniCalendar::moveSelectionForKey(const QKeyEvent& event)
{
    // The keypad modifier may come with arrow keys and is ignored; with any other modifier the key
    // is left to the caller.
    if (event.modifiers() & ~Qt::KeypadModifier)
        return false;
    // Parts as kx::addDatePart() counts them.
    constexpr qint64 days = 0;
    constexpr qint64 months = 1;
    qint64 part = days;
    qint64 count = 0;
    switch (event.key()) {
    case Qt::Key_Left:
        count = -1;
        break;
    case Qt::Key_Right:
        count = 1;
        break;
    case Qt::Key_Up:
        count = -7;
        break;
    case Qt::Key_Down:
        count = 7;
        break;
    case Qt::Key_PageUp:
        part = months;
        count = -1;
        break;
    case Qt::Key_PageDown:
        part = months;
        count = 1;
        break;
    default:
        return false;
    }
    // With nothing selected the move counts from today at the remembered time, so the right arrow
    // selects tomorrow.
    const KXDateTime from =
        m_selectedDate == kx::nullDate ? kx::today() + m_minutes : m_selectedDate;
    setSelectedDay(kx::addDatePart(part, count, from));
    return true;
}

void KXMiniCalendar::pickDay(KXDateTime day)
{
    // The selection is set before the signal and the delegate call, so both receivers can already
    // read it from selectedDay(). Dropping the time first means a day passed with a time of its
    // own still gets the remembered one.
    setSelectedDay(kx::stripTime(day) + m_minutes);
    emit action();
    if (m_delegate)
        m_delegate->miniCaledarCurDateDidChange(this, m_selectedDate);
}
