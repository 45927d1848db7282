#pragma once

#include "model/vldataobject.h"

#include <QDateTime>
#include <QImage>
#include <QUrl>
#include <QVariant>

#include <memory>
#include <optional>

class FileWrapper;
class KXError;
class VLAttachmentItemParent;
class VLProjectServices;

// A file carried by a meeting or a minutes entry. The record owns a copy of the file named
// after its uid ("Attachment<uid>.<extension>"), kept in the project's working folder until
// the project is saved and in the package's attachments folder afterwards, and in the working
// folder again once the record has left the project (undo may bring it back).
class VLAttachmentItem : public VLDataObject
{
public:
    enum State : int { Live = 0, Archived = 1 };
    enum Type : int { UserFile = 0, InvitationPdf = 1, MinutesPdf = 2 };

    static const QString elementName;

    // An empty record of the owner, as read from XML.
    explicit VLAttachmentItem(VLAttachmentItemParent* parent);

    // A new attachment whose file is copied from the location; null when there is no file
    // there or the copy fails. The title is the location's file name made unique among the
    // owner's attachments, or the given one.
    static std::shared_ptr<VLAttachmentItem> create(VLAttachmentItemParent* parent, quint64 uid,
                                                    const QUrl& url, KXError* error = nullptr);
    static std::shared_ptr<VLAttachmentItem> create(VLAttachmentItemParent* parent, quint64 uid,
                                                    const QUrl& url, const QString& title,
                                                    KXError* error = nullptr);

    // How the file comes into the working folder: copied, or taken (moved) where it is a copy
    // made for the attachment beforehand (on a worker, see attachmentstaging) that nothing else
    // reaches.
    enum class FileIntake { Copy, Take };
    static std::shared_ptr<VLAttachmentItem> create(VLAttachmentItemParent* parent, quint64 uid,
                                                    const QUrl& url, FileIntake intake,
                                                    KXError* error = nullptr);

    bool assignFileAtURL(const QUrl& url, KXError* error);
    // Copies the file into the project's working folder as fileName() and wraps the copy.
    bool assignFileAtURL(const QUrl& url, const QString& title, KXError* error);

    // A record of the same owner with this record's values (see updateValues()).
    std::shared_ptr<VLAttachmentItem> copy() const;
    // Copies uid, titles, notes, file wrapper, file description, size, date, icon and
    // change count.
    void updateValues(const VLAttachmentItem& other);
    // A copy for another owner with a new uid and its own copy of the file in the working
    // folder; null when the file cannot be copied.
    std::shared_ptr<VLAttachmentItem> makeCopyWithParent(VLAttachmentItemParent* parent,
                                                         KXError* error = nullptr) const;
    // The same for archiving an entry: the copy's state is Archived.
    std::shared_ptr<VLAttachmentItem> makeArchiveWithParent(VLAttachmentItemParent* parent,
                                                            KXError* error = nullptr) const;

    // The file of a record that left the project, which the package a save writes leaves out:
    // where it is in the package and where the record will read it in the working folder.
    struct FileToKeep
    {
        QString packagePath;
        QString workingPath;
    };
    // For a record that left the project, while a save takes its contents: the file to keep,
    // or none when the file is in the working folder already or not there at all.
    std::optional<FileToKeep> fileToKeep() const;
    // On any thread, before the package is replaced: puts the file into the working folder in
    // place of a file of that name there, as a hard link (the package's files are never written
    // in place, and nothing hands out a name of these) or, where the file system cannot link, as
    // a copy. False with the error when the working folder cannot take it.
    static bool keepFile(const FileToKeep& file, KXError* error);
    // Once the file was kept: the record reads it in the working folder until a save writes it
    // into the package again.
    void fileWasKept(const FileToKeep& file);

    QString fileName() const;
    // A new title as the user gave it, with the file's extension appended when the title has
    // none and the file has one.
    QString titleWithFileExtension(const QString& title) const;
    // The working folder while fileChanged, else the document's attachments folder.
    QString filePath() const;
    QString identifier() const;
    // True when the file is there as a regular file inside its folder; a link counts as
    // missing. Else false, with a no-such-file error.
    bool ensureFile(KXError* error = nullptr) const;

