#pragma once

#include "model/vldataobject.h"

#include <QDateTime>
#include <QString>

class VLMeetingEntry;

// One change of a minutes entry: when it happened, what changed (a property key of the entry
// or an action identifier such as "entryCreated") and the old and new value as text.
class VLMeetingEntryChangeLogEntry : public VLDataObject
{
public:
    static const QString elementName;

    // Action identifiers besides the entry's property keys.
    static const QString entryCreated;
    static const QString addMeetingLink;
    static const QString removeMeetingLink;
    static const QString addAttachment;
    static const QString removeAttachment;

    VLMeetingEntryChangeLogEntry() = default;
    explicit VLMeetingEntryChangeLogEntry(VLMeetingEntry* entry);

    // The texts shown in lists and written to the change-log file.
    QString localizedAction() const;
    QString localizedValueOld() const;
    QString localizedValueNew() const;
    // The localised action, new value and old value, for searching.
    QString searchString() const;

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    // The entry the record belongs to; not owned, the entry owns its log.
    VLMeetingEntry* entry() const { return m_entry; }
    void setEntry(VLMeetingEntry* entry) { m_entry = entry; }
    QDateTime dateTime() const { return m_dateTime; }
    void setDateTime(const QDateTime& dateTime) { m_dateTime = dateTime; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    QString valueOld() const { return m_valueOld; }
    void setValueOld(const QString& value) { m_valueOld = value; }
    QString valueNew() const { return m_valueNew; }
    void setValueNew(const QString& value) { m_valueNew = value; }

private:
    QString localizedValue(const QString& value) const;

    VLMeetingEntry* m_entry = nullptr;
    QDateTime m_dateTime;
    QString m_identifier;
    QString m_valueOld;
    QString m_valueNew;
};
