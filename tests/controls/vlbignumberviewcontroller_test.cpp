#include "controls/vlbignumberviewcontroller.h"
#include "controls/vlbignumberwindow.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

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
