/*
 * Tests colour helpers: black or white as the contrast to a background, slightly lighter and
 * darker variants, and two text forms, hexadecimal and four numbers separated by bars. Invalid
 * colours and malformed text are covered throughout, since each function has its own fallback for
 * them. Float components are compared with a tolerance, because QColor stores them as 16-bit
 * integers.
 */
#include "kit/kxcolor.h"

#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXColor, ContrastColoursFollowTheLuminance)
{
    struct Case
    {
        QColor color;
        QColor label;
        int backgroundStyle;
    };
    // The two greys pin the threshold: 125 still gets black, 124 already white. An invalid colour
    // has no luminance and is treated like a bright one.
    const Case cases[] = {
        {QColor(255, 255, 0), Qt::black, 0}, // L = 225.9
        {QColor(0, 0, 255), Qt::white, 1},   // L = 29.1
        {QColor(125, 125, 125), Qt::black, 0},
        {QColor(124, 124, 124), Qt::white, 1},
        {QColor::fromHsv(60, 255, 255), Qt::black, 0},
        {QColor(), Qt::black, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kx::contrastingLabelColor(c.color), c.label) << c.color.name().toStdString();
        EXPECT_EQ(kx::contrastingBackgroundColor(c.color), c.label);
        EXPECT_EQ(kx::contrastingBackgroundStyle(c.color), c.backgroundStyle);
    }
    // Yellow gives 0.299 * 255 + 0.587 * 255 = 225.93, with no share from blue.
    EXPECT_NEAR(*kx::luminance(QColor(255, 255, 0)), 225.93, 0.01);
    EXPECT_FALSE(kx::luminance(QColor()).has_value());
}

TEST(KXColor, LighterDarkerAndOverlay)
{
    const QColor red = QColor::fromHsvF(0.0f, 1.0f, 0.8f, 0.5f);
    const QColor lighter = kx::lighterColor(red);
    // Lightening takes 0.1 off the saturation, 1.0 to 0.9, and leaves value and alpha alone. A
    // saturation of 0.05 stops at 0 and does not go negative.
    EXPECT_NEAR(lighter.hsvSaturationF(), 0.9, 0.001);
    EXPECT_NEAR(lighter.valueF(), 0.8, 0.001);
    EXPECT_NEAR(lighter.alphaF(), 0.5, 0.001);
    EXPECT_EQ(lighter.hsvHue(), 0);
    EXPECT_NEAR(kx::lighterColor(QColor::fromHsvF(0.5f, 0.05f, 0.5f)).hsvSaturationF(), 0.0, 1e-6);

    const QColor darker = kx::darkerColor(red);
    // Darkening scales the value instead: 0.8 * 0.97 = 0.776, with the saturation unchanged.
    EXPECT_NEAR(darker.valueF(), 0.8 * 0.97, 0.001);
    EXPECT_NEAR(darker.hsvSaturationF(), 1.0, 0.001);

    // The overlay moves away from the extremes: white is darkened, a dark blue is lightened.
    EXPECT_EQ(kx::overlayColor(Qt::white), kx::darkerColor(Qt::white));
    EXPECT_EQ(kx::overlayColor(QColor(0, 0, 128)), kx::lighterColor(QColor(0, 0, 128)));
    EXPECT_FALSE(kx::lighterColor(QColor()).isValid());
}

TEST(KXColor, HexadecimalForm)
{
    EXPECT_EQ(kx::hexadecimalValue(Qt::white), u"#ffffff"_s);
    EXPECT_EQ(kx::hexadecimalValue(QColor(255, 128, 0)), u"#ff8000"_s);
    // Alpha is not part of the hexadecimal form, so it is lost on a round trip.
    EXPECT_EQ(kx::hexadecimalValue(QColor(127, 0, 255, 10)), u"#7f00ff"_s);
    EXPECT_TRUE(kx::hexadecimalValue(QColor()).isNull());

    const QColor orange = kx::colorFromHexadecimalValue(u"#ff8000"_s);
    EXPECT_FLOAT_EQ(orange.redF(), 1.0f);
    EXPECT_NEAR(orange.greenF(), 0.502, 0.001);
    EXPECT_FLOAT_EQ(orange.blueF(), 0.0f);
    EXPECT_FLOAT_EQ(orange.alphaF(), 1.0f);
    EXPECT_EQ(kx::colorFromHexadecimalValue(u"ff8000"_s), orange);
    // Reading stops at the first character that is not a hexadecimal digit.
    EXPECT_EQ(kx::colorFromHexadecimalValue(u"ff8000zz"_s), orange);
    // Short input is read as a number, not as leading pairs: ff80 is 0x00ff80, so red is 0.
    EXPECT_EQ(kx::colorFromHexadecimalValue(u"#ff80"_s), QColor(0, 0xff, 0x80));
    // Text that has no digit right after the optional # gives black and not an invalid colour.
    for (const QString& unreadable : {QString(), u""_s, u"#"_s, u"zz"_s, u"# ff"_s})
        EXPECT_EQ(kx::colorFromHexadecimalValue(unreadable), QColor(Qt::black))
            << unreadable.toStdString();
}

TEST(KXColor, RgbaTextForm)
{
    EXPECT_EQ(kx::rgbaStringValue(Qt::white), u"1.000000|1.000000|1.000000|1.000000"_s);
    EXPECT_EQ(kx::rgbaStringValue(QColor(0, 0, 0, 0)), u"0.000000|0.000000|0.000000|0.000000"_s);
    EXPECT_TRUE(kx::rgbaStringValue(QColor()).isNull());

    // The fields are red, green, blue and alpha, each from 0 to 1.
    const QColor read = kx::colorFromRgbaValue(u"1.000000|0.500000|0.250000|0.750000"_s);
    EXPECT_NEAR(read.redF(), 1.0, 1e-4);
    EXPECT_NEAR(read.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(read.blueF(), 0.25, 1e-4);
    EXPECT_NEAR(read.alphaF(), 0.75, 1e-4);

    const QColor color(12, 34, 56, 78);
    // Compared as 8-bit values, because six decimals need not reproduce the internal components
    // exactly.
    EXPECT_EQ(kx::colorFromRgbaValue(kx::rgbaStringValue(color)).rgba(), color.rgba());
}

TEST(KXColor, RgbaTextFallbacks)
{
    EXPECT_EQ(kx::colorFromRgbaValue(QString()), QColor(0, 0, 0, 0));
    const QColor highlight =
        QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // Text with fewer than four fields falls back to the palette's highlight colour, while a null
    // string gives transparent black.
    for (const QString& shortText : {u""_s, u"1"_s, u"1|0|0"_s})
        EXPECT_EQ(kx::colorFromRgbaValue(shortText), highlight) << shortText.toStdString();
    // With four fields each is repaired on its own: 2 is cut to 1, -1 is raised to 0, the
    // unreadable x counts as 0, and 0.5 becomes 128.
    EXPECT_EQ(kx::colorFromRgbaValue(u"2|-1|x|0.5"_s).rgba(), QColor(255, 0, 0, 128).rgba());
}
