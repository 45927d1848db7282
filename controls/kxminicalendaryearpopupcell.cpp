/*
 * Draws the title of a month calendar and runs its year menu. A new object value sets the current
 * year, a changed year rebuilds the menu, and a chosen item comes back as a new object value
 * before action() goes out, so a listener already reads the new date.
 */
#include "controls/kxminicalendaryearpopupcell.h"

#include "controls/kitcolors.h"
#include "controls/kitfonts.h"
#include "kit/kxclock.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

// The arrow sits in the right 9 points of the title.
constexpr int arrowWidth = 9;

} // namespace

KXMiniCalendarYearPopUpCell::KXMiniCalendarYearPopUpCell(QObject* parent)
    : QObject(parent)
    , m_font(kx::smallSystemFont())
{
    m_popUpMenu.setFont(kx::smallSystemFont());
}

void KXMiniCalendarYearPopUpCell::setObjectValue(const QDateTime& date)
{
    m_objectValue = date;
    setCurrentYear(date.isValid() ? date.date().year() : kx::Clock::today().year());
}

void KXMiniCalendarYearPopUpCell::setCurrentYear(qint64 year)
{
    // The year starts at 0, so the first other year fills the menu; setting the same year again
    // keeps the items.
    if (year == m_currentYear)
        return;
    m_currentYear = year;
    buildYearMenu();
}

QString KXMiniCalendarYearPopUpCell::stringValue() const
{
    return QLocale().toString(m_objectValue.date(), u"yyyy MMMM"_s);
}

void KXMiniCalendarYearPopUpCell::buildYearMenu()
{
    m_popUpMenu.clear();
    // For 2026 the items run from 2021 to 2031, with 2026 checked.
    for (qint64 year = m_currentYear - 5; year <= m_currentYear + 5; ++year) {
        QAction* item = m_popUpMenu.addAction(QString::number(year));
        item->setData(int(year));
        item->setCheckable(true);
        item->setChecked(year == m_currentYear);
        connect(item, &QAction::triggered, this, [this, year] { didSelectYear(int(year)); });
    }
}

void KXMiniCalendarYearPopUpCell::drawWithFrame(QPainter& painter, const QRect& frame,
                                                bool enabled) const
{
    painter.save();
    painter.setFont(m_font);
    painter.setPen(enabled ? KitColors::controlText() : KitColors::disabledControlText());
    const QRect textRect = frame.adjusted(0, 0, -arrowWidth, 0);
    painter.drawText(textRect, Qt::AlignCenter, stringValue());
    // The small up-down arrow.
    const QRectF arrow(frame.right() - arrowWidth + 1, frame.top() + 2, arrowWidth, 10);
    // Two open arrowheads, their tips 5 above and 5 below the centre.
    const QPointF c = arrow.center();
    QPainterPath path;
    path.moveTo(c.x() - 3, c.y() - 1);
    path.lineTo(c.x(), c.y() - 5);
    path.lineTo(c.x() + 3, c.y() - 1);
    path.moveTo(c.x() - 3, c.y() + 1);
    path.lineTo(c.x(), c.y() + 5);
    path.lineTo(c.x() + 3, c.y() + 1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPath(path);
    painter.restore();
}

bool KXMiniCalendarYearPopUpCell::trackMouse(const QPoint& position, const QRect& frame,
                                             QWidget* view)
{
    if (!frame.contains(position))
        return false;
    // The menu's corner goes to the left edge of the frame, halfway down, in the view's
    // coordinates until it is mapped.
    const QPoint at(frame.x(), frame.y() + frame.height() / 2);
    m_popUpMenu.popup(view->mapToGlobal(at));
    return true;
}

void KXMiniCalendarYearPopUpCell::didSelectYear(int year)
{
    // Day 1 exists in every month: from 29 February 2024, choosing 2025 gives 1 February 2025,
    // where keeping the day would give an invalid date.
    const QDate shown = m_objectValue.isValid() ? m_objectValue.date() : kx::Clock::today();
    setObjectValue(QDateTime(QDate(year, shown.month(), 1), QTime(0, 0), QTimeZone::utc()));
    emit action();
}
