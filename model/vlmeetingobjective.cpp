/*
 * Holds one objective with its type and title, and offers them by key, as display texts and as
 * XML. The type is kept as a plain int, and the display methods compare it with Objective alone,
 * so every other value shows as a non-objective. A title set through setTitle() or read from XML
 * also restarts the edit title.
 */
#include "model/vlmeetingobjective.h"

#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vlkeytable.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingObjective::elementName = u"Objective"_s;

namespace {

// The two type texts are derived from the type and have a getter only.
const VLKeyTable<VLMeetingObjective>& keyTable()
{
    using O = VLMeetingObjective;
    static const VLKeyTable<O> table{
        {u"type"_s, [](const O& o) { return QVariant(o.type()); },
         [](O& o, const QVariant& v) {
             o.setType(v.toInt());
         }},
        {u"title"_s, [](const O& o) { return QVariant(o.title()); },
         [](O& o, const QVariant& v) {
             o.setTitle(v.toString());
         }},
        {u"editTitle"_s, [](const O& o) { return QVariant(o.editTitle()); },
         [](O& o, const QVariant& v) {
             o.setEditTitle(v.toString());
         }},
        {u"localizedTypeString"_s,
         [](const O& o) {
             return QVariant(o.localizedTypeString());
         }},
        {u"typeString"_s,
         [](const O& o) {
             return QVariant(o.typeString());
         }},
    };
    return table;
}

} // namespace

std::shared_ptr<VLMeetingObjective> VLMeetingObjective::copy() const
{
    auto objective = std::make_shared<VLMeetingObjective>();
    objective->setMeeting(m_meeting);
    objective->setType(m_type);
    // Goes through the setter so that the copy's edit title starts from the stored title; text
    // still being typed is not taken over.
    objective->setTitle(m_title);
    return objective;
}

void VLMeetingObjective::setTitle(const QString& title)
{
    m_title = title;
    m_editTitle = title;
}

QString VLMeetingObjective::localizedTypeString() const
{
    return Strings::text(u"VLMeetingObjectsViewStrings"_s,
                         m_type == Objective ? u"Objective"_s : u"NonObjective"_s);
}

QString VLMeetingObjective::typeString() const
{
    return m_type == Objective ? u"VLObjective"_s : u"VLNoneObjective"_s;
}

// The second name is spelt differently from the one in typeString(), so neither can be built from
// the other.
QString VLMeetingObjective::typeImageName() const
{
    return m_type == Objective ? u"VLObjective16Template"_s : u"VLNonObjective16Template"_s;
}

QImage VLMeetingObjective::typeImage() const
{
    return kx::imageNamed(typeImageName());
}

QVariant VLMeetingObjective::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeetingObjective::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

void VLMeetingObjective::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeUnsigned(u"Type", quint32(m_type));
    writer.writeOptionalCData(u"Title", m_title);
    writer.finish();
}

// Reading narrows the type to the two known values: 0 stays Objective, while 1 or 5 becomes
// NonObjective. The title goes through setTitle(), which brings the edit title into step.
void VLMeetingObjective::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"Type"))
        m_type = int32Value() == Objective ? Objective : NonObjective;
    else if (isElement(name, u"Title"))
        setTitle(textValue());
    else if (isElement(name, elementName))
        handParserBack(name);
}
