#pragma once

#include <QString>

namespace kx {

// The title of a popover that a menu item opens, by which screen readers announce it: the
// item's title without its trailing ellipsis ("\u2026" or "...").
inline QString popoverTitleForMenuItemTitle(const QString& menuItemTitle)
{
    if (menuItemTitle.endsWith(u'\u2026'))
        return menuItemTitle.chopped(1);
    return menuItemTitle.endsWith(QStringLiteral("...")) ? menuItemTitle.chopped(3) : menuItemTitle;
}

} // namespace kx
