/*
 * Rebuilds distribution groups and meeting entries from parser callbacks: a start tag creates the
 * object and hands the parser to it, and the matching end tag takes the parser back and files the
 * object in the project under its uid, replacing one read earlier.
 */
#include "document/vldataloaderhelper.h"

#include "document/vlproject.h"
#include "model/vl_xmlparser.h"
#include "model/vldistributiongroup.h"
#include "model/vlmeetingentry.h"

VLDataLoaderHelper::VLDataLoaderHelper(VLProject* project)
    : m_project(project)
{}

void VLDataLoaderHelper::xmlParserDidStartElement(const QString& name)
{
    if (isElement(name, VLDistributionGroup::elementName)) {
        m_currentDistributionGroup = std::make_shared<VLDistributionGroup>();
        m_currentDistributionGroup->setProject(m_project);
        handParserToChild(*m_currentDistributionGroup);
    } else if (isElement(name, VLMeetingEntry::elementName)) {
        m_currentMeetingEntry = std::make_shared<VLMeetingEntry>();
        m_currentMeetingEntry->setProject(m_project);
        handParserToChild(*m_currentMeetingEntry);
    }
}

void VLDataLoaderHelper::xmlParserDidEndElement(const QString& name)
{
    if (m_currentDistributionGroup && isElement(name, VLDistributionGroup::elementName)) {
        restoreParserLastDelegate();
        // Read the uid before the move below, which leaves the member null, so that a stray end
        // tag finds no open object.
        const quint64 uid = m_currentDistributionGroup->uid();
        m_project->distributionGroups()[uid] = std::move(m_currentDistributionGroup);
        m_project->raiseDistributionGroupCounterTo(uid);
    } else if (m_currentMeetingEntry && isElement(name, VLMeetingEntry::elementName)) {
        restoreParserLastDelegate();
        const quint64 uid = m_currentMeetingEntry->uid();
        m_project->entries()[uid] = std::move(m_currentMeetingEntry);
        m_project->raiseEntryCounterTo(uid);
    } else if (isElement(name, u"DistributionGroups")) {
        // The project's whole map is tested here, not what this pass read: groups from an earlier
        // pass also move the counter on.
        if (!m_project->distributionGroups().empty())
            m_project->countOnDistributionGroupCounter();
    } else if (isElement(name, u"MeetingEntries")) {
        if (!m_project->entries().empty())
            m_project->countOnEntryCounter();
    }
}
