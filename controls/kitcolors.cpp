/*
 * Looks each colour up in the application's palette when it is called, so a changed palette takes
 * effect at the next call. Apart from the disabled text, the colours come from the active group,
 * so they do not vary with whether a window is active.
 */
#include "controls/kitcolors.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor paletteColor(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(group, role);
}

QColor activeColor(QPalette::ColorRole role)
{
    return paletteColor(QPalette::Active, role);
}

} // namespace

QColor KitColors::control()
{
    return activeColor(QPalette::Button);
}

QColor KitColors::controlBackground()
{
    return activeColor(QPalette::Base);
}

QColor KitColors::controlText()
{
    return activeColor(QPalette::ButtonText);
}

QColor KitColors::disabledControlText()
{
    return paletteColor(QPalette::Disabled, QPalette::ButtonText);
}

QColor KitColors::grid()
{
    return activeColor(QPalette::Mid);
}

QColor KitColors::separator()
{
    return activeColor(QPalette::Midlight);
}

QColor KitColors::selectedControl()
{
    return activeColor(QPalette::Highlight);
}

QColor KitColors::selectedControlText()
{
    return activeColor(QPalette::HighlightedText);
}

QColor KitColors::secondaryLabel()
{
    // Shares its role with the placeholder text of input fields, so a palette that changes one
    // changes both.
    return activeColor(QPalette::PlaceholderText);
}

QColor KitColors::windowBackground()
{
    return activeColor(QPalette::Window);
}
