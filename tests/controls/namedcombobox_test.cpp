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
