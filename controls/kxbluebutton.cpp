/*
 * Paints a push button in the highlight colours while its window is active, and enables it again
 * when it is disabled.
 */
#include "controls/kxbluebutton.h"

#include <QApplication>
#include <QStyleOptionButton>
#include <QStylePainter>

KXBlueButton::KXBlueButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{}

bool KXBlueButton::isHighlighted() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive && isActiveWindow();
}

void KXBlueButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    if (isHighlighted()) {
        option.features |= QStyleOptionButton::DefaultButton;
        // Only this paint's copy of the palette changes, so the next paint in an inactive window
        // shows the ordinary colours.
        option.palette.setColor(QPalette::Button, option.palette.color(QPalette::Highlight));
        option.palette.setColor(QPalette::ButtonText,
                                option.palette.color(QPalette::HighlightedText));
    }
    painter.drawControl(QStyle::CE_PushButton, option);
}

void KXBlueButton::changeEvent(QEvent* event)
{
    // Re-enabling sends a nested EnabledChange, which finds the button enabled and stops there.
    // Activation changes need a repaint because isHighlighted depends on them.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        setEnabled(true);
    else if (event->type() == QEvent::ActivationChange)
        update();
    QPushButton::changeEvent(event);
}
