/*
 * Links one participant to one meeting, with a presence state and notes, and falls back on the
 * linked participant for whatever it does not hold itself. The name forms come from the
 * participant alone, while the display name and the image can be overridden here. Reading looks
 * the participant up by uid, in the meeting when that is archived and otherwise in the project, so
 * the meeting has to be set and its state known before the elements arrive.
 */
#include "model/vlmeetingparticipant.h"

#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vl_xmlparser.h"
#include "model/vlkeytable.h"
#include "model/vlmeeting.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingParticipant::elementName = u"MeetingParticipant"_s;
// The same text as VLParticipant::elementName, so the element name alone does not tell a full
// participant from a meeting's entry.
const QString VLMeetingParticipant::legacyElementName = u"Participant"_s;

namespace {

struct PresenceColumns
{
    QString stateString;
    QString localizedKey;
    QString imageName;
};

const PresenceColumns& presenceColumns(int state)
{
    // The rows are indexed by PresenceState, so their order must follow the enum. A state of 7
    // uses row 0 here, but m_state keeps the 7 and it is written back as such.
    static const PresenceColumns columns[] = {
        {u"Present"_s, u"ParticipantStatePresence"_s, u"VLParticipantStatePresent"_s},
        {u"AbsentExcused"_s, u"ParticipantStateAbsentExcused"_s,
         u"VLParticipantStateAbsentExcused"_s},
        {u"AbsentUnexcused"_s, u"ParticipantStateAbsentUnExcused"_s,
         u"VLParticipantStateAbsentUnexcused"_s},
    };
    // Only the three states occur; anything else shows as present.
    return columns[state >= 0 && state <= 2 ? state : 0];
}

// Calls the given getter on the participant, so that the four name forms share one check for a
// missing participant.
QString nameOf(const std::shared_ptr<VLParticipant>& participant,
               QString (VLParticipant::*name)() const)
{
    return participant ? (participant.get()->*name)() : QString();
}

const VLKeyTable<VLMeetingParticipant>& keyTable()
{
    using P = VLMeetingParticipant;
    // Built once, on first use. The state texts and the four name forms are derived and have a
    // getter only.
    static const VLKeyTable<P> table{
        {u"state"_s, [](const P& p) { return QVariant(p.state()); },
         [](P& p, const QVariant& v) {
             p.setState(v.toInt());
         }},
        {u"notes"_s, [](const P& p) { return QVariant(p.notes()); },
         [](P& p, const QVariant& v) {
             p.setNotes(v.toString());
         }},
        {u"editNotes"_s, [](const P& p) { return QVariant(p.editNotes()); },
         [](P& p, const QVariant& v) {
             p.setEditNotes(v.toString());
         }},
        {u"rowHeight"_s, [](const P& p) { return QVariant(p.rowHeight()); },
         [](P& p, const QVariant& v) {
             p.setRowHeight(v.toDouble());
         }},
        {u"rowIndex"_s, [](const P& p) { return QVariant(p.rowIndex()); },
         [](P& p, const QVariant& v) {
             p.setRowIndex(v.toULongLong());
         }},
        {u"displayName"_s, [](const P& p) { return QVariant(p.displayName()); },
         [](P& p, const QVariant& v) {
             p.setDisplayName(v.toString());
         }},
        {u"stateString"_s,
         [](const P& p) {
             return QVariant(p.stateString());
         }},
        {u"localizedStateString"_s,
         [](const P& p) {
             return QVariant(p.localizedStateString());
         }},
        {u"lastFirstName"_s,
         [](const P& p) {
             return QVariant(p.lastFirstName());
         }},
        {u"firstLastName"_s,
         [](const P& p) {
             return QVariant(p.firstLastName());
         }},
        {u"companyLastFirstName"_s,
         [](const P& p) {
             return QVariant(p.companyLastFirstName());
         }},
        {u"companyFirstLastName"_s,
         [](const P& p) {
             return QVariant(p.companyFirstLastName());
         }},
    };
    return table;
}

} // namespace

// The participant is shared, not duplicated, so a later change to it shows in both entries. The
// row index starts again at 0, and edit notes that differ from the notes are lost, since
// setNotes() sets both from the stored notes.
std::shared_ptr<VLMeetingParticipant> VLMeetingParticipant::copy() const
{
    auto copy = std::make_shared<VLMeetingParticipant>();
    copy->m_meeting = m_meeting;
    copy->m_state = m_state;
    copy->m_rowHeight = m_rowHeight;
    copy->m_participant = m_participant;
    copy->setNotes(m_notes);
    return copy;
}

