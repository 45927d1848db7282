#pragma once

#include "kit/notificationcenter.h"
#include "workspaces/perform/sharedpopovercontroller.h"

#include <memory>

class KXDatePicker;
class VLMeeting;

// The shared popover that moves a meeting's start. While shown it follows its document's
// meeting changes, so an undo shows in the picker at once.
class VLMeetingDateViewController : public SharedPopoverController
{
    Q_OBJECT

public:
    // Shows the shared popover, made when none shows, for the meeting beside the view.
    static VLMeetingDateViewController* showForDocument(VLDocument& document,
                                                        const std::shared_ptr<VLMeeting>& meeting,
                                                        QWidget* view, unsigned preferredEdge);

    VLMeetingDateViewController();

    std::shared_ptr<VLMeeting> meeting() const { return m_meeting.lock(); }
    // Puts the meeting's start into the picker.
    void setMeeting(const std::shared_ptr<VLMeeting>& meeting);
    KXDatePicker& datePicker() const { return *m_dpStart; }

    // The picker's action: an empty picker beeps and shows the start again; another date
    // becomes the meeting's start, one undo step.
    void onDateDidChange();

private:
    void documentWillChange() override;
    void popoverWillHide() override;
    void meetingPropsDidChange();

    std::weak_ptr<VLMeeting> m_meeting;
    KXDatePicker* m_dpStart;
    ObserverToken m_observation;
};
