#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// Pressed at start, moved by the offset in two steps (the first within the drag distance),
// then let go: as a person drags what lies under start.
inline void dragWithMouse(QWidget& widget, const QPoint& start, const QPoint& offset)
{
    QTest::mousePress(&widget, Qt::LeftButton, {}, start);
    for (const QPoint& point : {start + offset / 20, start + offset}) {
        QMouseEvent move(QEvent::MouseMove, point, widget.mapToGlobal(point), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
    }
    QTest::mouseRelease(&widget, Qt::LeftButton, {}, start + offset);
}
