#pragma once

#include "kit/kxerror.h"
#include "model/filesystem.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <chrono>
#include <stop_token>

// A copier for DraggedFilesMimeData that holds each copy until the test releases it or the
// worker is stopped, so that a test sees what happens while a large file is being copied. A
// copy nothing ends goes on after a few seconds, so that a wait that nothing ends fails the
// test instead of hanging it.
class HeldCopy
{
public:
    HeldCopy() { reset(); }
    ~HeldCopy() { reset(); }
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;

    static void release() { s_released = true; }
    // Whether a copy ran to its end.
    static bool finished() { return s_finished; }

    static bool copy(const QString& from, const QString& to, KXError* error, std::stop_token stop)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!s_released && !stop.stop_requested() && std::chrono::steady_clock::now() < giveUp)
            QThread::msleep(5);
        if (stop.stop_requested()) {
            KXError::report(
                error, FileSystem::error(FileSystem::CannotCopy, QStringLiteral("Stopped"), to));
            return false;
        }
        const bool copied = FileSystem::copyFile(from, to, error);
        s_finished = true;
        return copied;
    }

private:
    static void reset()
    {
        s_released = false;
        s_finished = false;
    }

    static inline std::atomic<bool> s_released = false;
    static inline std::atomic<bool> s_finished = false;
};
