#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QPoint>
#include <QString>
#include <QToolTip>
#include <QWidget>

// Rests the pointer on the point of the widget, as a person does, and answers the tooltip that
// shows; empty when none shows.
inline QString toolTipAt(QWidget& widget, const QPoint& at)
{
    // A tip that stays as it is when the hover shows none.
    static const QString noTip = QStringLiteral("-");
    QToolTip::showText(widget.mapToGlobal(at), noTip, &widget);
    QHelpEvent help(QEvent::ToolTip, at, widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &help);
    const QString shown = QToolTip::text();
    QToolTip::hideText();
    return shown == noTip ? QString() : shown;
}
