#pragma once

#include <Qt>

class QDrag;

// Drag data that learns how its drag ended, from the drags run through execDrag().
class DragOutcomeObserver
{
public:
    // Qt::IgnoreAction when the drag ended without a drop that a target took.
    virtual void dragEnded(Qt::DropAction action) = 0;

protected:
    ~DragOutcomeObserver() = default;
};

// Runs the drag (QDrag::exec) and then tells its data how it ended, when the data observes it
// and is still there.
Qt::DropAction execDrag(QDrag& drag, Qt::DropActions supportedActions,
                        Qt::DropAction defaultAction = Qt::IgnoreAction);
