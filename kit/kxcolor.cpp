/*
 * Derives contrast colours, lighter and darker variants and two text forms from a QColor, and
 * reads the text forms back. The contrast functions and overlayColor rest on isLightColor, which
 * compares the luminance with one threshold, so changing that threshold moves them together. An
 * invalid colour is caught before its components are used and gets a fallback: black, 0, a null
 * text or the colour itself. The two text readers report no failure; unreadable input turns into a
 * substitute colour.
 */
#include "kit/kxcolor.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double lightLuminance = 125.0;
constexpr double hexadecimalScale = 255.99998474121094;

double clampedComponent(QStringView text)
{
    // Text that is no number, NaN and infinity read as 0, so fromRgbF receives components within 0
    // to 1.
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? qBound(0.0, value, 1.0) : 0.0;
}

QString twoHexDigits(float component)
{
    return u"%1"_s.arg(int(component * hexadecimalScale), 2, 16, QLatin1Char('0'));
}

} // namespace

namespace kx {

std::optional<double> luminance(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    const QColor rgb = color.toRgb();
    return (299.0 * rgb.redF() + 587.0 * rgb.greenF() + 114.0 * rgb.blueF()) * 255.0 / 1000.0;
}

bool isLightColor(const QColor& color)
{
    // Pure green reaches about 149.7 and is light; pure red reaches about 76.2 and is not.
    return luminance(color).value_or(0.0) >= lightLuminance;
}

QColor contrastingLabelColor(const QColor& color)
{
    return !color.isValid() || isLightColor(color) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor contrastingBackgroundColor(const QColor& color)
{
    return contrastingLabelColor(color);
}

int contrastingBackgroundStyle(const QColor& color)
{
    return color.isValid() && !isLightColor(color) ? 1 : 0;
}

QColor lighterColor(const QColor& color)
{
    if (!color.isValid())
        return color;
    const QColor hsv = color.toHsv();
    // A grey has the hue -1, which fromHsvF accepts.
    return QColor::fromHsvF(hsv.hsvHueF(), qMax(0.0f, hsv.hsvSaturationF() - 0.1f), hsv.valueF(),
                            hsv.alphaF());
}

QColor darkerColor(const QColor& color)
{
    if (!color.isValid())
        return color;
    const QColor hsv = color.toHsv();
    return QColor::fromHsvF(hsv.hsvHueF(), hsv.hsvSaturationF(), hsv.valueF() * 0.97f,
                            hsv.alphaF());
}

QColor overlayColor(const QColor& color)
{
    return isLightColor(color) ? darkerColor(color) : lighterColor(color);
}

QString hexadecimalValue(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return u"#"_s + twoHexDigits(rgb.redF()) + twoHexDigits(rgb.greenF()) +
           twoHexDigits(rgb.blueF());
}

QColor colorFromHexadecimalValue(const QString& text)
{
    QStringView digits = text;
    if (digits.startsWith(u'#'))
        digits = digits.sliced(1);
    const auto isHexDigit = [](QChar c) {
        return QStringView(u"0123456789abcdefABCDEF").contains(c);
    };
    // Reading stops at the first character that is no hexadecimal digit, and short numbers are not
    // widened: "#abc" is 0x000abc, so red 0, green 10 and blue 188.
    const qsizetype length =
        std::find_if_not(digits.begin(), digits.end(), isHexDigit) - digits.begin();
    if (length == 0)
        return Qt::black;
    bool ok = false;
    const qulonglong value = digits.first(length).toULongLong(&ok, 16);
    // As a number scanner does, a value beyond 32 bits reads as the largest one.
    const quint32 rgb = ok && value <= 0xffffffffu ? quint32(value) : 0xffffffffu;
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QString rgbaStringValue(const QColor& color)
{
    if (!color.isValid())
        return {};
    const QColor rgb = color.toRgb();
    return u"%1|%2|%3|%4"_s.arg(rgb.redF(), 0, 'f', 6)
        .arg(rgb.greenF(), 0, 'f', 6)
        .arg(rgb.blueF(), 0, 'f', 6)
        .arg(rgb.alphaF(), 0, 'f', 6);
}

QColor colorFromRgbaValue(const QString& text)
{
    // Null and empty differ: an empty text that is not null splits into one part and gets the
    // highlight colour.
    if (text.isNull())
        return QColor(0, 0, 0, 0);
    const QList<QStringView> parts = QStringView(text).split(u'|');
    if (parts.size() < 4)
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return QColor::fromRgbF(clampedComponent(parts[0]), clampedComponent(parts[1]),
                            clampedComponent(parts[2]), clampedComponent(parts[3]));
}

} // namespace kx
