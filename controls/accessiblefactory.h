#pragma once

#include <QAccessible>

namespace kx {

// Installs the factory of accessible interfaces the first time it is called for it; later calls
// do nothing. Called where the widgets it answers for are made, before screen readers meet them.
template <QAccessible::InterfaceFactory factory> void installAccessibleFactory()
{
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
}

} // namespace kx
