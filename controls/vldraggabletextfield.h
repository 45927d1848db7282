#pragma once

#include "controls/delegatepointer.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>

#include <optional>

class QDropEvent;
class QMimeData;
class VLDraggableComboBox;
class VLDraggableTextField;

// The drop half shared by the drop-target controls: one accepted pasteboard type and a copy
// of the data of the last drop of it.
class DropTargetState
{
public:
    static constexpr int dropNoticeDelay = 100; // ms

    QString acceptedType;
    QByteArray draggedData;

    bool offersAcceptedType(const QMimeData* data) const;
    // Copies the data of the accepted type; false when the drop does not offer it.
    bool takeDrop(const QMimeData* data);
    // Takes the drop and answers it as a copy, or refuses it.
    bool acceptDrop(QDropEvent& event);
};

class VLDraggableTextFieldDelegate
{
public:
    virtual ~VLDraggableTextFieldDelegate() = default;
    virtual std::optional<bool> textFieldAcceptDragOperation(VLDraggableTextField*,
                                                             const QMimeData*);
    // The data was copied when the drop happened.
    virtual void textFieldDidPerformDragOperation(VLDraggableTextField*, const QByteArray& data);
};

class VLDraggableComboBoxDelegate
{
public:
    virtual ~VLDraggableComboBoxDelegate() = default;
    virtual std::optional<bool> comboBoxAcceptDragOperation(VLDraggableComboBox*, const QMimeData*);
    virtual void comboBoxDidPerformDragOperation(VLDraggableComboBox*, const QByteArray& data);
};

// A text field that takes drops of one pasteboard type and tells its delegate 0.1 seconds
// after the drop.
class VLDraggableTextField : public QLineEdit
{
    Q_OBJECT

public:
    explicit VLDraggableTextField(QWidget* parent = nullptr);

    QString acceptedPBoardType() const { return m_drop.acceptedType; }
    void setAcceptedPBoardType(const QString& type);
    QByteArray draggedData() const { return m_drop.draggedData; }
    void setDraggingDelegate(VLDraggableTextFieldDelegate* delegate) { m_delegate = delegate; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(const QMimeData* data);

    DropTargetState m_drop;
    DelegatePointer<VLDraggableTextFieldDelegate> m_delegate;
};

// A combo box that takes drops of one pasteboard type, over its editor too, and tells its
// delegate 0.1 seconds after the drop.
class VLDraggableComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit VLDraggableComboBox(QWidget* parent = nullptr);

    QString acceptedPBoardType() const { return m_drop.acceptedType; }
    void setAcceptedPBoardType(const QString& type);
    QByteArray draggedData() const { return m_drop.draggedData; }
    void setDraggingDelegate(VLDraggableComboBoxDelegate* delegate) { m_delegate = delegate; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool acceptsDrag(const QMimeData* data);

    DropTargetState m_drop;
    DelegatePointer<VLDraggableComboBoxDelegate> m_delegate;
};

namespace kx {

// Whether the combo box's list is open, and opening or closing it.
bool isExpanded(const QComboBox& comboBox);
void setExpanded(QComboBox& comboBox, bool expanded);

} // namespace kx
