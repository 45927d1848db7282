/*
 * Gives a participant group its XML form, its access by key and its drag data. Key access runs
 * through one shared table of getters and setters, while reading XML fills the fields one end tag
 * at a time. Members are written as uids and looked up again through the project, so setProject
 * must be called before reading or the group ends up without members.
 */
#include "model/vldistributiongroup.h"

#include "model/vlkeytable.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

#include <QMimeData>

using namespace Qt::Literals::StringLiterals;

const QString VLDistributionGroup::elementName = u"DistributionGroup"_s;
const QString VLDistributionGroup::pasteboardType = u"velmora.distributionGroupPBoardType"_s;

namespace {

const VLKeyTable<VLDistributionGroup>& keyTable()
{
    using G = VLDistributionGroup;
    // Built on the first call and shared by all groups. The members have no entry, so they cannot
    // be reached by key.
    static const VLKeyTable<G> table{
        {u"uid"_s, [](const G& g) { return QVariant(g.uid()); },
         [](G& g, const QVariant& v) {
             g.setUid(v.toULongLong());
         }},
        {u"name"_s, [](const G& g) { return QVariant(g.name()); },
         [](G& g, const QVariant& v) {
             g.setName(v.toString());
         }},
    };
    return table;
}

} // namespace

QString VLDistributionGroup::fileName() const
{
    return u"group"_s + QString::number(m_uid);
}

void VLDistributionGroup::writeToMimeData(QMimeData& mimeData) const
{
    mimeData.setData(pasteboardType, QByteArray::number(m_uid));
}

QVariant VLDistributionGroup::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLDistributionGroup::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

void VLDistributionGroup::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeOptionalText(u"Name", m_name);
    // Written in list order and appended in the same order on reading, which keeps the user's
    // order.
    for (const auto& participant : m_participants)
        writer.writeInteger(u"ParticipantUID", qint64(participant->uid()));
    writer.finish();
}

void VLDistributionGroup::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"Name")) {
        m_name = textValue();
    } else if (isElement(name, u"ParticipantUID")) {
        // A uid for which no participant is found is skipped, and the other members are still
        // read.
        if (auto member =
                m_project ? m_project->participantWithUID(quint64(integerValue())) : nullptr)
            m_participants.append(std::move(member));
    } else if (isElement(name, elementName)) {
        setChanged(false);
        handParserBack(name);
    }
}
