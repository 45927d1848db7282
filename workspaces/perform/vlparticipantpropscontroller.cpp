/*
 * Builds the popover card of one meeting participant and writes its edits back through the
 * document. showForDocument hands the participant to setParticipant, which fills the card, the
 * state box and the notes; edits return through onStateDidChange and onNotesDidChange, and both
 * end in change. The participant is held weakly, so each handler locks it anew and does nothing
 * once it is gone. Typed notes are flagged in m_notesEdited and must be committed before another
 * participant takes over the card.
 */
#include "workspaces/perform/vlparticipantpropscontroller.h"

#include "controls/plaintext.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingparticipant.h"
#include "model/vlparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::Literals::StringLiterals;

const QString VLParticipantPropsController::doneItemIdentifier =
    u"falkenrod.velmora.participantprops.done"_s;

namespace {

QString participantsText(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

QString performText(const QString& key)
{
    return Strings::text(u"VLPerformViewStrings"_s, key);
}

using plaintext::plainLabel;

} // namespace

VLParticipantPropsController* VLParticipantPropsController::showForDocument(
    VLDocument& document, const std::shared_ptr<VLMeetingParticipant>& participant, QWidget* view,
    unsigned preferredEdge)
{
    return showForRecord(document, participant, &VLParticipantPropsController::setParticipant, view,
                         preferredEdge);
}

VLParticipantPropsController::VLParticipantPropsController()
    : SharedPopoverController(doneItemIdentifier, participantsText(u"Done"_s))
    , m_card(new ParticipantCardView)
    , m_pbState(new QComboBox)
    , m_edtNotes(new MeetingLocationField(true))
{
    auto* fields = new QWidget;
    fields->setFixedWidth(320);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_card, 0, 0, 1, 2);
    int line = 1;

    m_pbState->setObjectName(u"pbState"_s);
    const QString stateKeys[] = {u"ParticipantStatePresence"_s, u"ParticipantStateAbsentExcused"_s,
                                 u"ParticipantStateAbsentUnExcused"_s};
    // Each item carries its tag 0, 1 or 2 as data, and that number is what the participant's state
    // is compared with and set to, so the order of stateKeys is bound to the stored values.
    for (int tag = 0; tag < 3; ++tag)
        m_pbState->addItem(Strings::text(u"LocalizeableStrings"_s, stateKeys[tag]), tag);
    QLabel* stateLabel = plainLabel(u"lblState"_s, performText(u"LabelState"_s));
    stateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pbState->setAccessibleName(stateLabel->text());
    grid->addWidget(stateLabel, line, 0);
    grid->addWidget(m_pbState, line++, 1);
    // The label column gets at least the card's own label width, so both rows below line up with
    // the card's rows.
    stateLabel->setMinimumWidth(m_card->labelWidth());
    QLabel* notesLabel = plainLabel(u"lblNotes"_s, performText(u"LabelNotes"_s));
    notesLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_edtNotes->setObjectName(u"edtNotes"_s);
    m_edtNotes->setAccessibleName(notesLabel->text());
    m_edtNotes->setMinSize({0, 58});
    m_edtNotes->setMaxSize({0, 300});
    grid->addWidget(notesLabel, line, 0, Qt::AlignTop);
    grid->addWidget(m_edtNotes, line, 1);
    grid->setColumnStretch(1, 1);
    setFieldsView(fields,
                  Strings::text(u"VLMeetingParticipantsViewStrings"_s, u"EditParticipant"_s));

    // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so filling
    // the card never writes the state back.
    connect(m_pbState, &QComboBox::activated, this,
            &VLParticipantPropsController::onStateDidChange);
    connect(m_edtNotes, &MeetingLocationField::textEdited, this, [this] { m_notesEdited = true; });
    connect(m_edtNotes, &MeetingLocationField::editingFinished, this,
            &VLParticipantPropsController::onNotesDidChange);
}

VLParticipantPropsController::~VLParticipantPropsController() = default;

QLabel& VLParticipantPropsController::pictureView() const
{
    return m_card->pictureView();
}

QLabel& VLParticipantPropsController::nameLabel() const
{
    return m_card->nameLabel();
}

QLabel& VLParticipantPropsController::addressLabel() const
{
    return m_card->addressLabel();
}

ParticipantContactMenus& VLParticipantPropsController::contactMenus() const
{
    return m_card->contactMenus();
}

void VLParticipantPropsController::setParticipant(
    const std::shared_ptr<VLMeetingParticipant>& participant)
{
    // Notes still being typed belong to the old participant. They are committed while
    // m_participant still points at it; after the assignment below they would land on the new one.
    if (participant != this->participant())
        onNotesDidChange();
    m_participant = participant;
    const auto person = participant ? participant->participant() : nullptr;
    m_card->setParticipant(person);
    if (!person)
        return;
    // findData gives -1 for a state that is none of the three tags, which leaves the box without a
    // choice.
    m_pbState->setCurrentIndex(m_pbState->findData(participant->state()));
    m_edtNotes->setObjectValue(participant->notes());
    // Text put in by code does not count as typing, so the flag goes down after the field is
    // filled.
    m_notesEdited = false;
}

void VLParticipantPropsController::onStateDidChange()
{
    const auto shown = participant();
    const int state = m_pbState->currentData().toInt();
    // activated also fires when the shown state is picked again; stopping here avoids an undo step
    // that changes nothing.
    if (!shown || state == shown->state())
        return;
    change(state, u"state"_s, u"UndoParticipantState"_s);
}

void VLParticipantPropsController::onNotesDidChange()
{
    const auto shown = participant();
    if (!shown || !m_notesEdited)
        return;
    // The flag is cleared before the write, so a second commit without typing in between, such as
    // setParticipant after editingFinished, ends at the check above.
    m_notesEdited = false;
    const QString notes = m_edtNotes->toPlainText();
    // QString's == holds a null and an empty string equal, so isNull is compared too: going from
    // null notes to empty ones still counts as a change.
    if (notes == shown->notes() && notes.isNull() == shown->notes().isNull())
        return;
    change(notes, u"notes"_s, u"UndoParticipantNotes"_s);
}

void VLParticipantPropsController::change(const QVariant& value, const QString& key,
                                          const QString& undoNameKey)
{
    const auto shown = participant();
    // Both edit handlers end here. Without a participant or a document nothing is written and no
    // undo step gets a name.
    if (!shown || !document())
        return;
    document()->changeMeetingParticipantValueForKey(shown, value, key);
    document()->undoManager().setActionName(performText(undoNameKey));
}
