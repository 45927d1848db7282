#include "controls/dragoutcome.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>

Qt::DropAction execDrag(QDrag& drag, Qt::DropActions supportedActions, Qt::DropAction defaultAction)
{
    // The platform may delete the drag and its data once the drop is done.
    const QPointer<QMimeData> data = drag.mimeData();
    const Qt::DropAction action = drag.exec(supportedActions, defaultAction);
    if (auto* observer = dynamic_cast<DragOutcomeObserver*>(data.data()))
        observer->dragEnded(action);
    return action;
}
