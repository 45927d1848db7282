#pragma once

#include "controls/vldisclosureviewcontroller.h"
#include "kit/notificationcenter.h"

#include <memory>
#include <vector>

class VLDocument;
class VLMeeting;

// A collapsible section of the Plan workspace showing the meeting or template that is current
// there. The workspace hands it the record and sends it the appearance hooks; the section
// observes notifications only between its appearance and its disappearance.
class PlanSection : public VLDisclosureViewController
{
    Q_OBJECT

public:
    const std::shared_ptr<VLMeeting>& currentMeeting() const { return m_currentMeeting; }
    // Another record, or none, is shown; the same record changes nothing.
    void setCurrentMeeting(std::shared_ptr<VLMeeting> meeting);

    // Appearing again without a disappearance between starts the observations afresh, so none
    // runs twice. Disappearing ends them and shows no record.
    virtual void viewDidAppear();
    virtual void viewDidDisappear();

    // A restored state opens or closes the section; open, it keeps the height its content
    // needs now rather than the one the state recorded for the content then.
    void setViewState(const QVariantMap& state) override;

protected:
    PlanSection(VLDocument& document, QObject* parent);

    // After setCurrentMeeting() took another record.
    virtual void currentMeetingDidChange() = 0;
    // Runs the callback for the notification until the section disappears. Overrides of
    // viewDidAppear() call the base first, then observe.
    void observe(const QString& name, const void* object, NotificationCenter::Callback callback);
    // The same with the section's document as object.
    void observeDocument(const QString& name, NotificationCenter::Callback callback);

private:
    std::shared_ptr<VLMeeting> m_currentMeeting;
    std::vector<ObserverToken> m_observations;
};
