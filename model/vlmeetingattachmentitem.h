#pragma once

#include "model/vldataobject.h"

class VLAttachmentItemParent;

// A meeting attachment of older project files ("Attachment"): a file kept in the older
// package, or only linked by an absolute path. The meeting turns it into a VLAttachmentItem
// while loading.
class VLMeetingAttachmentItem : public VLDataObject
{
public:
    static const QString elementName;

    // The name a linked file gets: "Attachment<meeting uid>_<uid>.<extension of the path>".
    QString makeFileName(const QString& path) const;

    bool fileEmbedded() const { return m_fileEmbedded; }
    void setFileEmbedded(bool embedded) { m_fileEmbedded = embedded; }
    bool hasFile() const { return m_fileEmbedded; }
    VLAttachmentItemParent* meeting() const { return m_meeting; }
    void setMeeting(VLAttachmentItemParent* meeting) { m_meeting = meeting; }
    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& filePath) { m_filePath = filePath; }
    QString fileExtension() const { return m_fileExtension; }
    void setFileExtension(const QString& fileExtension) { m_fileExtension = fileExtension; }

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

private:
    // "File": an absolute path links a file; a plain name names an embedded one. A name that
    // would lead out of the package folder is ignored.
    void readFile(const QString& text);

    bool m_fileEmbedded = false;
    VLAttachmentItemParent* m_meeting = nullptr;
    quint64 m_uid = 0;
    QString m_title;
    QString m_fileName;
    QString m_filePath;
    QString m_fileExtension;
};
