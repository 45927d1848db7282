#pragma once

#include "kit/kxclock.h"

#include <QDateTime>

// Holds the kit's clock at a wall-clock time while it lives.
class FixedClock
{
public:
    explicit FixedClock(const QDateTime& now)
    {
        kx::Clock::setNowProvider([now] { return now; });
    }
    ~FixedClock() { kx::Clock::setNowProvider({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};
