#pragma once

#include <QApplication>
#include <QFont>

namespace kx {

// The application font at the small size (11 pt to the regular 13 pt).
inline QFont smallSystemFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    return font;
}

} // namespace kx
