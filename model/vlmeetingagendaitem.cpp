/*
 * Keeps one agenda item's texts, times and responsible participant, and moves them between memory,
 * key-based access and the project file. Edits by key go through setValueForKey, which stores the
 * value, tells the owning meeting about a moved start, finish or delay, and then recomputes the
 * duration; the plain setters do none of that. Reading fills the fields one element at a time and
 * settles times and duration at the item's own end tag. Deletion works as a pair: prepareForDelete
 * parks the entry links that point here, and performPostUndoDelete attaches them again.
 */
#include "model/vlmeetingagendaitem.h"

#include "kit/kxstring.h"
#include "model/vl_xmlparser.h"
#include "model/vlentrymeetinglink.h"
#include "model/vlkeytable.h"
#include "model/vllegacydates.h"
#include "model/vlmeeting.h"
#include "model/vlmeetingentry.h"
#include "model/vlmeetingtime.h"
#include "model/vlparticipant.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingAgendaItem::elementName = u"AgendaItem"_s;

namespace {

// The last three keys have a getter only, because their values are derived from the title and the
// times. The table is a function-local static, built on first use and then shared by all items.
const VLKeyTable<VLMeetingAgendaItem>& keyTable()
{
    using A = VLMeetingAgendaItem;
    static const VLKeyTable<A> table{
        {u"uid"_s, [](const A& a) { return QVariant(a.uid()); },
         [](A& a, const QVariant& v) {
             a.setUid(v.toULongLong());
         }},
        {u"title"_s, [](const A& a) { return QVariant(a.title()); },
         [](A& a, const QVariant& v) {
             a.setTitle(v.toString());
         }},
        {u"editTitle"_s, [](const A& a) { return QVariant(a.editTitle()); },
         [](A& a, const QVariant& v) {
             a.setEditTitle(v.toString());
         }},
        {u"notes"_s, [](const A& a) { return QVariant(a.notes()); },
         [](A& a, const QVariant& v) {
             a.setNotes(v.toString());
         }},
        {u"editNotes"_s, [](const A& a) { return QVariant(a.editNotes()); },
         [](A& a, const QVariant& v) {
             a.setEditNotes(v.toString());
         }},
        {u"start"_s, [](const A& a) { return QVariant(a.start()); },
         [](A& a, const QVariant& v) {
             a.setStart(v.toDateTime());
         }},
        {u"finish"_s, [](const A& a) { return QVariant(a.finish()); },
         [](A& a, const QVariant& v) {
             a.setFinish(v.toDateTime());
         }},
        {u"delay"_s, [](const A& a) { return QVariant(a.delay()); },
         [](A& a, const QVariant& v) {
             a.setDelay(v.toDouble());
         }},
        {u"duration"_s, [](const A& a) { return QVariant(a.duration()); },
         [](A& a, const QVariant& v) {
             a.setDuration(v.toDouble());
         }},
        {u"responsible"_s, [](const A& a) { return QVariant::fromValue(a.responsible()); },
         [](A& a, const QVariant& v) {
             // A variant that holds no participant pointer yields a null one here, which clears
             // the responsible.
             a.setResponsible(v.value<std::shared_ptr<VLParticipant>>());
         }},
        {u"durationString"_s,
         [](const A& a) {
             return QVariant(a.durationString());
         }},
        {u"normalizedTitle"_s,
         [](const A& a) {
             return QVariant(a.normalizedTitle());
         }},
        {u"displayName"_s,
         [](const A& a) {
             return QVariant(a.displayName());
         }},
    };
    return table;
}

// The text read like a C float: leading blanks, then as much of a number as there is.
float floatFromText(const QString& text)
{
    // Text without a leading number gives 0, and trailing text is ignored: "90.5 s" gives 90.5.
    // The temporary byte array lives until the end of the expression, so the pointer stays valid
    // during the call.
    return std::strtof(text.toLatin1().constData(), nullptr);
}

} // namespace

std::shared_ptr<VLMeetingAgendaItem> VLMeetingAgendaItem::copy() const
{
    auto item = std::make_shared<VLMeetingAgendaItem>();
    item->m_meeting = m_meeting;
    item->m_uid = m_uid;
    // The setters also reset the edit texts, so an unfinished edit in the source is not carried
    // into the copy.
    item->setTitle(m_title);
    item->setNotes(m_notes);
    item->m_start = m_start;
    item->m_finish = m_finish;
    item->m_delay = m_delay;
    item->m_duration = m_duration;
    item->m_responsible = m_responsible;
    return item;
}

void VLMeetingAgendaItem::setValueForKey(const QVariant& value, const QString& key)
{
    // Has to be read before the table overwrites m_delay; the "delay" branch needs the old value.
    const double oldDelay = m_delay;
    keyTable().setValue(*this, value, key);
    if (m_meeting) {
        if (key == u"start") {
            m_meeting->startOfAgendaItemDidChange(*this);
        } else if (key == u"finish") {
            m_meeting->finishOfAgendaItemDidChange(*this);
        } else if (key == u"delay") {
            // Takes the old delay out of the start before the meeting is told. With a start of
            // 10:05 and an old delay of 300 seconds the start goes back to 10:00, while m_delay
            // already holds the new value.
            m_start = vlmeetingtime::addSeconds(m_start, -oldDelay);
            m_meeting->startOfAgendaItemDidChange(*this);
        }
    }
    // Comes last because the meeting may have moved the start or finish. A value just stored under
    // "duration" is replaced here by the span from start to finish.
    updateDuration();
}

QVariant VLMeetingAgendaItem::valueForKey(const QString& key) const
{
    return keyTable().value(*this, key);
}

