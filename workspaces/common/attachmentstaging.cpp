#include "workspaces/common/attachmentstaging.h"

#include "model/filesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace attachmentstaging {

namespace {

// The files to attach in the staging folder, copied there when `copy` is set; a folder stays
// where it is.
QList<QUrl> stagedFiles(const QString& folder, const QList<FileToAttach>& files, bool copy)
{
    QList<QUrl> staged;
    for (qsizetype index = 0; index < files.size(); ++index) {
        const QString source = files[index].file.toLocalFile();
        if (QFileInfo(source).isDir()) {
            staged << files[index].file;
            continue;
        }
        const QString& name = files[index].name;
        const QString own = folder + u'/' + QString::number(index);
        const QString target =
            own + u'/' +
            (FileSystem::isSingleComponentName(name) ? name : QFileInfo(source).fileName());
        if (copy && FileSystem::makeFolder(own, nullptr))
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
    if (!room || !staging.isValid()) {
        // With no room to copy into, every file is left out.
        done(stagedFiles(workingFolder + u"/.staging-none"_s, files, false));
        return;
    }
    staging.setAutoRemove(false);
    QThreadPool::globalInstance()->start([folder = staging.path(), files,
                                          receiver = QPointer<const QObject>(&context),
                                          done = std::move(done)]() mutable {
        const QList<QUrl> staged = stagedFiles(folder, files, true);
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
