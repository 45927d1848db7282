/*
 * Keeps one change of a minutes entry and turns it into text for lists, searches and XML. The
 * identifier steers the display: it picks the wording of the action and decides whether the two
 * values are treated as enumeration names, dates or plain text. Identifier and values are held and
 * saved in raw form and localised on each request, so a saved log does not depend on the display
 * language.
 */
#include "model/vlmeetingentrychangelogentry.h"

#include "kit/kxdatepattern.h"
#include "kit/strings.h"
#include "model/vlmeetingentry.h"
#include "model/vlprojectservices.h"
#include "model/vlxmlelementwriter.h"

using namespace Qt::Literals::StringLiterals;

const QString VLMeetingEntryChangeLogEntry::elementName = u"ChangeLogEntry"_s;
const QString VLMeetingEntryChangeLogEntry::entryCreated = u"entryCreated"_s;
const QString VLMeetingEntryChangeLogEntry::addMeetingLink = u"addMeetingLink"_s;
const QString VLMeetingEntryChangeLogEntry::removeMeetingLink = u"removeMeetingLink"_s;
const QString VLMeetingEntryChangeLogEntry::addAttachment = u"addAttachment"_s;
const QString VLMeetingEntryChangeLogEntry::removeAttachment = u"removeAttachment"_s;

namespace {

const QString performViewStrings = u"VLPerformViewStrings"_s;
const QString localizeableStrings = u"LocalizeableStrings"_s;

// Identifiers shown as "<field> changed"; the others are shown as their own text.
const QList<QString>& fieldIdentifiers()
{
    // These spellings double as keys for the localised field names, and some are compared again in
    // enumerationKeyPrefix() and localizedValue(), so a renamed one must change there too.
    static const QList<QString> fields{
        u"title"_s,   u"notes"_s,    u"description"_s,          u"type"_s,
        u"state"_s,   u"priority"_s, u"responsible"_s,          u"startDate"_s,
        u"dueDate"_s, u"meeting"_s,  u"excludedParticipants"_s, u"attachments"_s,
    };
    return fields;
}

bool isFieldChange(const QString& identifier)
{
    return fieldIdentifiers().contains(identifier);
}

// Every identifier the log writes: each entry's log repeats a few of them, which a read entry
// shares rather than holds a copy of.
const QList<QString>& writtenIdentifiers()
{
    // Built on the first call, which must come after the constants defined above are initialised,
    // since the list copies them.
    static const QList<QString> identifiers = fieldIdentifiers() + QList<QString>{
        VLMeetingEntryChangeLogEntry::entryCreated,
        VLMeetingEntryChangeLogEntry::addMeetingLink,
        VLMeetingEntryChangeLogEntry::removeMeetingLink,
        VLMeetingEntryChangeLogEntry::addAttachment,
        VLMeetingEntryChangeLogEntry::removeAttachment,
    };
    return identifiers;
}

// The key of the localised name of a stored type, state or priority name.
QString enumerationKeyPrefix(const QString& identifier)
{
    if (identifier == u"type")
        return u"EntryType"_s;
    if (identifier == u"state")
        return u"EntryState"_s;
    if (identifier == u"priority")
        return u"EntryPriority"_s;
    // Empty tells localizedValue() that the value is no enumeration name.
    return {};
}

} // namespace

VLMeetingEntryChangeLogEntry::VLMeetingEntryChangeLogEntry(VLMeetingEntry* entry)
    : m_entry(entry)
{}

QString VLMeetingEntryChangeLogEntry::localizedAction() const
{
    // An identifier outside the field list, even an unknown one read from a file, is itself the
    // key of the text.
    if (!isFieldChange(m_identifier))
        return Strings::text(performViewStrings, m_identifier);
    // Notes and description share one label: a change of "notes" is shown with the text for
    // "description".
    const QString field = m_identifier == u"notes" ? u"description"_s : m_identifier;
    return Strings::text(performViewStrings, u"LVFieldChangeFormat"_s)
        .arg(Strings::text(performViewStrings, field));
}

QString VLMeetingEntryChangeLogEntry::localizedValueOld() const
{
    return localizedValue(m_valueOld);
}

QString VLMeetingEntryChangeLogEntry::localizedValueNew() const
{
    return localizedValue(m_valueNew);
}

QString VLMeetingEntryChangeLogEntry::localizedValue(const QString& value) const
{
    // Has to come first: an empty value of "type" would otherwise look up the bare key
    // "EntryType".
    if (value.isEmpty())
        return u""_s;
    // For example, identifier "state" with the value "Open" looks up "EntryStateOpen".
    if (const QString prefix = enumerationKeyPrefix(m_identifier); !prefix.isEmpty())
        return Strings::text(localizeableStrings, prefix + value);
    if (m_identifier == u"startDate" || m_identifier == u"dueDate") {
        // The date format comes from the document, reached through entry and project; if any of
        // the three is null, the stored text is returned unformatted.
        VLProjectServices* const project = m_entry ? m_entry->project() : nullptr;
        VLDocumentServices* const document = project ? project->document() : nullptr;
        return document ? document->stringFromDate(kx::nsDateFromXMLString(value),
                                                   VLDocumentServices::DateFormatter::ShortDate)
                        : value;
    }
    return value;
}

QString VLMeetingEntryChangeLogEntry::searchString() const
{
    return localizedAction() + u' ' + localizedValueNew() + u' ' + localizedValueOld();
}

void VLMeetingEntryChangeLogEntry::appendXmlRepresentation(QString& out,
                                                           const QString& indentation) const
{
    VLXMLElementWriter writer(out, indentation, elementName);
    // The owning entry is not written, and reading does not set it either.
    writer.writeOptionalDate(u"ChangeDate", m_dateTime);
    writer.writeOptionalText(u"Identifier", m_identifier);
    writer.writeOptionalCData(u"OldValue", m_valueOld);
    writer.writeOptionalCData(u"NewValue", m_valueNew);
    writer.finish();
}

void VLMeetingEntryChangeLogEntry::xmlParserDidEndElement(const QString& name)
{
    if (isElement(name, u"ChangeDate")) {
        m_dateTime = dateValue();
    } else if (isElement(name, u"Identifier") || isElement(name, u"Field")) {
        m_identifier = textValue(writtenIdentifiers());
    } else if (isElement(name, u"OldValue")) {
        m_valueOld = recurringTextValue();
    } else if (isElement(name, u"NewValue")) {
        m_valueNew = recurringTextValue();
    } else if (isElement(name, elementName)) {
        // Filling the members from XML is no edit, so the record is marked unchanged before
        // parsing goes back to the enclosing element.
        setChanged(false);
        handParserBack(name);
    }
}
