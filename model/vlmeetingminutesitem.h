#pragma once

#include "model/vldataobject.h"

#include <QUrl>

class VLMeeting;

// A minutes document that old versions of the program produced, as its meeting's element
// described it ("MeetingMinute"). Read for the upgrade of old projects; never written.
class VLMeetingMinutesItem : public VLDataObject
{
public:
    static const QString elementName;

    void xmlParserDidEndElement(const QString& elementName) override;

    VLMeeting* meeting() const { return m_meeting; }
    void setMeeting(VLMeeting* meeting) { m_meeting = meeting; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& filePath) { m_filePath = filePath; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The key of the title's form, and the number the title carries.
    QString titleIdentifier() const { return m_titleIdentifier; }
    void setTitleIdentifier(const QString& identifier) { m_titleIdentifier = identifier; }
    quint64 titleIndex() const { return m_titleIndex; }
    void setTitleIndex(quint64 index) { m_titleIndex = index; }

private:
    void rebuildTitle();

    VLMeeting* m_meeting = nullptr;
    QString m_fileName;
    QString m_filePath;
    QUrl m_url;
    QString m_title = QStringLiteral("Meeting Minutes");
    QString m_titleIdentifier;
    quint64 m_titleIndex = 0;
};
