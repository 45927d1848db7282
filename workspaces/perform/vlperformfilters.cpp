// The smart lists and filters of the Perform workspace.

#include "workspaces/perform/vlperformcontroller.h"

#include "model/vlmeetingentryfilter.h"

void VLPerformController::setCurrentFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter)
{
    if (filter == m_currentFilter)
        return;
    m_currentFilter = filter;
    if (m_currentFilter)
        fillTitleStrip();
}
