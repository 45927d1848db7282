#include "controls/keyboardconventions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A window whose Undo and Redo items stand for the document's, with the keys' conventions in
// force.
class KeyboardConventionsTest : public ::testing::Test
{
protected:
    KeyboardConventionsTest()
    {
        auto* column = new QVBoxLayout(&m_window);
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_push, m_tool, m_check, m_line, m_text})
            column->addWidget(widget);
        m_tool->setFocusPolicy(Qt::TabFocus);
        // As the Edit menu has them.
        m_undo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Z));
        m_redo->setShortcut(QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z));
        m_window.addAction(m_undo);
        m_window.addAction(m_redo);
        m_window.show();
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    static void press(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        widget.setFocus(Qt::TabFocusReason);
        QTest::keyClick(&widget, key, modifiers);
    }

    KeyboardConventions m_conventions{*qApp};
    QWidget m_window;
    QPushButton* m_push = new QPushButton(u"Push"_s);
    QToolButton* m_tool = new QToolButton;
    QCheckBox* m_check = new QCheckBox(u"Check"_s);
    QLineEdit* m_line = new QLineEdit;
    QPlainTextEdit* m_text = new QPlainTextEdit;
    QAction* m_undo = new QAction(u"Undo"_s, &m_window);
    QAction* m_redo = new QAction(u"Redo"_s, &m_window);
};

} // namespace

TEST_F(KeyboardConventionsTest, ReturnAndEnterPressTheFocusedButtonButNoCheckBox)
{
    QSignalSpy pushed(m_push, &QAbstractButton::clicked);
    QSignalSpy tooled(m_tool, &QAbstractButton::clicked);
    press(*m_push, Qt::Key_Return);
    press(*m_tool, Qt::Key_Enter, Qt::KeypadModifier);
    press(*m_push, Qt::Key_Return, Qt::ShiftModifier);
    press(*m_check, Qt::Key_Return);
    EXPECT_EQ(pushed.count(), 1);
    EXPECT_EQ(tooled.count(), 1);
    EXPECT_FALSE(m_check->isChecked());
}

// A held key repeats as pairs of release and press marked as repeats, between the first press
// and the last release.
TEST_F(KeyboardConventionsTest, AHeldReturnPressesTheButtonOnce)
{
    // A default push button takes Return itself, so the repeats must not reach it either.
    m_push->setAutoDefault(true);
    struct Case
    {
        QAbstractButton* button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& held : {Case{m_push, Qt::Key_Return, Qt::NoModifier},
                             Case{m_tool, Qt::Key_Enter, Qt::KeypadModifier}}) {
        SCOPED_TRACE(held.button->metaObject()->className());
        QSignalSpy clicked(held.button, &QAbstractButton::clicked);
        held.button->setFocus(Qt::TabFocusReason);
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent key(type, held.key, held.modifiers, u"\r"_s, repeat);
            QApplication::sendEvent(held.button, &key);
        };
        send(QEvent::KeyPress, false);
        for (int repeat = 0; repeat < 5; ++repeat) {
            send(QEvent::KeyRelease, true);
            send(QEvent::KeyPress, true);
        }
        send(QEvent::KeyRelease, false);
        EXPECT_EQ(clicked.count(), 1);
    }
}

// Each text field keeps the keys while it has typing of its own to undo or redo, and passes
// them to the window's items otherwise.
TEST_F(KeyboardConventionsTest, UndoKeysGoToTheWindowFromAFieldWithNothingToUndo)
{
    QSignalSpy undone(m_undo, &QAction::triggered);
    QSignalSpy redone(m_redo, &QAction::triggered);
    for (QWidget* field : std::initializer_list<QWidget*>{m_line, m_text}) {
        SCOPED_TRACE(field->metaObject()->className());
        undone.clear();
        redone.clear();
        press(*field, Qt::Key_Z, Qt::ControlModifier);
        press(*field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(undone.count(), 1);
        EXPECT_EQ(redone.count(), 1);

        QTest::keyClicks(field, u"typed"_s);
        press(*field, Qt::Key_Z, Qt::ControlModifier);
        press(*field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(undone.count(), 1) << "the field undid its typing";
        EXPECT_EQ(redone.count(), 1) << "and redid it";
    }
    EXPECT_EQ(m_line->text(), u"typed"_s);
    EXPECT_EQ(m_text->toPlainText(), u"typed"_s);
}
