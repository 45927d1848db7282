#pragma once

#include <QByteArrayView>

namespace kx {
class Cancellation;
}

// Checks a property list, binary or XML, before the property-list library reads it: that
// library follows the list's nesting by recursion and copies a container once for every
// reference to it, so a deep or much-shared list would overflow its stack or make it build
// an endless tree. The check walks the list's structure iteratively, in time linear in its
// size, and accepts only what the library reads into a tree of bounded depth and size.
namespace plistguard {

inline constexpr int maximumDepth = 64;
inline constexpr qint64 maximumNodes = qint64(16) << 20;

// True when the bytes ("bplist00" then binary, else XML) nest containers at most
// maximumDepth deep, hold at most maximumNodes values (keys included) and, in binary form,
// reference no container twice (which also rules out cycles). Binary structure that lies
// outside the data (offsets, counts, references) fails, and so does XML in any but the plain
// form that property-list writers make (see the source); what else is damaged is left to
// the library. A cancelled check, which looks at the cancellation as it goes, fails too.
bool isWithinLimits(QByteArrayView data, const kx::Cancellation* cancellation = nullptr);

} // namespace plistguard
