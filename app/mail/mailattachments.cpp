/*
 * Turns the paths a mail attaches into plain files: files pass through untouched, and folders are
 * packed by an external zip process. prepareAttachments() walks the list and calls zipFolder() for
 * each folder, which asks the cancel callback while the process runs. The archives lie below the
 * work folder, so its AttachmentsWorkFolder has to outlive every use of the returned paths.
 * haveSameContents() stands apart from this path and compares two attachments on disk.
 */
#include "app/mail/mailattachments.h"

#include "kit/vlcommon.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int cancelPollMilliseconds = 100;
constexpr qint64 comparedChunkBytes = 64 * 1024;

// Sizes are compared before anything is opened, so files of different length cost no read.
bool haveSameBytes(const QString& first, const QString& second)
{
    QFile one(first);
    QFile other(second);
    if (one.size() != other.size() || !one.open(QIODevice::ReadOnly) ||
        !other.open(QIODevice::ReadOnly))
        return false;
    while (!one.atEnd()) {
        if (one.read(comparedChunkBytes) != other.read(comparedChunkBytes))
            return false;
    }
    // The second file may have grown since the sizes were compared, so it has to be at its end
    // too.
    return other.atEnd() && one.error() == QFileDevice::NoError;
}

} // namespace

AttachmentsWorkFolder::AttachmentsWorkFolder(const QString& prefix)
    : m_path(kx::pathForTemporaryFile(prefix, {}))
{
    // An empty path is the sign of failure that path() passes on and the destructor checks.
    if (!m_path.isEmpty() && !QDir().mkpath(m_path))
        m_path.clear();
}

AttachmentsWorkFolder::~AttachmentsWorkFolder()
{
    // QDir takes an empty path for the current directory, so without this check a failed
    // construction would end in deleting that.
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

bool haveSameContents(const QString& first, const QString& second)
{
    const QFileInfo one(first);
    const QFileInfo other(second);
    // Links come first because isFile() and isDir() follow them to their targets.
    if (one.isSymLink() || other.isSymLink())
        return one.isSymLink() && other.isSymLink() && one.symLinkTarget() == other.symLinkTarget();
    if (one.isFile() || other.isFile())
        return one.isFile() && other.isFile() && haveSameBytes(first, second);
    if (!one.isDir() || !other.isDir())
        return false;
    // Hidden and System bring in dot files and broken links, so a difference in those counts as
    // well.
    const QDir::Filters entries =
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    // Both lists are sorted the same way, so comparing them compares the sets of names.
    const QStringList names = QDir(first).entryList(entries, QDir::Name);
    if (names != QDir(second).entryList(entries, QDir::Name))
        return false;
    return std::all_of(names.cbegin(), names.cend(), [&first, &second](const QString& name) {
        return haveSameContents(first + u'/' + name, second + u'/' + name);
    });
}

bool zipFolder(const QString& folder, const QString& zipPath,
               const std::function<bool()>& shouldCancel, QString* error)
{
    QProcess zip;
    // Names in the archive become relative to the folder. A relative zipPath would be resolved
    // against it too, so pass an absolute one.
    zip.setWorkingDirectory(folder);
    zip.setProcessChannelMode(QProcess::MergedChannels);
    // No shell runs here, so zip itself receives the asterisk as a pattern.
    zip.start(u"/usr/bin/zip"_s, {u"-r"_s, u"-q"_s, u"-y"_s, zipPath, u"."_s, u"-i"_s, u"*"_s});
    bool finished = false;
    if (zip.waitForStarted()) {
        // waitForFinished() also returns false for a process that is no longer running; the state
        // check keeps that from looping forever.
        while (!(finished = zip.waitForFinished(cancelPollMilliseconds)) && !shouldCancel() &&
               zip.state() == QProcess::Running) {}
        if (!finished && zip.state() == QProcess::Running) {
            zip.kill();
            // Waiting after the kill makes sure that nothing writes to the archive while it is
            // removed below.
            zip.waitForFinished();
        }
    }
    if (finished && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0 &&
        QFileInfo(zipPath).isFile())
        return true;
    QFile::remove(zipPath);
    *error = u"The folder \u201c%1\u201d could not be packed into a zip file. %2"_s.arg(
        folder, shouldCancel() ? u"Canceled"_s : QString::fromLocal8Bit(zip.readAll()).trimmed());
    return false;
}

bool prepareAttachments(const QStringList& paths, const QString& workFolder,
                        const std::function<bool()>& shouldCancel, QStringList* files,
                        QString* error)
{
    files->clear();
    for (qsizetype index = 0; index < paths.size(); ++index) {
        const QFileInfo info(paths.at(index));
        if (!info.exists()) {
            *error = u"The attachment \u201c%1\u201d no longer exists."_s.arg(paths.at(index));
            return false;
        }
        if (!info.isDir()) {
            files->append(paths.at(index));
            continue;
        }
        // A folder of its own for each zip file, as two attached folders may share a name.
        const QString folder = QDir(workFolder).filePath(QString::number(index));
        // With the folder "Plans" at index 1 this gives "1/Plans.zip" below workFolder.
        const QString zipPath = folder + u'/' + info.fileName() + u".zip"_s;
        if (!QDir().mkpath(folder) || !zipFolder(paths.at(index), zipPath, shouldCancel, error)) {
            // zipFolder() sets a text whenever it fails, so an empty one means that mkpath()
            // failed. This needs *error to be empty on entry.
            if (error->isEmpty())
                *error = u"No folder for the zip file of \u201c%1\u201d."_s.arg(paths.at(index));
            return false;
        }
        files->append(zipPath);
    }
    return true;
}
