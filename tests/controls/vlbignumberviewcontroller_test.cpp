#include "controls/vlbignumberviewcontroller.h"
#include "controls/vlbignumberwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The relative luminance of a colour on screen, as accessibility guidelines reckon it.
double luminance(QColor color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// From 1 (no contrast) to 21 (black on white).
double contrast(QColor one, QColor other)
{
    const auto [darker, lighter] = std::minmax({luminance(one), luminance(other)});
    return (lighter + 0.05) / (darker + 0.05);
}

// The band as a desktop that composes no translucent windows shows it: over black.
QImage bandOnScreen(VLBigNumberWindow& window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    window.render(&painter);
    painter.end();
    return image;
}

// The pixel that differs most from the band's own colour: the middle of a stroke of the number.
QColor strongestInk(const QImage& image, QColor band)
{
    QColor ink = band;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            if (contrast(pixel, band) > contrast(ink, band))
                ink = pixel;
        }
    }
    return ink;
}

// The shared controller of a number just shown, with its band on screen.
QPointer<VLBigNumberViewController> showNumber()
{
    VLBigNumberViewController::showWithNumber(u"+49 30 1234567"_s);
    QPointer<VLBigNumberViewController> controller = VLBigNumberViewController::sharedController();
    if (controller) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }
    return controller;
}

} // namespace

TEST(VLBigNumberViewController, BandSpansTheScreenAndScalesTheFont)
{
    const auto layout = VLBigNumberViewController::layoutForScreen({0, 0, 1600, 900}, {80, 20}, 13);
    EXPECT_EQ(layout.contentRect, QRectF(0, 250, 1600, 400));
    EXPECT_DOUBLE_EQ(layout.pointSize, 260);
}

TEST(VLBigNumberViewController, ShowsUntilAClickAndIgnoresAnEmptyNumber)
{
    VLBigNumberViewController::showWithNumber(u"  "_s);
    EXPECT_EQ(VLBigNumberViewController::sharedController(), nullptr);

    VLBigNumberViewController::showWithNumber(u"+49 30 1234567"_s);
    QPointer<VLBigNumberViewController> controller = VLBigNumberViewController::sharedController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->numberLabel()->text(), u"+49 30 1234567"_s);
    VLBigNumberWindow* window = controller->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->width(), window->screen()->geometry().width());
    EXPECT_GT(controller->numberLabel()->font().pointSizeF(), 13);

    QTest::mouseClick(window, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }));
    EXPECT_EQ(VLBigNumberViewController::sharedController(), nullptr);
}

// Without a compositor the band showed black text on dark grey. In a light theme and a dark
// one the number stands out from its band as text must to be read (4.5 to 1 at least).
TEST(VLBigNumberViewController, TheNumberReadsOnItsBandInAnyTheme)
{
    QPointer<VLBigNumberViewController> controller = showNumber();
    ASSERT_TRUE(controller);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, Qt::white);
    for (const QPalette& theme : {QApplication::palette(), dark}) {
        SCOPED_TRACE(theme.color(QPalette::Window).name().toStdString());
        controller->window()->setPalette(theme);
        const QImage shown = bandOnScreen(*controller->window());
        const QColor band = shown.pixelColor(1, 1);
        EXPECT_GE(contrast(strongestInk(shown, band), band), 4.5);
    }
    QTest::mouseClick(controller->window(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }));
}

// The band takes no keyboard, yet Escape closes it, and only it; a click anywhere else in the
// application, or the keyboard going to another window, closes it as well.
TEST(VLBigNumberViewController, EscapeAClickElsewhereOrAnotherWindowCloseIt)
{
    QWidget behind;
    auto* field = new QLineEdit(&behind);
    int escapesHeard = 0;
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), &behind), &QShortcut::activated,
                     [&] { ++escapesHeard; });
    QWidget other;
    struct Case
    {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"Escape",
         [&] {
             QTest::keyClick(field, Qt::Key_Escape);
         }},
        {"a click on the window behind",
         [&] {
             QTest::mouseClick(field, Qt::LeftButton);
         }},
        {"another window takes the keyboard",
         [&] {
             other.show();
             QApplication::setActiveWindow(&other);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        other.hide();
        behind.show();
        QApplication::setActiveWindow(&behind);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
        field->setFocus();
        QPointer<VLBigNumberViewController> controller = showNumber();
        ASSERT_TRUE(controller);
        QTest::qWait(50);
        ASSERT_TRUE(controller) << "closed before anything happened";

        test.act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }));
        if (controller) {
            VLBigNumberViewController::closeShared();
            ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }));
        }
    }
    EXPECT_EQ(escapesHeard, 0) << "Escape was the band's";
    // With the band gone, Escape is the window's again.
    other.hide();
    QApplication::setActiveWindow(&behind);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&behind));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(escapesHeard, 1);
}
