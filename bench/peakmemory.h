#pragma once

#include <QByteArray>
#include <QFile>

#include <malloc.h>

// How far the peak resident memory of this process rose, for benchmarks that report it.
namespace peakmemory {

// The peak resident memory (VmHWM of /proc/self/status) in KiB; 0 when it cannot be read.
inline qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return 0;
}

// Starts a new peak from the memory in use now. Freed heap memory is given back first: kept,
// it would hold the resident size up, and allocations that reuse it would never raise the
// peak above where it starts.
inline void resetPeakResident()
{
    malloc_trim(0);
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace peakmemory
