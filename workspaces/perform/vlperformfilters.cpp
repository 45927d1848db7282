// The smart lists and filters of the Perform workspace.

#include "workspaces/perform/vlperformcontroller.h"

#include "model/vlmeetingentryfilter.h"

#include <QLabel>

void VLPerformController::setCurrentFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    if (filter == m_currentFilter)
        return;
    m_currentFilter = filter;
    m_lbMeetingTitle->setText(m_currentFilter ? m_currentFilter->title() : QString());
    m_lblMeetingDate->clear();
}
