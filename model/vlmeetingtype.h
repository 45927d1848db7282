#pragma once

#include "model/vldataobject.h"

#include <QVariant>

class VLProjectServices;

// A named kind of meeting; its name is unique within the project without regard to case.
class VLMeetingType : public VLDataObject
{
public:
    static const QString elementName;

    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }

    // The name the type would get for the proposed one: the default name for an empty
    // proposal, then " 2", " 3", ... appended while another type of the project has it.
    QString makeDisplayName(const QString& proposedName) const;

    // "name" passes through makeDisplayName() first.
    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    VLProjectServices* m_project = nullptr;
    quint64 m_uid = 0;
    QString m_name;
};
