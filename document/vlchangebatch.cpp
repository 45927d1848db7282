#include "document/vlchangebatch.h"

#include "undo/dvundogroup.h"
#include "undo/dvundomanager.h"
#include "document/vldocument.h"
#include "kit/kxexception.h"

VLChangeBatch::VLChangeBatch(VLDocument& document, QString actionName,
                             Notifications notifications)
    : m_document(document)
    , m_actionName(std::move(actionName))
    , m_wasDisablingNotify(document.disableNotify())
{
    if (notifications == Notifications::Off)
        m_document.setDisableNotify(true);
    m_document.undoManager().beginUndoGrouping();
    m_document.beginChangeBatch();
}

VLChangeBatch::~VLChangeBatch()
{
    m_document.setDisableNotify(m_wasDisablingNotify);
    // What waited for the batch's end is done inside its undo group.
    m_document.endChangeBatch();
    DVUndoManager& undoManager = m_document.undoManager();
    // An empty group is dropped when it closes; naming it then would rename the step before.
    const bool holdsWork = undoManager.currentGroup() && undoManager.currentGroup()->hasTask();
    try {
        undoManager.endUndoGrouping();
        if (holdsWork)
            undoManager.setActionName(m_actionName);
    } catch (const KXException& exception) {
        // A destructor may run while another exception unwinds; it must not throw.
        qWarning("Closing an undo batch failed: %s", exception.what());
    }
}
