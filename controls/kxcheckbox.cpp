#include "controls/kxcheckbox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Asks for the focus first; the press counts only when the control could take it.
bool takeFocusForPress(QWidget& control)
{
    if (!(control.focusPolicy() & Qt::ClickFocus))
        return false;
    control.setFocus(Qt::MouseFocusReason);
    return control.window()->focusWidget() == &control;
}

// The keys with which a closed combo box steps to another item at once.
bool stepsToAnotherItem(const QKeyEvent& key)
{
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    case Qt::Key_Space:
        return false;
    default:
        // A letter goes to the item whose title starts so.
        return !key.text().isEmpty() && key.text().front().isPrint();
    }
}

} // namespace

void KXCheckBox::mousePressEvent(QMouseEvent* event)
{
    if (takeFocusForPress(*this))
        QCheckBox::mousePressEvent(event);
}

VLPopUpButton::VLPopUpButton(QWidget* parent)
    : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void VLPopUpButton::mousePressEvent(QMouseEvent* event)
{
    if (takeFocusForPress(*this))
        QComboBox::mousePressEvent(event);
}

void VLPopUpButton::keyPressEvent(QKeyEvent* event)
{
    if (stepsToAnotherItem(*event)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void VLPopUpButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    QComboBox::changeEvent(event);
}
