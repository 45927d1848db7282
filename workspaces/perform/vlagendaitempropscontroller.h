#pragma once

#include "workspaces/perform/sharedpopovercontroller.h"

#include <memory>

class MeetingLocationField;
class QLabel;
class VLMeetingAgendaItem;

// The shared popover of one agenda item during its meeting: its times, duration, title and
// responsible person, and its notes, whose change is one undo step.
class VLAgendaItemPropsController : public SharedPopoverController
{
    Q_OBJECT

public:
    static const QString doneItemIdentifier;
    // The title is never lower than one line of this height.
    static constexpr int minimumTitleHeight = 17;

    // Shows the shared popover, made when none shows, for the item beside the view.
    static VLAgendaItemPropsController*
    showForDocument(VLDocument& document, const std::shared_ptr<VLMeetingAgendaItem>& agendaItem,
                    QWidget* view, unsigned preferredEdge);

    VLAgendaItemPropsController();

    std::shared_ptr<VLMeetingAgendaItem> agendaItem() const { return m_agendaItem.lock(); }
    // Fills the popover from the item.
    void setAgendaItem(const std::shared_ptr<VLMeetingAgendaItem>& agendaItem);

    QLabel& appointmentLabel() const { return *m_lblAppointment; }
    QLabel& durationLabel() const { return *m_lblDuration; }
    QLabel& titleLabel() const { return *m_lblTitle; }
    QLabel& responsibleLabel() const { return *m_lblResponsible; }
    MeetingLocationField& notesField() const { return *m_edtNotes; }

    // The notes field's commit.
    void onNotesDidChange();

private:
    std::weak_ptr<VLMeetingAgendaItem> m_agendaItem;
    QLabel* m_lblAppointment;
    QLabel* m_lblDuration;
    QLabel* m_lblTitle;
    QLabel* m_lblResponsible;
    MeetingLocationField* m_edtNotes;
    bool m_notesEdited = false;
};
