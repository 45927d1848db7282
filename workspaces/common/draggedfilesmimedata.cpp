#include "workspaces/common/draggedfilesmimedata.h"

#include "kit/errorpresenter.h"
#include "kit/strings.h"
#include "kit/vlcommon.h"
#include "model/filesystem.h"

#include <QCoreApplication>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString uriListType = u"text/uri-list"_s;

} // namespace

const QString DraggedFilesMimeData::errorDomain = u"VLDraggedFiles"_s;

DraggedFilesMimeData::DraggedFilesMimeData(const QString& folder, QList<File> files)
    : m_folder(folder)
    , m_files(std::move(files))
{
    if (hasFiles())
        m_worker = std::jthread([this](std::stop_token stop) { copyFiles(stop); });
}

DraggedFilesMimeData::~DraggedFilesMimeData() = default;

void DraggedFilesMimeData::copyFiles(const std::stop_token& stop)
{
    for (const File& file : m_files) {
        // Only this worker writes into the folder, so a free name stays free.
        const QString name = kx::getUniqueFilename(m_folder, file.name);
        const QString copy = m_folder + u'/' + name;
        if (name.isNull()) {
            m_copyFailure = FileSystem::error(FileSystem::Exists, u"Every name is taken"_s,
                                              m_folder + u'/' + file.name);
        } else if (FileSystem::copyFile(file.source, copy, &m_copyFailure, stop)) {
            m_copies << QUrl::fromLocalFile(copy);
            continue;
        }
        m_failedName = file.name;
        return;
    }
}

QList<QUrl> DraggedFilesMimeData::waitForFiles(KXError* error) const
{
    if (m_worker.joinable())
        m_worker.join();
    if (m_failedName.isNull())
        return m_copies;
    KXError::report(
        error,
        KXError(
            errorDomain, NotHandedOver,
            {{KXError::localizedDescriptionKey,
              Strings::text(u"LocalizeableStrings"_s, u"FileNotDroppedFormat"_s).arg(m_failedName)},
             {KXError::localizedFailureReasonKey, m_copyFailure.localizedDescription()}}));
    return {};
}

QStringList DraggedFilesMimeData::formats() const
{
    QStringList formats = QMimeData::formats();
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
        tellOnce(failure);
        return {};
    }
    QVariantList urls;
    for (const QUrl& copy : copies)
        urls << copy;
    return urls;
}

void DraggedFilesMimeData::tellOnce(const KXError& failure) const
{
    if (std::exchange(m_failureTold, true))
        return;
    // The target waits for this answer, so the alert comes after it.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [failure] { kx::presentError(failure); },
        Qt::QueuedConnection);
}