QString VLMeetingAgendaItem::durationString() const
{
    // Computed from the two times and not from m_duration, so it does not depend on updateDuration
    // having run.
    return VLMeeting::durationStringForSeconds(vlmeetingtime::secondsBetween(m_start, m_finish));
}

QString VLMeetingAgendaItem::normalizedTitle() const
{
    if (kx::isNullOrEmpty(m_title))
        return u""_s;
    QString title = m_title;
    // A "\r\n" pair becomes a single blank, since the line feed is replaced and the carriage
    // return dropped.
    title.replace(u'\n', u' ').remove(u'\r');
    // A title of 30 characters stays whole; one of 31 becomes 27 plus three dots, again 30
    // characters.
    if (title.size() >= 31)
        title = title.left(27) + u"..."_s;
    return title;
}

QString VLMeetingAgendaItem::displayName() const
{
    // The time format comes from the meeting, so an item without one shows empty times.
    const auto time = [this](const QDateTime& date) {
        return m_meeting ? m_meeting->stringFromDate(date, VLDocumentServices::DateFormatter::Time)
                         : QString();
    };
    // The multi-argument form fills the placeholders in one pass, so a title that contains "%2" is
    // not expanded itself.
    return u"%1 %2 - %3, %4"_s.arg(normalizedTitle(), time(m_start), time(m_finish),
                                   durationString());
}

QString VLMeetingAgendaItem::displayNameWithIndex() const
{
    // An item without a meeting gets position 0; the first one of a meeting gets 0 + 1 = 1.
    const qsizetype position = m_meeting ? m_meeting->indexOfAgendaItem(*this) + 1 : 0;
    return QString::number(position) + u' ' + displayName();
}

void VLMeetingAgendaItem::prepareForDelete()
{
    // Links from an earlier deletion must not be handed back by the undo of this one.
    m_savedMeetingLinks.clear();
    if (!m_meeting)
        return;
    for (const auto& entry : m_meeting->entries()) {
        // An entry keeps its links by meeting uid, so there is at most one per meeting and a
        // single lookup is enough.
        const auto link = entry->meetingLinkWithMeeting(m_meeting);
        if (link && link->agendaItem() == this) {
            m_savedMeetingLinks.append(link);
            // The link refers to the item by plain pointer, so it has to let go before the item is
            // destroyed. The shared pointer in m_savedMeetingLinks keeps the link itself alive for
            // the undo.
            link->setAgendaItem(nullptr);
            link->setChanged(true);
        }
        entry->setChanged(true);
    }
}

// Puts this very object back into the links, so the undo has to revive the same item and not a
// copy of it.
void VLMeetingAgendaItem::performPostUndoDelete()
{
    for (const auto& link : std::as_const(m_savedMeetingLinks)) {
        link->setAgendaItem(this);
        link->setChanged(true);
    }
    m_savedMeetingLinks.clear();
}

void VLMeetingAgendaItem::appendXmlRepresentation(QString& out, const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    writer.writeInteger(u"UID", qint64(m_uid));
    writer.writeOptionalCData(u"Title", m_title);
    writer.writeOptionalCData(u"Notes", m_notes);
    // Written with six fixed decimals: 300 becomes "300.000000". The duration is not written,
    // because reading derives it from start and finish.
    writer.writeLineAt(QString(indentation + u"  "_s), u"Delay", QString::number(m_delay, 'f', 6));
    writer.writeOptionalDate(u"Start", m_start);
    writer.writeOptionalDate(u"Finish", m_finish);
    // Just the uid is stored; reading looks the participant up again through the meeting and the
    // project.
    if (m_responsible)
        writer.writeInteger(u"Responsible", qint64(m_responsible->uid()));
    writer.finish();
}

void VLMeetingAgendaItem::xmlParserDidEndElement(const QString& name)
{
    VLProjectServices* const project = xmlParser()->project();
    if (isElement(name, u"UID")) {
        m_uid = quint64(integerValue());
    } else if (isElement(name, u"Title")) {
        setTitle(textValue());
    } else if (isElement(name, u"Notes")) {
        setNotes(textValue());
    } else if (isElement(name, u"Delay")) {
        m_delay = floatFromText(currentXmlStringValue());
    } else if (isElement(name, u"Start")) {
        m_start = dateValue();
    } else if (isElement(name, u"Finish")) {
        m_finish = dateValue();
    } else if (isElement(name, u"Responsible")) {
        m_responsible =
            VLMeeting::readParticipantWithUID(m_meeting, project, quint64(integerValue()));
    } else if (isElement(name, elementName)) {
        // The shift waits for the end tag because both times are known by then, in whichever order
        // they came. Both move by the same offset, and the item is marked changed because its
        // times now differ from the file.
        if (project && vllegacydates::storesLocalTimes(project->saveVersion())) {
            const int offset = vllegacydates::currentSystemOffset();
            m_start = vlmeetingtime::addSeconds(m_start, offset);
            m_finish = vlmeetingtime::addSeconds(m_finish, offset);
            setChanged(true);
        }
        updateDuration();
        // Ends this item's turn at the parser, so the fields have to be complete before it.
        handParserBack(name);
    }
}

void VLMeetingAgendaItem::setTitle(const QString& title)
{
    m_title = title;
    m_editTitle = title;
}

void VLMeetingAgendaItem::setNotes(const QString& notes)
{
    m_notes = notes;
    m_editNotes = notes;
}

void VLMeetingAgendaItem::setResponsible(std::shared_ptr<VLParticipant> responsible)
{
    m_responsible = std::move(responsible);
}

void VLMeetingAgendaItem::updateDuration()
{
    // Has to follow a direct change of m_start or m_finish, as the duration is stored and not
    // computed on request.
    m_duration = vlmeetingtime::secondsBetween(m_start, m_finish);
}
