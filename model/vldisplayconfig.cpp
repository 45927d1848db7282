/*
 * Keeps a window layout in two stores, the per-user defaults and a DisplayConfig element in XML. A
 * new object takes its view index from the defaults, and saveToPreferences writes it back under
 * the same key. While XML is read, the start tag of a workspace element passes the parser to that
 * workspace's object, and the next end tag reported here takes it back.
 */
#include "model/vldisplayconfig.h"

#include "kit/defaults.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLDisplayConfig::elementName = u"DisplayConfig"_s;

namespace {
const QString initialViewIndexKey = u"VLInitialViewIndex"_s;
}

VLDisplayConfig::VLDisplayConfig()
    : m_currentViewIndex(quint64(Defaults::shared().integerValue(initialViewIndexKey)))
{}

void VLDisplayConfig::saveToPreferences() const
{
    // The ribbon flag is not among the values copied here, so it is kept in the XML only.
    Defaults& defaults = Defaults::shared();
    defaults.setValue(initialViewIndexKey, QVariant::fromValue(m_currentViewIndex));
    m_configInitiate.saveToPreferences(false);
    m_configPlan.saveToPreferences(false);
    m_configPerform.saveToPreferences(false);
    m_configArchive.saveToPreferences(false);
    // Comes last so that one synchronisation covers the index and the four layouts.
    defaults.sync();
}

void VLDisplayConfig::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeFlag(u"RibbonExpanded", m_ribbonExpanded);
    writer.writeUnsigned(u"CurrentViewIndex", m_currentViewIndex);
    writer.writeChild(m_configInitiate);
    writer.writeChild(m_configPlan);
    writer.writeChild(m_configPerform);
    writer.writeChild(m_configArchive);
    writer.finish();
}

void VLDisplayConfig::xmlParserDidStartElement(const QString& name)
{
    VLViewConfigBase* workspace = nullptr;
    if (isElement(name, VLViewConfigInitiate::elementName))
        workspace = &m_configInitiate;
    else if (isElement(name, VLViewConfigPlan::elementName))
        workspace = &m_configPlan;
    else if (isElement(name, VLViewConfigPerform::elementName))
        workspace = &m_configPerform;
    else if (isElement(name, VLViewConfigArchive::elementName))
        workspace = &m_configArchive;
    // For plain value elements the parser stays here, and their text is read at the end tag.
    if (!workspace)
        return;
    m_readingWorkspace = true;
    handParserToChild(*workspace);
}

void VLDisplayConfig::xmlParserDidEndElement(const QString& name)
{
    // Tested before the names, so that the end tag closing a workspace is not taken for one of the
    // fields below.
    if (m_readingWorkspace) {
        m_readingWorkspace = false;
        restoreParserLastDelegate();
    } else if (isElement(name, u"RibbonExpanded")) {
        m_ribbonExpanded = flagValue();
    } else if (isElement(name, u"CurrentViewIndex")) {
        m_currentViewIndex = quint64(integerValue());
    } else if (isElement(name, elementName)) {
        handParserBack(name);
    }
}
