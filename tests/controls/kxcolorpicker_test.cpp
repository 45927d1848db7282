/*
 * Tests a grid of colour swatches and the picker that offers it together with a menu and a colour
 * panel. Input goes to the grid or picker, and the tests read back indexes, colours and the number
 * of signals sent. The panel comes from a static function and is shared by the pickers, so a click
 * on one picker takes it over from the other.
 */
#include "controls/kxcolormatrix.h"
#include "controls/kxcolorpicker.h"

#include <QColorDialog>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextCharFormat>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXColorMatrix, PaletteHasClearGreysAndHueRows)
{
    const QList<QColor>& palette = KXColorMatrix::palette();
    // The first row has 9 swatches, clear and then white to black, and 12 hues follow with 9 each:
    // 9 + 12 * 9 = 117.
    ASSERT_EQ(palette.size(), 117);
    EXPECT_EQ(palette.at(0).alpha(), 0);
    EXPECT_EQ(palette.at(1).toRgb(), QColor(Qt::white));
    EXPECT_EQ(palette.at(8).toRgb(), QColor(Qt::black));
    EXPECT_EQ(palette.at(9), QColor::fromHsvF(0, 0.2, 1));
    // The first hue starts at 9 and reaches full colour four places on, at 13. The last hue, 11 /
    // 12, starts at 9 + 11 * 9 = 108, so its ninth swatch is 116.
    EXPECT_EQ(palette.at(13), QColor::fromHsvF(0, 1, 1));
    EXPECT_EQ(palette.at(116), QColor::fromHsvF(11 / 12.0, 1, 0.2));
}

TEST(KXColorMatrix, ArrowKeysWrapAndUpInTheFirstRowIsLeftToTheMenu)
{
    KXColorMatrix grid;
    grid.show();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.focusedIndex(), 116);
    QTest::keyClick(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.focusedIndex(), 0);
    // The event is built by hand because keyClick does not give back its accepted flag. It starts
    // out accepted, so the false below shows that the key was really passed on.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    up.setAccepted(true);
    QApplication::sendEvent(&grid, &up);
    EXPECT_FALSE(up.isAccepted());
    EXPECT_EQ(grid.focusedIndex(), 0);
    // Down moves by one row of 9, from 0 to 9, and Return then selects that swatch.
    QTest::keyClick(&grid, Qt::Key_Down);
    QSignalSpy picked(&grid, &KXColorMatrix::colorPicked);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(grid.selectedIndex(), 9);
}

TEST(KXColorMatrix, PressReleasedOutsideTheSwatchChoosesNothing)
{
    KXColorMatrix grid;
    grid.show();
    QSignalSpy picked(&grid, &KXColorMatrix::colorPicked);
    const QPoint swatch = grid.swatchRectForIndex(20).center().toPoint();
    QTest::mousePress(&grid, Qt::LeftButton, {}, swatch);
    // Press and release fall on different swatches, 20 and 30, so neither may be picked. The full
    // click on 20 afterwards shows that the aborted press left nothing behind.
    QTest::mouseMove(&grid, grid.swatchRectForIndex(30).center().toPoint());
    QTest::mouseRelease(&grid, Qt::LeftButton, {}, grid.swatchRectForIndex(30).center().toPoint());
    EXPECT_EQ(picked.count(), 0);
    QTest::mouseClick(&grid, Qt::LeftButton, {}, swatch);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(grid.selectedColor(), KXColorMatrix::palette().at(20));
}

namespace {

struct ColorPickerPair : ::testing::Test
{
    ColorPickerPair()
    {
        first.resize(80, 22);
        second.resize(80, 22);
        first.show();
        second.show();
    }
    // The shared panel outlives the fixture, so it is hidden to keep it from staying open into the
    // next test.
    ~ColorPickerPair() override { KXColorPicker::colorPanel()->hide(); }

    KXColorPicker first;
    KXColorPicker second;
};

} // namespace

