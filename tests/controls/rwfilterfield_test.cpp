#include "controls/rwfilterfield.h"
#include "tests/support/testtimers.h"

#include <QAction>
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
        field.show();
        field.setFocus();
    }
    RWFilterField field;
    QTimer& pause = *field.typingTimer();
    QSignalSpy actions{&field, &RWFilterField::filterAction};
};

} // namespace

TEST_F(FilterFieldFixture, QuickTypingSendsOnceAfterThePause)
{
    EXPECT_EQ(field.placeholderText(), u"Filter"_s);
    EXPECT_FALSE(pause.isActive());
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_TRUE(pause.isActive());
    EXPECT_TRUE(pause.isSingleShot());
    EXPECT_EQ(pause.interval(), 800);
    EXPECT_TRUE(startsTimerAfresh(pause, [&] { QTest::keyClick(&field, Qt::Key_B); }))
        << "each keystroke restarts the wait";
    EXPECT_TRUE(startsTimerAfresh(pause, [&] { QTest::keyClick(&field, Qt::Key_C); }));
    EXPECT_EQ(actions.count(), 0);
    ASSERT_TRUE(fireTimer(pause));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_FALSE(pause.isActive());
    EXPECT_TRUE(field.isClearButtonVisible());
    EXPECT_TRUE(field.isMagnifierOn());
}

TEST_F(FilterFieldFixture, DeletingTheLastCharacterHidesClearAndStillSends)
{
    QTest::keyClick(&field, Qt::Key_A);
    ASSERT_TRUE(fireTimer(pause));
    EXPECT_EQ(actions.count(), 1);
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_FALSE(field.isClearButtonVisible());
    EXPECT_EQ(actions.count(), 1);
    ASSERT_TRUE(fireTimer(pause));
    EXPECT_EQ(actions.count(), 2);
}

TEST_F(FilterFieldFixture, ClearAndEscapeEmptyTheFieldAndSendAtOnce)
{
    QTest::keyClicks(&field, u"abc"_s);
    field.clearButtonAction()->trigger();
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(pause.isActive()) << "the pending pause was dropped";
    QTest::keyClicks(&field, u"xy"_s);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(pause.isActive()) << "the pending pause was dropped";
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
    EXPECT_EQ(actions.count(), 0);
    EXPECT_FALSE(pause.isActive());
    EXPECT_TRUE(field.isMagnifierOn());
}
