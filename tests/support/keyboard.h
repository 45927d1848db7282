#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

// Types as the user does, with key events into the focused field (else the active window).

inline QWidget* keyboardReceiver()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : QApplication::activeWindow();
}

inline void typeIntoFocusedField(const QString& text)
{
    QTest::keyClicks(keyboardReceiver(), text);
}

inline void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyboardReceiver(), key, modifiers);
}
