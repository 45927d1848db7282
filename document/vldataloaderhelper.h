#pragma once

#include "model/vldataobject.h"

#include <memory>

class VLDistributionGroup;
class VLMeetingEntry;
class VLProject;

// The second reading pass over the project data of an older package: reads its distribution
// groups and minutes entries again, now that its participants and meetings are known.
class VLDataLoaderHelper : public VLDataObject
{
public:
    explicit VLDataLoaderHelper(VLProject* project);

    void xmlParserDidStartElement(const QString& elementName) override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    VLProject* m_project;
    std::shared_ptr<VLDistributionGroup> m_currentDistributionGroup;
    std::shared_ptr<VLMeetingEntry> m_currentMeetingEntry;
};
