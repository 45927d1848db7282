#pragma once

#include "controls/vldraggabletextfield.h"

#include <QWidget>

#include <memory>

class VLDocument;
class VLParticipant;

// The project author mark of the participants page: a label and a field showing the author's
// name and company. Dropping dragged participants on the field makes the first of them the
// author, one undo step; a drag without a participant is refused.
class ParticipantAuthorField : public QWidget, private VLDraggableTextFieldDelegate
{
    Q_OBJECT

public:
    explicit ParticipantAuthorField(VLDocument& document, QWidget* parent = nullptr);
    ~ParticipantAuthorField() override;

    // Shows the project's author again.
    void reload();
    void setAuthor(const std::shared_ptr<VLParticipant>& participant);
    // The first participant among the document's dragged items; null when there is none.
    std::shared_ptr<VLParticipant> firstDraggedParticipant() const;

    VLDraggableTextField& textField() const { return *m_edtAuthor; }

private:
    std::optional<bool> textFieldAcceptDragOperation(VLDraggableTextField* field,
                                                     const QMimeData* data) override;
    void textFieldDidPerformDragOperation(VLDraggableTextField* field,
                                          const QByteArray& data) override;

    VLDocument& m_document;
    VLDraggableTextField* m_edtAuthor;
};
