#pragma once

#include <QtGlobal>

// Projects of save version 17 and older stored local times; their readers move every date by
// the computer's current offset from GMT.
namespace vllegacydates {

inline constexpr quint64 lastLocalTimeSaveVersion = 17;

inline bool storesLocalTimes(quint64 saveVersion)
{
    return saveVersion <= lastLocalTimeSaveVersion;
}

// The system time zone's offset from GMT at this moment, in seconds.
int currentSystemOffset();

} // namespace vllegacydates
