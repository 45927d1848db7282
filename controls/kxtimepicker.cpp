/*
 * Holds the time as a UTC date-time on today's date and converts it from and to minutes since
 * midnight. The constructor sets a time-only format from the locale table, and a locale change
 * sets it again unless the format is fixed; setEditFormat hands each pattern to the formatter and
 * refreshes the field.
 */
#include "controls/kxtimepicker.h"

#include "kit/kxclock.h"
#include "kit/kxlocaletable.h"
#include "kit/kxtimeformatter.h"

#include <QTimeZone>

namespace {

QDateTime todayPlusMinutes(qint64 minutes)
{
    // UTC has no daylight-saving jumps, so midnight plus 90 minutes is 01:30 on each day.
    return QDateTime(kx::Clock::today(), QTime(0, 0), QTimeZone::utc()).addSecs(minutes * 60);
}

} // namespace

KXTimePicker::KXTimePicker(QWidget* parent)
    : KXPickerLineEdit(new KXTimeFormatter, parent)
{
    formatter()->setDateStyle(KXEditingDateFormatter::NoStyle);
    formatter()->setTimeStyle(KXEditingDateFormatter::ShortStyle);
    setEditFormat(kx::dateTimeFormats().value(kx::KXTimeFormatStringKey).toString());
    setDefaultTime(0);
    m_localeObservation = NotificationCenter::defaultCenter().addObserver(
        kx::KXCurrentLocaleDidChangedNotification, nullptr,
        [this](const Notification&) { currentLocaleDidChange(); });
}

void KXTimePicker::setObjectValue(qint64 minutesSinceMidnight)
{
    setObjectValue(todayPlusMinutes(minutesSinceMidnight));
}

qint64 KXTimePicker::intValue() const
{
    const QDateTime value = objectValue();
    if (!value.isValid())
        return -1;
    // Hours and minutes alone count: 01:30:45 gives 90, and the result stays between 0 and 1439.
    return value.time().hour() * 60 + value.time().minute();
}

void KXTimePicker::setEditFormat(const QString& pattern)
{
    m_editFormat = pattern;
    formatter()->setPlaceHolderString(pattern.toLower());
    formatter()->setEditingFormat(pattern);
    isEditing() ? showEditingText(objectValue()) : refreshDisplay();
}

void KXTimePicker::setDefaultTime(qint64 minutes)
{
    m_defaultTime = minutes;
    formatter()->setDefaultDate(todayPlusMinutes(minutes));
}

QDateTime KXTimePicker::stepStartDate() const
{
    // Built anew from the minutes at each call, so that it lies on the current day.
    return todayPlusMinutes(m_defaultTime);
}

void KXTimePicker::insertNewline()
{
    // Editing ends and the field lets the focus go; leaving it takes the value and sends the
    // action.
    clearFocus();
}

void KXTimePicker::currentLocaleDidChange()
{
    if (m_hasFixedFormat)
        return;
    // An edit in progress is given up and starts anew in the new format.
    setEditFormat(kx::dateTimeFormats().value(kx::KXTimeFormatStringKey).toString());
    update();
}
