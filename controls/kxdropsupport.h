#pragma once

#include <QDragMoveEvent>

namespace kx {

// Answers a drag over one of the kit's drop targets: copy when accepted, refused otherwise.
inline void answerCopyDrag(QDragMoveEvent& event, bool accepted)
{
    if (accepted) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

} // namespace kx
