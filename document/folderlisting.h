#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

namespace folderlisting {

// The names of what a folder holds, "." and ".." left out; nullopt when it cannot be read
// whole. It is read through a descriptor of its own, which a program started meanwhile does
// not inherit.
std::optional<std::vector<QByteArray>> entryNames(int folder);

} // namespace folderlisting
