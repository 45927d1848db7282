#pragma once

#include "model/vldataobject.h"

#include <QImage>
#include <QVariant>

#include <memory>

class VLMeeting;
class VLParticipant;

// The place of one participant in one meeting: who, whether present, excused or absent, and
// notes about that person for this meeting. In an archived meeting it refers to the
// meeting's own snapshot of the participant.
class VLMeetingParticipant : public VLDataObject
{
public:
    enum PresenceState : int { Present = 0, AbsentExcused = 1, AbsentUnexcused = 2 };

    static const QString elementName;
    // The element of older files, which name the participant by "UID".
    static const QString legacyElementName;

    // Same meeting, state, row height, participant and notes; the overrides are not copied.
    std::shared_ptr<VLMeetingParticipant> copy() const;

    // The override when set, else the participant's.
    QString displayName() const;
    QImage image() const;

    QString stateString() const;
    QString localizedStateString() const;
    QString stateImageName() const;
    QImage stateImage() const;

    // The participant's name forms, by which the meeting sorts its list; "" without one.
    QString lastFirstName() const;
    QString firstLastName() const;
    QString companyLastFirstName() const;
    QString companyFirstLastName() const;

    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double rowHeight) { m_rowHeight = rowHeight; }
    quint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(quint64 rowIndex) { m_rowIndex = rowIndex; }
    QString editNotes() const { return m_editNotes; }
    void setEditNotes(const QString& editNotes) { m_editNotes = editNotes; }
    VLMeeting* meeting() const { return m_meeting; }
    void setMeeting(VLMeeting* meeting) { m_meeting = meeting; }
    const std::shared_ptr<VLParticipant>& participant() const { return m_participant; }
    void setParticipant(std::shared_ptr<VLParticipant> participant);
    void setDisplayName(const QString& displayName) { m_displayName = displayName; }
    void setImage(const QImage& image) { m_image = image; }
    QString notes() const { return m_notes; }
    // Also sets the edit notes.
    void setNotes(const QString& notes);

private:
    void readLegacyDisplayName(const QString& displayName);

    int m_state = Present;
    double m_rowHeight = 0;
    quint64 m_rowIndex = 0;
    QString m_editNotes;
    VLMeeting* m_meeting = nullptr;
    std::shared_ptr<VLParticipant> m_participant;
    QString m_displayName;
    QImage m_image;
    QString m_notes;
};
