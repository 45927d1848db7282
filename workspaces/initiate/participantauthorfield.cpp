/*
 * Shows the project's author in a read-only field and turns a drop on that field into a change of
 * the author. During a drag the field asks this class as its delegate, which looks for a
 * participant among the document's dragged items and not in the MIME data. A drop stores the first
 * one found through the document, under an undo name. The text is set only in reload(), so a
 * change of the author shows once that is called.
 */
#include "workspaces/initiate/participantauthorfield.h"

#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

namespace {

QString text(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

} // namespace

ParticipantAuthorField::ParticipantAuthorField(VLDocument& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_edtAuthor(new VLDraggableTextField)
{
    auto* label = new QLabel(text(u"Author"_s));
    m_edtAuthor->setObjectName(u"edtAuthor"_s);
    m_edtAuthor->setReadOnly(true);
    m_edtAuthor->setPlaceholderText(text(u"UnassignedAuthorPlaceholder"_s));
    m_edtAuthor->setAccessibleName(label->text());
    m_edtAuthor->setAcceptedPBoardType(VLParticipant::pasteboardType);
    m_edtAuthor->setDraggingDelegate(this);
    label->setBuddy(m_edtAuthor);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(label);
    line->addWidget(m_edtAuthor, 1);
    reload();
}

ParticipantAuthorField::~ParticipantAuthorField() = default;

void ParticipantAuthorField::reload()
{
    const std::shared_ptr<VLParticipant> author = m_document.project()->author();
    m_edtAuthor->setText(author ? author->displayNameWithCompany() : QString());
}

void ParticipantAuthorField::setAuthor(const std::shared_ptr<VLParticipant>& participant)
{
    if (!participant)
        return;
    // The change goes to the document first and its undo name follows. The field's text is not
    // touched here.
    m_document.changeProjectValueForKey(QVariant::fromValue(participant), u"author"_s);
    m_document.undoManager().setActionName(text(u"UndoProjectAuthor"_s));
}

// The dragged items may hold groups or other records as well.
std::shared_ptr<VLParticipant> ParticipantAuthorField::firstDraggedParticipant() const
{
    // The order of the items decides: with a group, then Ann, then Bob, the group fails the cast
    // and Ann is returned.
    for (const auto& item : m_document.currentDraggedItems()) {
        if (auto participant = std::dynamic_pointer_cast<VLParticipant>(item))
            return participant;
    }
    return nullptr;
}

std::optional<bool> ParticipantAuthorField::textFieldAcceptDragOperation(VLDraggableTextField*,
                                                                         const QMimeData*)
{
    return firstDraggedParticipant() != nullptr;
}

void ParticipantAuthorField::textFieldDidPerformDragOperation(VLDraggableTextField*,
                                                              const QByteArray&)
{
    // The dragged items are searched again at the drop; if none is a participant, setAuthor gets
    // null and leaves the author as it is.
    setAuthor(firstDraggedParticipant());
}
