#pragma once

#include <QColor>
#include <QString>

#include <optional>

// Colour helpers: contrast colours from the luminance, lighter and darker variants, and the
// hexadecimal and "r|g|b|a" text forms used in files. Colours are read as sRGB; an invalid
// colour has no RGB form.
namespace kx {

// (299 R + 587 G + 114 B) / 1000 on a 0-255 scale; nullopt for an invalid colour.
std::optional<double> luminance(const QColor& color);
// A luminance of 125 or more.
bool isLightColor(const QColor& color);

// Black for a light colour, white otherwise; black for an invalid colour.
QColor contrastingLabelColor(const QColor& color);
QColor contrastingBackgroundColor(const QColor& color);
// 1 (dark background) for a colour that is not light, else 0; 0 for an invalid colour.
int contrastingBackgroundStyle(const QColor& color);

// Same hue, value and alpha with the saturation lowered by 0.1 (not below 0).
QColor lighterColor(const QColor& color);
// The value multiplied by 0.97.
QColor darkerColor(const QColor& color);
// darkerColor() of a light colour, lighterColor() of any other.
QColor overlayColor(const QColor& color);

// "#rrggbb" in lowercase; a null text for an invalid colour.
QString hexadecimalValue(const QColor& color);
// The colour of a hexadecimal number with or without a leading "#" (bits 16-23 red, 8-15
// green, 0-7 blue), opaque; black for a null or unreadable text.
QColor colorFromHexadecimalValue(const QString& text);

// The components as "%f|%f|%f|%f" (red, green, blue, alpha); a null text for an invalid colour.
QString rgbaStringValue(const QColor& color);
// The colour of the first four "|"-separated numbers (red, green, blue, alpha, each 0-1);
// transparent black for a null text and the palette's highlight colour for a text of fewer
// than four parts.
QColor colorFromRgbaValue(const QString& text);

} // namespace kx