    // A fresh copy of the file to open, named after the title made a valid file name, in a new
    // private temporary folder; empty, with the error, when the copy cannot be made.
    QUrl copyForOpening(KXError* error) const;
    // Copies the file to the location. An existing destination is never overwritten: it is an
    // "exists" error unless it is this very file.
    bool saveFileToURL(const QUrl& url, KXError* error) const;
    // The same, replacing a file at the location (the user agreed to it): the copy is written
    // beside it and renamed over it, so a failed copy keeps the old file.
    bool replaceFileAtURL(const QUrl& url, KXError* error) const;
    // Copies the file into the folder under the cleaned, unique title (or name) and returns
    // the new path; null on failure.
    QString saveFileToSessionDir(const QString& folder) const;
    QString saveFileToSessionDirFileName(const QString& folder, const QString& name) const;

    QString fileSizeString() const;
    QString tokenTitle() const { return m_title; }
    QImage tokenImage() const { return m_fileIcon; }
    QImage dragImage() const;

    QVariant valueForKey(const QString& key) const;
    void setValueForKey(const QVariant& value, const QString& key);

    void appendXmlRepresentation(QString& out, const QString& indentation) const override;
    void xmlParserDidEndElement(const QString& elementName) override;

    bool includeInEmails() const { return m_includeInEmails; }
    void setIncludeInEmails(bool include) { m_includeInEmails = include; }
    bool hasFile() const { return m_hasFile; }
    bool fileChanged() const { return m_fileChanged; }
    void setFileChanged(bool fileChanged) { m_fileChanged = fileChanged; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    VLAttachmentItemParent* parent() const { return m_parent; }
    void setParent(VLAttachmentItemParent* parent) { m_parent = parent; }
    VLProjectServices* project() const { return m_project; }
    void setProject(VLProjectServices* project) { m_project = project; }
    std::shared_ptr<FileWrapper> fileWrapper() const { return m_fileWrapper; }
    void setFileWrapper(std::shared_ptr<FileWrapper> fileWrapper);
    quint64 uid() const { return m_uid; }
    void setUid(quint64 uid) { m_uid = uid; }
    quint64 changeCount() const { return m_changeCount; }
    void setChangeCount(quint64 changeCount) { m_changeCount = changeCount; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QString editTitle() const { return m_editTitle; }
    void setEditTitle(const QString& editTitle) { m_editTitle = editTitle; }
    QString notes() const { return m_notes; }
    void setNotes(const QString& notes) { m_notes = notes; }
    QString fileExtension() const { return m_fileExtension; }
    // An extension that could lead out of the folder ("/", "\", control characters, "." or
    // "..") is taken as none.
    void setFileExtension(const QString& fileExtension);
    QString fileType() const { return m_fileType; }
    void setFileType(const QString& fileType) { m_fileType = fileType; }
    qint64 fileSize() const { return m_fileSize; }
    void setFileSize(qint64 fileSize) { m_fileSize = fileSize; }
    QDateTime fileLastChange() const { return m_fileLastChange; }
    void setFileLastChange(const QDateTime& date) { m_fileLastChange = date; }
    QImage fileIcon() const { return m_fileIcon; }
    void setFileIcon(const QImage& icon) { m_fileIcon = icon; }

private:
    // assignFileAtURL() with the file copied or taken.
    bool assignFile(const QString& source, const QString& title, FileIntake intake, KXError* error);
    std::shared_ptr<VLAttachmentItem> makeDuplicateWithParent(VLAttachmentItemParent* parent,
                                                              KXError* error) const;
    QImage iconForExtension() const;
    // The location of the name in a new private temporary folder, once the file is known to be
    // there; empty, with the error, otherwise.
    QUrl placeInNewTemporaryFolder(const QString& name, KXError* error) const;

    bool m_includeInEmails = true;
    bool m_hasFile = true;
    bool m_fileChanged = true;
    int m_state = Live;
    int m_type = UserFile;
    VLAttachmentItemParent* m_parent = nullptr;
    VLProjectServices* m_project = nullptr;
    std::shared_ptr<FileWrapper> m_fileWrapper;
    quint64 m_uid = 0;
    quint64 m_changeCount = 0;
    QString m_title;
    QString m_editTitle;
    QString m_notes;
    QString m_fileExtension;
    QString m_fileType;
    qint64 m_fileSize = 0;
    QDateTime m_fileLastChange;
    QImage m_fileIcon;
};
