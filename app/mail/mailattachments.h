#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// A private folder of the temporary location for the packed attachments of one delivery,
// removed with everything in it when this object goes; its path is empty when it could not be
// made.
class AttachmentsWorkFolder
{
public:
    explicit AttachmentsWorkFolder(const QString& prefix);
    ~AttachmentsWorkFolder();
    AttachmentsWorkFolder(const AttachmentsWorkFolder&) = delete;
    AttachmentsWorkFolder& operator=(const AttachmentsWorkFolder&) = delete;

    QString path() const { return m_path; }

private:
    QString m_path;
};

// The files a mail attaches: files as they are, folders packed by /usr/bin/zip as "<name>.zip"
// below workFolder, a private folder of the delivery. False, with a text that names the culprit,
// when a listed path no longer exists, a folder cannot be packed or shouldCancel answered true.
bool prepareAttachments(const QStringList& paths, const QString& workFolder,
                        const std::function<bool()>& shouldCancel, QStringList* files,
                        QString* error);

// Whether two attachments hold the same bytes: two files of equal contents, or two folders with
// the same names in them, each of the same contents, links compared as links. Reads both in
// full where their sizes agree.
bool haveSameContents(const QString& first, const QString& second);

// Packs everything below folder into the zip file at zipPath. Symbolic links go in as links,
// so nothing outside the folder is packed through them.
bool zipFolder(const QString& folder, const QString& zipPath,
               const std::function<bool()>& shouldCancel, QString* error);
