/*
 * Keeps the record a Plan section shows and the notifications it listens to. A changed record is
 * passed on to currentMeetingDidChange(); the observer tokens are kept together, so that clearing
 * the list ends the observations at once.
 */
#include "workspaces/plan/plansection.h"

#include "document/vldocument.h"

PlanSection::PlanSection(VLDocument& document, QObject* parent)
    : VLDisclosureViewController(&document, parent)
{}

void PlanSection::setCurrentMeeting(std::shared_ptr<VLMeeting> meeting)
{
    if (meeting == m_currentMeeting)
        return;
    // Stored first, so that the hook already sees the new record through currentMeeting().
    m_currentMeeting = std::move(meeting);
    currentMeetingDidChange();
}

void PlanSection::viewDidAppear()
{
    m_observations.clear();
}

void PlanSection::viewDidDisappear()
{
    // Observations end before the record goes, so no callback meets the section halfway.
    m_observations.clear();
    setCurrentMeeting(nullptr);
}

void PlanSection::setViewState(const QVariantMap& state)
{
    VLDisclosureViewController::setViewState(state);
    // Runs after the base, which has just applied the recorded height.
    if (isPanelExpanded())
        setContentHeight(contentHeight());
}

void PlanSection::observe(const QString& name, const void* object,
                          NotificationCenter::Callback callback)
{
    m_observations.push_back(
        NotificationCenter::defaultCenter().addObserver(name, object, std::move(callback)));
}

void PlanSection::observeDocument(const QString& name, NotificationCenter::Callback callback)
{
    observe(name, document(), std::move(callback));
}
