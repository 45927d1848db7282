/*
 * Lets a line edit and a combo box take drops of one MIME type and report them to a delegate
 * shortly afterwards. Both controls follow the same path: the drag events ask acceptsDrag(), which
 * checks the type and then the delegate, and dropEvent() copies the data through DropTargetState
 * and starts a timer for the notice. Nothing is accepted until setAcceptedPBoardType() has been
 * given a non-empty type. Two helpers at the end read and set whether a combo box's list is open.
 */
#include "controls/vldraggabletextfield.h"

#include "controls/kxdropsupport.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

bool DropTargetState::offersAcceptedType(const QMimeData* data) const
{
    return !acceptedType.isEmpty() && data && data->hasFormat(acceptedType);
}

// A refused drop leaves draggedData as it was, so it keeps the bytes of the last drop that
// matched.
bool DropTargetState::takeDrop(const QMimeData* data)
{
    if (!offersAcceptedType(data))
        return false;
    draggedData = data->data(acceptedType);
    return true;
}

bool DropTargetState::acceptDrop(QDropEvent& event)
{
    if (!takeDrop(event.mimeData())) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

// No answer counts as consent: acceptsDrag() turns nullopt into true, so a delegate needs to
// override this only to refuse a drag.
std::optional<bool>
VLDraggableTextFieldDelegate::textFieldAcceptDragOperation(VLDraggableTextField*, const QMimeData*)
{
    return std::nullopt;
}

void VLDraggableTextFieldDelegate::textFieldDidPerformDragOperation(VLDraggableTextField*,
                                                                    const QByteArray&)
{}

std::optional<bool> VLDraggableComboBoxDelegate::comboBoxAcceptDragOperation(VLDraggableComboBox*,
                                                                             const QMimeData*)
{
    return std::nullopt;
}

void VLDraggableComboBoxDelegate::comboBoxDidPerformDragOperation(VLDraggableComboBox*,
                                                                  const QByteArray&)
{}

VLDraggableTextField::VLDraggableTextField(QWidget* parent)
    : QLineEdit(parent)
{}

// An empty type switches drops off altogether, including the plain text a QLineEdit takes by
// default.
void VLDraggableTextField::setAcceptedPBoardType(const QString& type)
{
    m_drop.acceptedType = type;
    setAcceptDrops(!type.isEmpty());
}

bool VLDraggableTextField::acceptsDrag(const QMimeData* data)
{
    if (!m_drop.offersAcceptedType(data))
        return false;
    return !m_delegate || m_delegate->textFieldAcceptDragOperation(this, data).value_or(true);
}

void VLDraggableTextField::dragEnterEvent(QDragEnterEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void VLDraggableTextField::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void VLDraggableTextField::dropEvent(QDropEvent* event)
{
    if (!m_drop.acceptDrop(*event))
        return;
    // The lambda holds its own copy, so a second drop within the 100 ms cannot change what the
    // first one reports. With this as context the notice lapses if the field is destroyed first,
    // and the delegate is read when the timer fires.
    QTimer::singleShot(DropTargetState::dropNoticeDelay, this, [this, data = m_drop.draggedData] {
        if (m_delegate)
            m_delegate->textFieldDidPerformDragOperation(this, data);
    });
}

VLDraggableComboBox::VLDraggableComboBox(QWidget* parent)
    : QComboBox(parent)
{}

// This reaches just the editor that exists at the time of the call, so make the box editable
// before setting the type.
void VLDraggableComboBox::setAcceptedPBoardType(const QString& type)
{
    m_drop.acceptedType = type;
    setAcceptDrops(!type.isEmpty());
    // The editor of an editable box would take a drop that also carries text.
    if (QLineEdit* editor = lineEdit())
        editor->setAcceptDrops(type.isEmpty());
}

bool VLDraggableComboBox::acceptsDrag(const QMimeData* data)
{
    if (!m_drop.offersAcceptedType(data))
        return false;
    return !m_delegate || m_delegate->comboBoxAcceptDragOperation(this, data).value_or(true);
}

void VLDraggableComboBox::dragEnterEvent(QDragEnterEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void VLDraggableComboBox::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, acceptsDrag(event->mimeData()));
}

void VLDraggableComboBox::dropEvent(QDropEvent* event)
{
    if (!m_drop.acceptDrop(*event))
        return;
    QTimer::singleShot(DropTargetState::dropNoticeDelay, this, [this, data = m_drop.draggedData] {
        if (m_delegate)
            m_delegate->comboBoxDidPerformDragOperation(this, data);
    });
}

namespace kx {

bool isExpanded(const QComboBox& comboBox)
{
    return comboBox.view() && comboBox.view()->isVisible();
}

void setExpanded(QComboBox& comboBox, bool expanded)
{
    if (expanded == isExpanded(comboBox))
        return;
    if (expanded)
        comboBox.showPopup();
    else
        comboBox.hidePopup();
}

} // namespace kx
