#pragma once

#include <optional>

namespace kx {

// Whether the screen blends a window's translucent parts over what lies behind it. Without a
// compositing manager an X11 screen shows them black, so windows that are not rectangular
// draw themselves opaque there. On X11 it is whether a compositing manager owns the selection
// _NET_WM_CM_S<screen>. Wayland and the offscreen platform blend; other platforms are taken not
// to.
bool screenComposites();

// Tests answer in place of the platform; std::nullopt asks the platform again.
void setScreenCompositesOverride(std::optional<bool> answer);

} // namespace kx
