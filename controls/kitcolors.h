#pragma once

#include <QColor>

// The semantic colours the controls paint with, each taken from one role of the application's
// palette, so that every control follows the same mapping.
class KitColors
{
public:
    static QColor control();
    static QColor controlBackground();
    static QColor controlText();
    static QColor disabledControlText();
    static QColor grid();
    static QColor separator();
    static QColor selectedControl();
    static QColor selectedControlText();
    static QColor secondaryLabel();
    static QColor windowBackground();
};
