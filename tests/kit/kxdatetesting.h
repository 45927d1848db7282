#pragma once

#include "kit/kxdatearithmetic.h"

#include <QDateTime>
#include <QTimeZone>

// A KXDateTime from its civil fields, and the UTC QDateTime of the same wall-clock time.
inline KXDateTime kxDate(int year, int month, int day, int hour = 0, int minute = 0)
{
    return kx::makeDate(year, month, day) + hour * 60 + minute;
}

inline QDateTime utcDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}