QString VLMeetingParticipant::displayName() const
{
    // Tests for null, not for empty: an empty override still hides the participant's name, and
    // only a null string gives it back.
    if (!m_displayName.isNull())
        return m_displayName;
    return m_participant ? m_participant->displayName() : QString();
}

QImage VLMeetingParticipant::image() const
{
    if (!m_image.isNull())
        return m_image;
    return m_participant ? m_participant->image() : QImage();
}

QString VLMeetingParticipant::stateString() const
{
    return presenceColumns(m_state).stateString;
}

QString VLMeetingParticipant::localizedStateString() const
{
    return Strings::text(u"LocalizeableStrings"_s, presenceColumns(m_state).localizedKey);
}

QString VLMeetingParticipant::stateImageName() const
{
    return presenceColumns(m_state).imageName;
}

QImage VLMeetingParticipant::stateImage() const
{
    return kx::imageNamed(stateImageName());
}

QString VLMeetingParticipant::lastFirstName() const
{
    return nameOf(m_participant, &VLParticipant::lastFirstName);
}

QString VLMeetingParticipant::firstLastName() const
{
    return nameOf(m_participant, &VLParticipant::firstLastName);
}

QString VLMeetingParticipant::companyLastFirstName() const
{
    return nameOf(m_participant, &VLParticipant::companyLastFirstName);
}

QString VLMeetingParticipant::companyFirstLastName() const
{
    return nameOf(m_participant, &VLParticipant::companyFirstLastName);
}

void VLMeetingParticipant::setParticipant(std::shared_ptr<VLParticipant> participant)
{
    m_participant = std::move(participant);
}

// Replaces the edit notes too, so text typed but not yet stored is discarded by this call.
void VLMeetingParticipant::setNotes(const QString& notes)
{
    m_notes = notes;
    m_editNotes = notes;
}

QVariant VLMeetingParticipant::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

void VLMeetingParticipant::setValueForKey(const QVariant& value, const QString& key)
{
    keyTable().setValue(*this, value, key);
}

// Only the link, the state and the notes are written; the overrides, the row height and the row
// index are not. A missing participant is written as uid 0.
void VLMeetingParticipant::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"ParticipantUID", m_participant ? qint64(m_participant->uid()) : 0);
    writer.writeUnsigned(u"State", quint32(m_state));
    writer.writeOptionalCData(u"Notes", m_notes);
    writer.finish();
}

void VLMeetingParticipant::xmlParserDidEndElement(const QString& name)
{
    // An archived meeting answers with its own participants, so that later changes in the project
    // do not reach it. With no meeting set, the project is asked.
    const bool archived = m_meeting && m_meeting->state() == VLMeeting::Archived;
    VLProjectServices* const project = xmlParser()->project();
    if (isElement(name, u"ParticipantUID")) {
        const quint64 uid = quint64(integerValue());
        if (archived)
            m_participant = m_meeting->participantWithUID(uid);
        else
            m_participant = project ? project->participantWithUID(uid) : nullptr;
    } else if (isElement(name, u"UID")) {
        // The older form of the link; here VLMeeting makes the choice between meeting and project.
        m_participant =
            VLMeeting::readParticipantWithUID(m_meeting, project, quint64(integerValue()));
    } else if (isElement(name, u"DisplayName")) {
        readLegacyDisplayName(textValue());
    } else if (isElement(name, u"State")) {
        m_state = int32Value();
    } else if (isElement(name, u"Notes")) {
        setNotes(textValue());
    } else if (isElement(name, elementName) || isElement(name, legacyElementName)) {
        // Cleared as the last step of reading, so that the values just read do not count as an
        // edit.
        setChanged(false);
        handParserBack(name);
    }
}

// The name becomes the override here and, in an archived meeting, also the participant's own name.
// For the latter the uid must have been read before the name, as the participant is not linked
// until then. Outside an archive the participant is left alone, since it belongs to the whole
// project.
void VLMeetingParticipant::readLegacyDisplayName(const QString& displayName)
{
    m_displayName = displayName;
    if (m_participant && m_meeting && m_meeting->state() == VLMeeting::Archived)
        m_participant->setDisplayName(displayName);
}
