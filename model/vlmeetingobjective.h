#pragma once

#include "model/vldataobject.h"

#include <QImage>
#include <QVariant>

#include <memory>

class VLMeeting;

// One line of a meeting's objectives: something the meeting is to settle, or explicitly not.
class VLMeetingObjective : public VLDataObject
{
public:
    enum Type : int { Objective = 0, NonObjective = 1 };

    static const QString elementName;

    // Same meeting, type and title.
    std::shared_ptr<VLMeetingObjective> copy() const;

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString title() const { return m_title; }
    // Also sets the edit title.
    void setTitle(const QString& title);
    // The title while it is being typed in the objectives list.
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString& editTitle) { m_editTitle = editTitle; }
    VLMeeting* meeting() const { return m_meeting; }
    void setMeeting(VLMeeting* meeting) { m_meeting = meeting; }

    QString localizedTypeString() const;
    // "VLObjective" or "VLNoneObjective".
    QString typeString() const;
    QString typeImageName() const;
    QImage typeImage() const;

    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    int m_type = Objective;
    VLMeeting* m_meeting = nullptr;
    QString m_editTitle;
    QString m_title;
};
