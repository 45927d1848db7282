#pragma once

#include "workspaces/plan/planroweditorpopover.h"

#include <memory>

class MeetingParticipantCardView;
class VLMeetingParticipant;

// The card of one meeting participant, beside its row of the participants section: the
// person's picture and contact details with their menus, the presence and the meeting notes.
// Add opens the participants picker; Delete removes the participant from the meeting.
class VLMeetingParticipantPropsController : public PlanRowEditorPopover
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    enum Field { NotesField };

    VLMeetingParticipantPropsController();
    ~VLMeetingParticipantPropsController() override;

    std::shared_ptr<VLMeetingParticipant> participant() const;
    MeetingParticipantCardView& cardView() const { return *m_card; }

protected:
    void loadRecord() override;
    QWidget* firstField() const override;

private:
    void onStateDidChange(int state);
    void onNotesDidChange();
    void change(const QVariant& value, const QString& key, const QString& undoNameKey);

    MeetingParticipantCardView* m_card;
};
