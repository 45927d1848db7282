/*
 * Checks when a filter field sends its action. Typing starts a single-shot pause that each further
 * keystroke restarts, and the action goes out when the pause ends; the clear button and Escape
 * send at once and drop the pause. The tests take hold of the field's own timer and set it off
 * through a helper, counting the actions with a signal spy.
 */
#include "controls/rwfilterfield.h"
#include "tests/support/testtimers.h"

#include <QAction>
#include <QKeyEvent>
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
    // Members are built in the order of their declaration, and both this reference and the spy
    // need the field, so it has to stay first.
    QTimer& pause = *field.typingTimer();
    QSignalSpy actions{&field, &RWFilterField::filterAction};
};

// A window that notes the keys that reach it.
class KeyRecordingWindow : public QWidget
{
public:
    QList<int> keys;

protected:
    // Qt offers a key to the parent when the focused child ignores it, so a key is noted here only
    // if the field let it pass.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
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
    // The button goes as soon as the text is empty, but the action still waits for the pause, like
    // any other typed change.
    EXPECT_FALSE(field.isClearButtonVisible());
    EXPECT_EQ(actions.count(), 1);
    ASSERT_TRUE(fireTimer(pause));
    EXPECT_EQ(actions.count(), 2);
}

TEST_F(FilterFieldFixture, ClearAndEscapeEmptyTheFieldAndSendAtOnce)
{
    QTest::keyClicks(&field, u"abc"_s);
    field.clearButtonAction()->trigger();
    // Typing left a pause pending. Clearing takes its place, so one action is sent and not two.
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(pause.isActive()) << "the pending pause was dropped";
    QTest::keyClicks(&field, u"xy"_s);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_FALSE(pause.isActive()) << "the pending pause was dropped";
}

TEST(RWFilterField, EscapeWithNothingToClearGoesOnToTheWindow)
{
    KeyRecordingWindow window;
    auto* field = new RWFilterField(&window);
    QSignalSpy actions(field, &RWFilterField::filterAction);
    window.show();
    field->setFocus();
    QTest::keyClicks(field, u"a"_s);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 1) << "cleared";
    QTest::keyClicks(field, u"b"_s);
    QTest::keyClick(field, Qt::Key_Backspace);
    // The field is already empty, but the pause from the typing is still pending, so Escape has
    // something to end and is used up. With neither text nor pause, the next Escape goes on to the
    // window.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 2) << "the pending pause ends at once";
    EXPECT_TRUE(window.keys.isEmpty());

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(actions.count(), 2);
    EXPECT_EQ(window.keys, QList<int>{Qt::Key_Escape});
}

TEST_F(FilterFieldFixture, BlankValuesHideTheClearButton)
{
    for (const QString& text : {QString(), u""_s, u"  \t\r\n"_s}) {
        // Starts each round with the button shown, so that hiding it is the work of the blank
        // text.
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
    // A line edit shows an added action as a tool button among its children, so the button is
    // found by the action it carries.
    for (auto* button : field.findChildren<QToolButton*>())
        if (button->defaultAction() == field.magnifierAction())
            magnifier = button;
    ASSERT_NE(magnifier, nullptr);
    QTest::mouseClick(magnifier, Qt::LeftButton);
    EXPECT_EQ(actions.count(), 0);
    EXPECT_FALSE(pause.isActive());
    EXPECT_TRUE(field.isMagnifierOn());
}
