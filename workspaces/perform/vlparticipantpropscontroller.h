#pragma once

#include "workspaces/common/participantcardview.h"
#include "workspaces/perform/sharedpopovercontroller.h"

#include <memory>

class MeetingLocationField;
class ParticipantContactMenus;
class QComboBox;
class QLabel;
class VLMeetingParticipant;

// The shared card of one participant of a meeting: picture (or initials), name, company,
// phone, e-mail and address with their contact menus, and the participant's presence and
// notes in the meeting, each change one undo step.
class VLParticipantPropsController : public SharedPopoverController
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    // The address row is never lower than one line of this height.
    static constexpr int minimumAddressHeight = ParticipantCardView::minimumAddressHeight;

    // Shows the shared card, made when none shows, for the participant beside the view.
    static VLParticipantPropsController*
    showForDocument(VLDocument& document, const std::shared_ptr<VLMeetingParticipant>& participant,
                    QWidget* view, unsigned preferredEdge);

    VLParticipantPropsController();
    ~VLParticipantPropsController() override;

    std::shared_ptr<VLMeetingParticipant> participant() const { return m_participant.lock(); }
    // Fills the card from the meeting participant and the person behind it.
    void setParticipant(const std::shared_ptr<VLMeetingParticipant>& participant);

    QLabel& pictureView() const;
    QLabel& nameLabel() const;
    QLabel& addressLabel() const;
    QComboBox& stateButton() const { return *m_pbState; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }
    ParticipantContactMenus& contactMenus() const;

    void onStateDidChange();
    // The notes field's commit.
    void onNotesDidChange();

private:
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    std::weak_ptr<VLMeetingParticipant> m_participant;
    ParticipantCardView* m_card;
    QComboBox* m_pbState;
    MeetingLocationField* m_edtNotes;
    bool m_notesEdited = false;
};
