#include "controls/keyboardconventions.h"

#include "controls/textfields.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

bool isReturn(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Push and tool buttons; check boxes and radio buttons leave Return to their window.
QAbstractButton* pressableButton(QObject* object)
{
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button || qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        return nullptr;
    return button->isEnabled() && button->isVisible() ? button : nullptr;
}

// The text field has nothing of its own for the Undo or Redo key.
bool leavesUndoKeyToWindow(QObject* watched, const QKeyEvent& key)
{
    using textfields::UndoDirection;
    const bool undo = key.matches(QKeySequence::Undo);
    if (!undo && !key.matches(QKeySequence::Redo))
        return false;
    auto* field = qobject_cast<QWidget*>(watched);
    return textfields::isTextField(field) &&
           !textfields::canUndo(field, undo ? UndoDirection::Undo : UndoDirection::Redo);
}

} // namespace

KeyboardConventions::KeyboardConventions(QCoreApplication& application)
{
    application.installEventFilter(this);
}

bool KeyboardConventions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* button = pressableButton(watched);
            button && isReturn(*static_cast<QKeyEvent*>(event)) && button->hasFocus()) {
            // A held key clicks once, as Space does; its repeats reach no button.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                button->click();
            return true;
        }
        break;
    case QEvent::ShortcutOverride:
        // Left unaccepted, the key goes on to the shortcuts, the Edit menu's among them.
        if (leavesUndoKeyToWindow(watched, *static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
