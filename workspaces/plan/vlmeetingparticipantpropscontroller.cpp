/*
 * Connects a participant card in a popover to the document, for the presence state and the meeting
 * notes. loadRecord hands the card the current participant; the card's signals come back to
 * onStateDidChange and onNotesDidChange, which let only real differences through to change. A
 * state is written as soon as it is chosen, while notes are marked on each edit and written when
 * editing finishes.
 */
#include "workspaces/plan/vlmeetingparticipantpropscontroller.h"

#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingparticipant.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/common/meetingparticipantcardview.h"
#include "workspaces/plan/plantablesection.h"
#include "workspaces/plan/vlmeetingparticipantsviewcontroller.h"

#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingParticipantPropsController::doneItemIdentifier =
    u"falkenrod.velmora.meetingparticipant.done"_s;

VLMeetingParticipantPropsController::VLMeetingParticipantPropsController()
    : PlanRowEditorPopover(doneItemIdentifier)
    , m_card(new MeetingParticipantCardView)
{
    setFieldsView(m_card, Strings::text(VLMeetingParticipantsViewController::stringsTable,
                                        u"EditParticipant"_s));
    const std::pair<QPushButton*, QString> tooltips[] = {{&priorButton(), u"ButtonPrevious"_s},
                                                         {&nextButton(), u"ButtonNext"_s},
                                                         {&addButton(), u"ButtonNew"_s},
                                                         {&deleteButton(), u"ButtonDelete"_s}};
    // One string serves as both tooltip and accessible name, so what the pointer shows and what a
    // screen reader speaks stay the same.
    for (const auto& [button, key] : tooltips) {
        const QString tooltip =
            Strings::text(VLMeetingParticipantsViewController::stringsTable, key);
        button->setToolTip(tooltip);
        button->setAccessibleName(tooltip);
    }
    connect(m_card, &MeetingParticipantCardView::stateChosen, this,
            &VLMeetingParticipantPropsController::onStateDidChange);
    // This only records that the notes were touched. Without the mark onNotesDidChange returns, so
    // merely leaving the field stores nothing.
    connect(m_card, &MeetingParticipantCardView::notesEdited, this,
            [this] { noteFieldEdited(NotesField); });
    connect(m_card, &MeetingParticipantCardView::notesEditingFinished, this,
            &VLMeetingParticipantPropsController::onNotesDidChange);
}

VLMeetingParticipantPropsController::~VLMeetingParticipantPropsController() = default;

std::shared_ptr<VLMeetingParticipant> VLMeetingParticipantPropsController::participant() const
{
    // The unchecked cast relies on the record being a VLMeetingParticipant; a null record gives a
    // null pointer.
    return std::static_pointer_cast<VLMeetingParticipant>(record());
}

QWidget* VLMeetingParticipantPropsController::firstField() const
{
    return &m_card->notesField();
}

void VLMeetingParticipantPropsController::loadRecord()
{
    // A null participant is passed on as well, so the card itself has to deal with having no one
    // to show.
    m_card->setParticipant(participant());
}

void VLMeetingParticipantPropsController::onStateDidChange(int state)
{
    const auto item = participant();
    // Choosing the state the participant already has ends here and creates no undo step.
    if (isInInit() || !item || state == item->state())
        return;
    change(state, u"state"_s, u"UndoParticipantState"_s);
}

void VLMeetingParticipantPropsController::onNotesDidChange()
{
    const auto item = participant();
    if (isInInit() || !item || !fieldWasEdited(NotesField))
        return;
    // The mark goes before the texts are compared, so notes typed and then restored to the stored
    // text do not leave it set for the next editingFinished.
    clearFieldEdited(NotesField);
    const QString notes = m_card->notesField().toPlainText();
    if (notes != item->notes())
        change(notes, u"notes"_s, u"UndoParticipantNotes"_s);
}

void VLMeetingParticipantPropsController::change(const QVariant& value, const QString& key,
                                                 const QString& undoNameKey)
{
    const auto item = participant();
    // The controller is needed to reach the document, so without one the new value is dropped.
    if (!item || !controller())
        return;
    VLDocument& document = *controller()->document();
    document.changeMeetingParticipantValueForKey(item, value, key);
    // Undo names come from another strings table than the button texts above, so a new undo key
    // belongs in this one.
    document.undoManager().setActionName(Strings::text(u"VLPerformViewStrings"_s, undoNameKey));
}
