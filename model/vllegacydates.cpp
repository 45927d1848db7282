/*
 * Asks for the offset now, so daylight saving in force counts.
 */
#include "model/vllegacydates.h"

#include "kit/kxclock.h"

#include <QDateTime>

int vllegacydates::currentSystemOffset()
{
    return kx::Clock::systemTimeZone().offsetFromUtc(QDateTime::currentDateTimeUtc());
}
