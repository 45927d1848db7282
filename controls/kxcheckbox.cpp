#include "controls/kxcheckbox.h"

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

void VLPopUpButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        setFocusPolicy(isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    QComboBox::changeEvent(event);
}
