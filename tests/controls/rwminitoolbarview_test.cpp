/*
 * Puts a small toolbar above a text field in a window and checks where its items land, what
 * happens when the bar gets too narrow, how typing affects the buttons, and when a press opens a
 * menu. The fixture adds the items in a fixed order, which lookups by index rely on, and leaves
 * the window hidden. Tests that need the keyboard or the final positions call showWindow() first,
 * since positions change when the window appears.
 */
#include "controls/rwminitoolbarbutton.h"
#include "controls/rwminitoolbarview.h"
#include "tests/support/testtimers.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A window with a mini toolbar of two buttons, a separator and a third button, above a field.
class MiniToolbarFixture : public ::testing::Test
{
protected:
    MiniToolbarFixture()
    {
        auto* column = new QVBoxLayout(&m_window);
        column->setContentsMargins(0, 0, 0, 0);
        m_bar = new RWMiniToolbarView;
        column->addWidget(m_bar);
        m_field = new QLineEdit;
        column->addWidget(m_field);
        m_first = m_bar->addButtonWithImageToolTipMenu({}, u"Add"_s);
        m_second = m_bar->addButtonWithImageToolTipMenu({}, u"Remove"_s);
        m_bar->addTBSeparator();
        m_third = m_bar->addButtonWithImageToolTipMenu({}, u"More"_s, &m_menu);
        m_menu.addAction(u"Item"_s);
        m_window.resize(300, 80);
    }

    void showWindow()
    {
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    QWidget m_window;
    QMenu m_menu;
    RWMiniToolbarView* m_bar = nullptr;
    QLineEdit* m_field = nullptr;
    RWMiniToolbarButton* m_first = nullptr;
    RWMiniToolbarButton* m_second = nullptr;
    RWMiniToolbarButton* m_third = nullptr;
};

} // namespace

TEST_F(MiniToolbarFixture, PlacesItemsLeftToRight)
{
    EXPECT_EQ(m_first->geometry(), QRect(2, 5, 28, 22)); // 3 pt above the bar's bottom
    QWidget* separator = m_bar->items().at(2);
    EXPECT_EQ(separator->geometry(), QRect(60, 9, 4, 13));
    showWindow();
    // Once shown, the items touch: 2 + 28 + 28 = 58 for the separator, then 58 + 4 = 62 for the
    // third button.
    EXPECT_EQ(separator->geometry(), QRect(58, 9, 4, 13));
    EXPECT_EQ(m_third->geometry(), QRect(62, 5, 28, 22));
}

TEST_F(MiniToolbarFixture, TakesOutWhatDoesNotFitAndBringsItBack)
{
    showWindow();
    // At width 50 the first button, ending at 30, still fits, but the second would end at 58. From
    // there on the items lose their parent, yet they stay in items().
    m_bar->resize(50, RWMiniToolbarView::toolbarHeight);
    EXPECT_EQ(m_first->parentWidget(), m_bar);
    for (QWidget* item : m_bar->items().mid(1))
        EXPECT_EQ(item->parentWidget(), nullptr);
    m_bar->resize(300, RWMiniToolbarView::toolbarHeight);
    for (QWidget* item : m_bar->items()) {
        EXPECT_EQ(item->parentWidget(), m_bar);
        EXPECT_TRUE(item->isVisible());
    }
    EXPECT_EQ(m_third->x(), 62);
}

TEST_F(MiniToolbarFixture, EditingDisablesTheButtonsOnlyInItsOwnWindow)
{
    // Disabled by hand before any typing, so the end of the editing must bring back this state and
    // not simply enable all the buttons.
    m_second->setEnabled(false);
    showWindow();
    m_field->setFocus();
    QTest::keyClick(m_field, Qt::Key_A);
    EXPECT_FALSE(m_first->isEnabled());
    EXPECT_FALSE(m_third->isEnabled());
    m_field->clearFocus();
    EXPECT_TRUE(m_first->isEnabled());
    EXPECT_FALSE(m_second->isEnabled());
    EXPECT_TRUE(m_third->isEnabled());

    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    QTest::keyClick(&other, Qt::Key_A);
    EXPECT_TRUE(m_first->isEnabled());
}

TEST_F(MiniToolbarFixture, HoldingOpensTheMenuInsteadOfTheAction)
{
    showWindow();
    QSignalSpy clicks(m_third, &QAbstractButton::clicked);
    QTest::mouseClick(m_third, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(m_menu.isVisible());

    QTest::mousePress(m_third, Qt::LeftButton, {}, QPoint(5, 5));
    QTimer& hold = *m_third->menuTimer();
    EXPECT_TRUE(hold.isSingleShot());
    EXPECT_EQ(hold.interval(), 600);
    EXPECT_FALSE(m_menu.isVisible());
    ASSERT_TRUE(fireTimer(hold));
    ASSERT_TRUE(m_menu.isVisible());
    EXPECT_EQ(m_menu.pos(), m_third->mapToGlobal(m_third->menuPosition()));
    // The release after the menu has opened must not count as a click, so the count stays at the
    // one from the short click.
    QTest::mouseRelease(m_third, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks.count(), 1);
    m_menu.close();
}

TEST_F(MiniToolbarFixture, MenuWithoutActionOpensAtOnce)
{
    // Nothing is connected to this button's clicked signal, while the spy in the hold test is
    // connected to its button's. Here the menu is open right after the press, with no timer fired.
    QMenu menu;
    menu.addAction(u"Item"_s);
    RWMiniToolbarButton* button = m_bar->addButtonWithImageToolTipMenu({}, u"Menu"_s, &menu);
    showWindow();
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, 26)));
    menu.close();
}
