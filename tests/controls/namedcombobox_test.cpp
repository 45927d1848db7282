#include "controls/namedcombobox.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Qt on Linux read a combo box by its value alone: a box without a label beside it had no name.
TEST(NamedComboBoxTest, ReadsItsNameThenItsValueAndOpensItsListByItsAction)
{
    NamedComboBox box(u"Field"_s);
    box.addItems({u"Title"_s, u"Notes"_s});
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    ASSERT_TRUE(accessible && accessible->actionInterface());
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Name), u"Field"_s);
    EXPECT_EQ(accessible->text(QAccessible::Value), u"Title"_s);
    box.setCurrentIndex(1);
    EXPECT_EQ(accessible->text(QAccessible::Value), u"Notes"_s);

    // Its list is its child, shown and hidden by the show-menu action.
    ASSERT_EQ(accessible->childCount(), 1);
    EXPECT_EQ(accessible->child(0)->object(), box.view());
    EXPECT_EQ(accessible->indexOfChild(accessible->child(0)), 0);
    EXPECT_TRUE(accessible->state().expandable);
    EXPECT_FALSE(accessible->state().expanded);
    QAccessibleActionInterface& actions = *accessible->actionInterface();
    ASSERT_TRUE(actions.actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions.doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(box.view()->isVisible());
    EXPECT_TRUE(accessible->state().expanded);
    actions.doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_FALSE(box.view()->isVisible());

    // Without a name it reads as Qt reads any box: by its value.
    NamedComboBox unnamed({});
    unnamed.addItem(u"contains"_s);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&unnamed)->text(QAccessible::Name),
              u"contains"_s);
}

// A filter condition of long choices needed more room than its row had, and its row scrolled
// sideways: short of room the box is narrower, its value ending in "…", and whole again with
// the room it asks for.
TEST(NamedComboBoxTest, ShortOfRoomItCutsItsValueWithAnEllipsis)
{
    NamedComboBox box(u"Comparison"_s);
    box.addItems({u"is before"_s, u"is on or before"_s});
    box.setCurrentIndex(1);
    ASSERT_LT(box.minimumSizeHint().width(), box.sizeHint().width());
    box.resize(box.sizeHint());
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    EXPECT_EQ(box.shownText(), u"is on or before"_s);
    box.resize(box.minimumSizeHint().width() + 10, box.height());
    EXPECT_TRUE(box.shownText().endsWith(u'…')) << qPrintable(box.shownText());
    EXPECT_TRUE(box.shownText().startsWith(u"is"_s)) << qPrintable(box.shownText());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&box)->text(QAccessible::Value),
              u"is on or before"_s)
        << "screen readers read the whole value";
}
