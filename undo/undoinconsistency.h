#pragma once

#include "kit/kxexception.h"

#include <QString>

// The name of what the undo manager, its groups and its recorder raise when they are misused
// (a nested group open at undo, a null task, an undo while undoing). Nothing is repaired
// first; callers check canUndo() and canRedo() and never let it cross an event handler.
inline const QString UndoInconsistencyException = QStringLiteral("InternalInconsistency");

[[noreturn]] inline void raiseUndoInconsistency(const QString& reason)
{
    throw KXException(UndoInconsistencyException, reason);
}
