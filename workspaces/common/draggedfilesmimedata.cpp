/*
 * Copies dragged files on a worker thread and answers a drop target's request for text/uri-list
 * with the URLs of the copies. The constructor starts the worker; retrieveData() calls
 * waitForFiles(), which runs a nested event loop until m_finished is set, joins the worker and
 * only then reads its results. discardCopies() cuts this short: it sets m_discarded, stops the
 * worker and removes the folder, and a waiting request returns no URLs. Once m_handedOut is set,
 * the destructor and dragEnded() leave the folder in place. The worker touches no flag but
 * m_finished, so that one alone is atomic.
 */
#include "workspaces/common/draggedfilesmimedata.h"

#include "kit/errorpresenter.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString uriListType = u"text/uri-list"_s;
// A copy that ends this soon shows no progress.
constexpr int progressDelayMs = 400;
constexpr int progressSteps = 1000;
constexpr int pollIntervalMs = 50;

QString localizedText(const QString& key)
{
    return Strings::text(u"LocalizeableStrings"_s, key);
}

bool copyOnWorker(const QString& from, const QString& to, KXError* error, std::stop_token stop)
{
    return FileSystem::copyFile(from, to, error, std::move(stop));
}

} // namespace

QList<DraggedFilesMimeData::KeptCopies>& DraggedFilesMimeData::keptCopies()
{
    static QList<KeptCopies> kept;
    return kept;
}

void DraggedFilesMimeData::removeKeptCopies()
{
    // The list is emptied before the loop. Data that still lives goes through discardCopies(),
    // which also marks it, so that a later request gets no URLs of removed files.
    for (const KeptCopies& kept : std::exchange(keptCopies(), {})) {
        if (kept.data)
            kept.data->discardCopies();
        else
            QDir(kept.folder).removeRecursively();
    }
}

const QString DraggedFilesMimeData::errorDomain = u"VLDraggedFiles"_s;

DraggedFilesMimeData::DraggedFilesMimeData(const QString& folder, QList<File> files, Copier copier)
    : m_folder(folder)
    , m_files(std::move(files))
    , m_copier(copier ? copier : copyOnWorker)
{
    // A target that read an earlier drag's copies has had the time to take them.
    removeKeptCopies();
    for (const File& file : m_files)
        m_totalBytes += QFileInfo(file.source).size();
    // Started last, when the members that the worker reads all have their values. Without files
    // there is no worker, so m_finished is set here.
    if (hasFiles())
        m_worker = std::jthread([this](std::stop_token stop) { copyFiles(stop); });
    else
        m_finished = true;
}

DraggedFilesMimeData::~DraggedFilesMimeData()
{
    // Copies are handed out only after waitForFiles() joined the worker, so in that case there is
    // nothing left to stop.
    if (!m_handedOut)
        discardCopies();
}

void DraggedFilesMimeData::copyFiles(const std::stop_token& stop)
{
    for (const File& file : m_files) {
        // Only this worker writes into the folder, so a free name stays free.
        const QString name = kx::getUniqueFilename(m_folder, file.name);
        const QString copy = m_folder + u'/' + name;
        if (name.isNull()) {
            m_copyFailure = FileSystem::error(FileSystem::Exists, u"Every name is taken"_s,
                                              m_folder + u'/' + file.name);
        } else if (m_copier(file.source, copy, &m_copyFailure, stop)) {
            m_copies << QUrl::fromLocalFile(copy);
            continue;
        }
        // One failure spoils the whole drop: if the second of three files fails, the third is not
        // tried and waitForFiles() does not hand out the first.
        m_failedName = file.name;
        break;
    }
    // Set after the results are written, and after a failure too, or waitWhileCopying() would go
    // on waiting.
    m_finished = true;
}

QList<QUrl> DraggedFilesMimeData::waitForFiles(KXError* error) const
{
    // False from the wait means that this object is gone, so the return must come before any
    // member is read again.
    if (!m_discarded && !m_finished && !waitWhileCopying())
        return {};
    // Checked after the wait, since Cancel or the end of the drag may have discarded the copies
    // meanwhile.
    if (m_discarded)
        return {};
    // The worker may still be returning after it set m_finished. A later call finds it joined
    // already and goes straight to the results.
    if (m_worker.joinable())
        m_worker.join();
    if (m_failedName.isNull())
        return m_copies;
    KXError::report(error, KXError(errorDomain, NotHandedOver,
                                   {{KXError::localizedDescriptionKey,
                                     localizedText(u"FileNotDroppedFormat"_s).arg(m_failedName)},
                                    {KXError::localizedFailureReasonKey,
                                     m_copyFailure.localizedDescription()}}));
    return {};
}

