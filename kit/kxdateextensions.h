#pragma once

class QDateTime;

// Helpers on platform dates (UTC QDateTimes read on the GMT clock, an invalid one being "no
// date"): the day's start, the time since midnight, and "now" and "today" from the kit's clock.
class KXDateExtensions
{
public:
    // The date moved back by its hours and minutes; seconds are kept.
    static QDateTime dateByStrippingTime(const QDateTime& date);
    // Hours and minutes of the date, in seconds.
    static double timeInvervallSinceMidnight(const QDateTime& date);

    static QDateTime now();
    // The start of the current day, 00:00:00.000: the times made from it carry no seconds of
    // the moment they were made.
    static QDateTime today();
    static QDateTime todayWithHourMinutesSeconds(int hours, int minutes, int seconds);
    // Two dates are equal only when both exist and are the same instant.
    static bool isDateEqualTo(const QDateTime& a, const QDateTime& b);
};
