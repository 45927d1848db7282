#include "controls/rwfilterfield.h"

#include <QAction>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct FilterFieldFixture : ::testing::Test
{
    FilterFieldFixture()
    {
        field.setTypingDelay(150);
        field.show();
        field.setFocus();
    }
    RWFilterField field;
    QSignalSpy actions{&field, &RWFilterField::filterAction};
};

} // namespace

TEST_F(FilterFieldFixture, QuickTypingSendsOnceAfterThePause)
{
    EXPECT_EQ(field.placeholderText(), u"Filter"_s);
    QTest::keyClick(&field, Qt::Key_A);
    QTest::qWait(100);
    QTest::keyClick(&field, Qt::Key_B);
    QTest::qWait(100);
    QTest::keyClick(&field, Qt::Key_C);
    QTest::qWait(100);
    EXPECT_EQ(actions.count(), 0) << "each keystroke restarts the wait";
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.count() == 1; }, 1000));
    QTest::qWait(200);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(field.isClearButtonVisible());
    EXPECT_TRUE(field.isMagnifierOn());
}

TEST_F(FilterFieldFixture, DeletingTheLastCharacterHidesClearAndStillSends)
{
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.count() == 1; }, 1000));
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_FALSE(field.isClearButtonVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return actions.count() == 2; }, 1000));
}

TEST_F(FilterFieldFixture, ClearAndEscapeEmptyTheFieldAndSendAtOnce)
{
    QTest::keyClicks(&field, u"abc"_s);
    field.clearButtonAction()->trigger();
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(field.text().isEmpty());
    QTest::keyClicks(&field, u"xy"_s);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_TRUE(field.text().isEmpty());
    QTest::qWait(300);
    EXPECT_EQ(actions.count(), 2) << "the pending pause was dropped";
}

TEST_F(FilterFieldFixture, BlankValuesHideTheClearButton)
{
    for (const QString& text : {QString(), u""_s, u"  \t\r\n"_s}) {
        field.setObjectValue(u"meeting"_s);
        EXPECT_TRUE(field.isClearButtonVisible());
        field.setObjectValue(text);
        EXPECT_FALSE(field.isClearButtonVisible());
        EXPECT_FALSE(field.isMagnifierOn());
    }
}

TEST_F(FilterFieldFixture, PressOnTheMagnifierSendsNothing)
{
    field.setObjectValue(u"x"_s);
    QToolButton* magnifier = nullptr;
    for (auto* button : field.findChildren<QToolButton*>())
        if (button->defaultAction() == field.magnifierAction())
            magnifier = button;
    ASSERT_NE(magnifier, nullptr);
    QTest::mouseClick(magnifier, Qt::LeftButton);
    QTest::qWait(300);
    EXPECT_EQ(actions.count(), 0);
    EXPECT_TRUE(field.isMagnifierOn());
}
