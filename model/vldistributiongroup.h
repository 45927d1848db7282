#pragma once

#include "model/vldataobject.h"

#include <QList>
#include <QVariant>

#include <memory>

class QMimeData;
class VLParticipant;
class VLProjectServices;

// A named group of the project's participants, used to invite several at once. The group
// refers to its members; they belong to the project.
class VLDistributionGroup : public VLDataObject
{
public:
    static const QString elementName;
    // The pasteboard type of a dragged group: its uid in decimal.
    static const QString pasteboardType;

    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }

    // The members in the user's order; the change operations edit the list in place.
    QList<std::shared_ptr<VLParticipant>>& participants() { return m_participants; }
    const QList<std::shared_ptr<VLParticipant>>& participants() const { return m_participants; }

    // "group" followed by the uid.
    QString fileName() const;

    void writeToMimeData(QMimeData& mimeData) const;

    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    // Members are resolved through the project while reading, so the project's participants
    // must be read before its groups.
    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    QString m_name;
    QList<std::shared_ptr<VLParticipant>> m_participants;
};
