#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

// Files dropped to become attachments are copied into the project on a worker, so that the
// window answers while a large file is copied, and only once: the attachments take these
// copies (VLAttachmentItem::FileIntake::Take) instead of copying the files again.
namespace attachmentstaging {

// A file to attach and the name its copy takes, from which the attachment's title comes.
struct FileToAttach
{
    QUrl file;
    QString name;
};
// The files, each under its own name.
QList<FileToAttach> underTheirNames(const QList<QUrl>& files);

// Copies each file on a worker into a new folder inside the working folder, under its name in
// a folder of its own, then hands `done`, on the window's thread and while the context
// lives, the files to attach in order: each copy; a folder as it was dropped; for a file that
// could not be copied, its place among the copies, where there is none. A working folder
// removed meanwhile (the document closed or reverted) is not made again, and its files are not
// copied. The folder goes once `done` returned.
void stageFiles(const QString& workingFolder, const QList<FileToAttach>& files,
                const QObject& context, std::function<void(const QList<QUrl>& staged)> done);

} // namespace attachmentstaging
