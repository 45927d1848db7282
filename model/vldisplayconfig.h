#pragma once

#include "model/vldataobject.h"
#include "model/vlviewconfig.h"

// How a project's window was laid out: the workspace shown and the layout of each of the
// four workspaces. A new one starts from the per-user defaults and can be copied back into
// them, so a new project opens the way the last one was left.
class VLDisplayConfig : public VLDataObject
{
public:
    static const QString elementName;

    VLDisplayConfig();

    bool ribbonExpanded() const { return m_ribbonExpanded; }
    void setRibbonExpanded(bool expanded) { m_ribbonExpanded = expanded; }
    // 0 Initiate, 1 Plan, 2 Perform, 3 Archive.
    quint64 currentViewIndex() const { return m_currentViewIndex; }
    void setCurrentViewIndex(quint64 index) { m_currentViewIndex = index; }
    VLViewConfigInitiate& configInitiate() { return m_configInitiate; }
    const VLViewConfigInitiate& configInitiate() const { return m_configInitiate; }
    VLViewConfigPlan& configPlan() { return m_configPlan; }
    const VLViewConfigPlan& configPlan() const { return m_configPlan; }
    VLViewConfigPerform& configPerform() { return m_configPerform; }
    const VLViewConfigPerform& configPerform() const { return m_configPerform; }
    VLViewConfigArchive& configArchive() { return m_configArchive; }
    const VLViewConfigArchive& configArchive() const { return m_configArchive; }

    // Copies the workspace index and the four layouts into the defaults and synchronises
    // them once.
    void saveToPreferences() const;

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidStartElement(const QString& elementName) override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    bool m_ribbonExpanded = true;
    // The workspace configuration being read.
    bool m_readingWorkspace = false;
    quint64 m_currentViewIndex = 0;
    VLViewConfigInitiate m_configInitiate;
    VLViewConfigPlan m_configPlan;
    VLViewConfigPerform m_configPerform;
    VLViewConfigArchive m_configArchive;
};
