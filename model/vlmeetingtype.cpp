/*
 * Stores a meeting type's uid and name, with access by key and as XML. A name set by key is first
 * made unique among the project's types, whereas setName() and reading store it as given. The
 * check asks the project, so setProject() has to come first.
 */
#include "model/vlmeetingtype.h"

#include "kit/kxstring.h"
#include "kit/strings.h"
#include "model/vlkeytable.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingType::elementName = u"MeetingType"_s;

namespace {

const VLKeyTable<VLMeetingType>& keyTable()
{
    static const VLKeyTable<VLMeetingType> table{
        {u"uid"_s, [](const VLMeetingType& t) { return QVariant(t.uid()); },
         [](VLMeetingType& t, const QVariant& v) {
             t.setUid(v.toULongLong());
         }},
        {u"name"_s, [](const VLMeetingType& t) { return QVariant(t.name()); },
         [](VLMeetingType& t, const QVariant& v) {
             t.setName(v.toString());
         }},
    };
    return table;
}

} // namespace

QString VLMeetingType::makeDisplayName(const QString& proposedName) const
{
    const QString baseName = kx::isNullOrEmpty(proposedName)
                                 ? Strings::text(u"LocalizeableStrings"_s, u"DefaultMeetingType"_s)
                                 : proposedName;
    // With "Weekly" and "Weekly 2" taken by other types, the result is "Weekly 3": each number is
    // put after the base name, not after the last candidate. The type itself is excluded, so it
    // can keep its own name. Without a project the first candidate is returned unchecked.
    QString candidate = baseName;
    for (int number = 2; m_project && m_project->meetingTypeWithNameExclude(candidate, this);
         ++number)
        candidate = baseName + u' ' + QString::number(number);
    return candidate;
}

QVariant VLMeetingType::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeetingType::setValueForKey(const QVariant& value, const QString& key)
{
    if (key == u"name")
        keyTable().setValue(*this, makeDisplayName(value.toString()), key);
    else
        keyTable().setValue(*this, value, key);
}

void VLMeetingType::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    // The cast keeps all 64 bits, and reading casts back, so large uids survive the round trip.
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeOptionalText(u"Name", m_name);
    writer.finish();
}

void VLMeetingType::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"UID"))
        m_uid = quint64(integerValue());
    else if (isElement(name, u"Name"))
        m_name = textValue();
    else if (isElement(name, elementName))
        handParserBack(name);
}
