#pragma once

#include <QDateTime>

// Time steps of the meeting schedule, in seconds as doubles; no date stays no date.
namespace vlmeetingtime {

inline QDateTime addSeconds(const QDateTime& date, double seconds)
{
    return date.isValid() ? date.addMSecs(qRound64(seconds * 1000.0)) : QDateTime();
}

// 0 when either date is missing.
inline double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return from.isValid() && to.isValid() ? double(from.msecsTo(to)) / 1000.0 : 0.0;
}

} // namespace vlmeetingtime