bool DraggedFilesMimeData::waitWhileCopying() const
{
    // The platform may delete a drag's data once its drop is done, even while the data waits.
    const QPointer<const DraggedFilesMimeData> alive(this);
    // A request made while another waits (a target asking again) waits with it.
    QPointer<QProgressDialog> progress = m_progress;
    // Only the request that opened the dialog deletes it; a nested one just shares it.
    const bool ownsProgress = !progress;
    if (ownsProgress) {
        progress = new QProgressDialog(localizedText(u"DraggedFilesProgressMessage"_s),
                                       localizedText(u"Cancel"_s), 0, progressSteps,
                                       QApplication::activeWindow());
        progress->setWindowModality(Qt::ApplicationModal);
        // The bytes can reach the total before the worker is done, and the dialog must not reset
        // or close itself then.
        progress->setAutoReset(false);
        progress->setAutoClose(false);
        connect(progress, &QProgressDialog::canceled, this, [this] { discardCopies(); });
        m_progress = progress;
        progress->setMinimumDuration(progressDelayMs);
        progress->setValue(0);
    }
    QEventLoop loop;
    // The timer's handler is cut off when this object is destroyed, so polling could no longer end
    // the loop.
    connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [this, &loop] {
        if (m_finished || m_discarded) {
            loop.quit();
            return;
        }
        if (m_progress && m_totalBytes > 0) {
            // Bytes become steps: 3 MB of 12 MB gives 250 of 1000. The minimum holds the bar at
            // its end if a source grew after m_totalBytes was taken.
            m_progress->setValue(
                int(std::min<qint64>(progressSteps, copiedBytes() * progressSteps / m_totalBytes)));
        }
    });
    poll.start(pollIntervalMs);
    loop.exec();
    // From here on only locals are used, because this object may have been deleted inside the
    // loop.
    if (ownsProgress)
        delete progress;
    return !alive.isNull();
}

qint64 DraggedFilesMimeData::copiedBytes() const
{
    qint64 bytes = 0;
    // The copies lie directly in the folder, so no subfolders are searched. Hidden files count
    // too, as a dragged file's name may start with a dot.
    QDirIterator copies(m_folder, QDir::Files | QDir::Hidden);
    while (copies.hasNext())
        bytes += copies.nextFileInfo().size();
    return bytes;
}

void DraggedFilesMimeData::dragEnded(Qt::DropAction action)
{
    if (action != Qt::IgnoreAction)
        return;
    // Some targets take a drop that the platform reports as none: copies handed out already
    // stay for them to read.
    if (m_handedOut)
        keptCopies().append({this, m_folder});
    else
        discardCopies();
}

void DraggedFilesMimeData::discardCopies() const
{
    // The flag is set first, so a repeated call does nothing and a waiting loop ends at its next
    // poll.
    if (std::exchange(m_discarded, true))
        return;
    // The worker must have ended before the folder goes, or it could still be writing there.
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
    // An empty path makes QDir mean the current directory, which must not be removed.
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

QStringList DraggedFilesMimeData::formats() const
{
    QStringList formats = QMimeData::formats();
    // The URLs are not stored in the base class, so the format is announced here; a target can
    // then accept the drag before the copies exist.
    if (hasFiles() && !formats.contains(uriListType))
        formats << uriListType;
    return formats;
}

QVariant DraggedFilesMimeData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != uriListType || !hasFiles())
        return QMimeData::retrieveData(mimeType, type);
    KXError failure;
    const QList<QUrl> copies = waitForFiles(&failure);
    if (copies.isEmpty()) {
        // Nothing was copied for a drop that ended first, and the data may be gone.
        if (!failure.isNull())
            tellOnce(failure);
        return {};
    }
    m_handedOut = true;
    // A list of variants that each hold a URL is a form QMimeData::urls() can read.
    QVariantList urls;
    for (const QUrl& copy : copies)
        urls << copy;
    return urls;
}

void DraggedFilesMimeData::tellOnce(const KXError& failure) const
{
    // A target may ask for the same data several times, and each request would meet the same
    // failure.
    if (std::exchange(m_failureTold, true))
        return;
    // The target waits for this answer, so the alert comes after it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [failure] { kx::presentError(failure); },
        Qt::QueuedConnection);
}