TEST_F(ColorPickerPair, ClearSwatchGivesNoColourAndAWhiteSwatchWithADiagonal)
{
    QSignalSpy actions(&first, &KXColorPicker::colorAction);
    first.setCurrentColor(Qt::red);
    QTest::mouseClick(first.colorMatrix(), Qt::LeftButton, {},
                      first.colorMatrix()->swatchRectForIndex(0).center().toPoint());
    // Swatch 0 is the one with alpha 0. Choosing it gives an invalid colour, not a transparent
    // one, yet still counts as an action.
    EXPECT_FALSE(first.currentColor().isValid());
    EXPECT_EQ(actions.count(), 1);
    const QImage swatch =
        KXColorPicker::menuImageWithColor(QColor(), false).pixmap(28, 8).toImage();
    EXPECT_EQ(swatch.pixelColor(20, 2), QColor(Qt::white));
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(ColorPickerPair, DefaultEntryAndMultipleTitles)
{
    QSignalSpy actions(&first, &KXColorPicker::colorAction);
    first.setDefaultColor(Qt::blue);
    first.setCurrentColor(Qt::red);
    first.colorMenu()->actions().at(KXColorPicker::DefaultEntry)->trigger();
    EXPECT_EQ(actions.count(), 1);
    // Until colours are sent as the object value, choosing the default entry reads as 0; with the
    // flag on, the same choice reads as the default colour itself.
    EXPECT_EQ(first.objectValue(), QVariant(0));
    first.setSendsColorAsObjectValue(true);
    EXPECT_EQ(first.objectValue().value<QColor>(), QColor(Qt::blue));
    EXPECT_EQ(first.currentColor(), QColor(Qt::blue));

    // The flag changes the entry's title but leaves the colour alone: the converted format further
    // down still gets blue.
    first.setIsMultiple(true);
    EXPECT_EQ(first.colorMenu()->actions().at(KXColorPicker::CurrentEntry)->text(),
              u"Current: Multiple Colors"_s);
    first.setIsMultiple(false);
    EXPECT_EQ(first.colorMenu()->actions().at(KXColorPicker::CurrentEntry)->text(), u"Current"_s);
    EXPECT_EQ(first.convertAttributes(QTextCharFormat()).foreground().color(), QColor(Qt::blue));
}

TEST_F(ColorPickerPair, SecondPickerTakesTheColourPanel)
{
    QSignalSpy firstActions(&first, &KXColorPicker::colorAction);
    QSignalSpy secondActions(&second, &KXColorPicker::colorAction);
    QTest::mouseClick(&first, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(first.isColorPanelActive());
    EXPECT_EQ(first.currentColor(), QColor(Qt::white)) << "no colour starts the panel at white";
    KXColorPicker::colorPanel()->setCurrentColor(Qt::green);
    EXPECT_EQ(first.currentColor(), QColor(Qt::green));
    // Only the change to green is counted; setting the panel to white at the start sent no action.
    EXPECT_EQ(firstActions.count(), 1);

    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(second.isColorPanelActive());
    EXPECT_FALSE(first.isColorPanelActive());
    KXColorPicker::colorPanel()->setCurrentColor(Qt::yellow);
    EXPECT_EQ(second.currentColor(), QColor(Qt::yellow));
    // Yellow reached the second picker alone: the first keeps green and its count of 1, although
    // both use the same panel.
    EXPECT_EQ(first.currentColor(), QColor(Qt::green));
    EXPECT_EQ(firstActions.count(), 1);
    EXPECT_EQ(secondActions.count(), 1);

    // Another click on the active picker lets go of the panel, so the later change to cyan must
    // leave it at yellow.
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(second.isColorPanelActive());
    KXColorPicker::colorPanel()->setCurrentColor(Qt::cyan);
    EXPECT_EQ(second.currentColor(), QColor(Qt::yellow));
}
