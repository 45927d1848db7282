/*
 * Reports the column's least width, its scroll bar and the frame as the area's own least width,
 * and has the layouts ask again when that may have changed.
 */
#include "controls/columnscrollarea.h"

#include <QEvent>
#include <QScrollBar>

ColumnScrollArea::ColumnScrollArea(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
}

QSize ColumnScrollArea::minimumSizeHint() const
{
    QSize least = QScrollArea::minimumSizeHint();
    if (const QWidget* column = widget()) {
        // The larger of the two counts: a hint of 200 and a set minimum of 240 give 240.
        const int columnWidth = column->minimumSizeHint().expandedTo(column->minimumSize()).width();
        least.setWidth(columnWidth + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    }
    return least;
}

// The column asking for another size asks the area's owners again.
bool ColumnScrollArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}
