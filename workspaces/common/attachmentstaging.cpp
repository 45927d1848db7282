#include "workspaces/common/attachmentstaging.h"

#include "model/filedescriptor.h"
#include "model/filesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace attachmentstaging {

namespace {

// The files to attach in the staging folder, copied there when the folder's descriptor is
// given; a folder stays where it is. Each file's own folder is made inside the staging folder
// the descriptor holds, never again at its path: once the project's working folder has gone
// (the document closed or reverted meanwhile), nothing is made and the copies fail.
QList<QUrl> stagedFiles(const QString& folder, const FileDescriptor* copyInto,
                        const QList<FileToAttach>& files)
{
    QList<QUrl> staged;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString source = files[index].file.toLocalFile();
        if (QFileInfo(source).isDir()) {
            staged << files[index].file;
            continue;
        }
        const QString& name = files[index].name;
        const QString ownName = QString::number(index);
        const QString target =
            folder + u'/' + ownName + u'/' +
            (FileSystem::isSingleComponentName(name) ? name : QFileInfo(source).fileName());
        if (copyInto &&
            ::mkdirat(copyInto->get(), QFile::encodeName(ownName).constData(), 0700) == 0)
            FileSystem::copyFile(source, target, nullptr);
        staged << QUrl::fromLocalFile(target);
    }
    return staged;
}

} // namespace

QList<FileToAttach> underTheirNames(const QList<QUrl>& files)
{
    QList<FileToAttach> named;
    for (const QUrl& file : files)
        named.append({file, file.fileName()});
    return named;
}

void stageFiles(const QString& workingFolder, const QList<FileToAttach>& files,
                const QObject& context, std::function<void(const QList<QUrl>& staged)> done)
{
    const bool room = FileSystem::makeFolder(workingFolder, nullptr);
    // A name of its own that no attachment's file has.
    QTemporaryDir staging(workingFolder + u"/.staging-XXXXXX"_s);
    auto copyInto = std::make_shared<const FileDescriptor>(
        room && staging.isValid() ? ::open(QFile::encodeName(staging.path()).constData(),
                                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                                  : -1);
    if (!copyInto->isValid()) {
        // With no room to copy into, every file is left out.
        done(stagedFiles(workingFolder + u"/.staging-none"_s, nullptr, files));
        return;
    }
    staging.setAutoRemove(false);
    QThreadPool::globalInstance()->start([folder = staging.path(), copyInto, files,
                                          receiver = QPointer<const QObject>(&context),
                                          done = std::move(done)]() mutable {
        const QList<QUrl> staged = stagedFiles(folder, copyInto.get(), files);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [folder, staged, receiver, done = std::move(done)] {
                if (receiver)
                    done(staged);
                QDir(folder).removeRecursively();
            },
            Qt::QueuedConnection);
    });
}

} // namespace attachmentstaging
