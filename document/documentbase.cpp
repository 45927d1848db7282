#include "document/documentbase.h"

#include "document/packagewriter.h"
#include "document/savedversion.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/filesystem.h"
#include "model/filewrapper.h"
#include "undo/dvundomanager.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUuid>

using namespace Qt::Literals::StringLiterals;

const QString DocumentBase::autosaveFolderName = u"Autosave Information"_s;

DocumentBase::DocumentBase(QObject* parent)
    : QObject(parent)
    , m_undoManager(std::make_unique<DVUndoManager>())
    , m_autosaveTimer(std::make_unique<QTimer>())
{
    auto& center = NotificationCenter::defaultCenter();
    m_didCloseGroup =
        center.addObserver(NSUndoManagerDidCloseUndoGroupNotification, m_undoManager.get(),
                           [this](const Notification& note) { undoManagerDidCloseGroup(note); });
    m_didUndo =
        center.addObserver(NSUndoManagerDidUndoChangeNotification, m_undoManager.get(),
                           [this](const Notification&) { updateChangeCount(ChangeKind::Undone); });
    m_didRedo =
        center.addObserver(NSUndoManagerDidRedoChangeNotification, m_undoManager.get(),
                           [this](const Notification&) { updateChangeCount(ChangeKind::Redone); });
    m_autosaveTimer->setInterval(autosaveIntervalMs);
    connect(m_autosaveTimer.get(), &QTimer::timeout, this, &DocumentBase::autosaveOnSchedule);
    m_autosaveTimer->start();
}

// One save in the background: what the document's thread took, and what the worker reports.
struct DocumentBase::Writing
{
    QString path;
    // The package that the document's files lie in; empty while it is untitled.
    QString readFrom;
    SaveOperation operation = SaveOperation::Save;
    // The document's counts when the contents were taken; the saved change count becomes
    // unreachable (-1) when a new change replaces the taken state meanwhile.
    qint64 changeCount = 0;
    quint64 editGeneration = 0;
    std::shared_ptr<FileWrapper> tree;
    // The package whose saved version the worker keeps before it writes, when the write
    // replaces it and none is kept yet; and the version kept, which marks the tree as its
    // autosave.
    QString packageToKeep;
    std::unique_ptr<SavedVersion> savedVersion;
    // The saved version of the package that a save replaces: it goes as soon as the written
    // package is in place, while the staging folder still holds the mark that named it.
    std::unique_ptr<SavedVersion> replacedVersion;
    std::function<void()> workBeforeWriting;
    // Started by saveInBackground(), whose caller learns the outcome from the signals.
    bool inBackground = false;
    quint64 serial = 0;
    std::unique_ptr<QThread> worker;
    // Set by the worker before it finishes.
    bool written = false;
    KXError error;
};

DocumentBase::~DocumentBase()
{
    // The worker only touches its own tree; the written package needs nothing more. A version
    // that it kept is what the person saved while the package carries its mark.
    if (m_writing) {
        m_writing->worker->wait();
        takeVersionKeptBy(*m_writing);
    }
    // Gone without closing (the run ended without reviewing it): the package keeps its
    // autosave and the saved version stays beside it, for the next open to take over.
    if (m_savedVersion)
        m_savedVersion->leaveOnDisk();
}

QString DocumentBase::displayName() const
{
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).completeBaseName();
    if (!m_displayName.isEmpty())
        return m_displayName;
    return Strings::text(u"LocalizeableStrings"_s, u"UntitledDocumentName"_s);
}

void DocumentBase::updateChangeCount(ChangeKind kind)
{
    switch (kind) {
    case ChangeKind::Done:
        // A new change after undoing past the saved state clears the redo steps that led back.
        if (m_writing && m_changeCount < m_writing->changeCount)
            m_writing->changeCount = -1;
        setChangeCounts(m_changeCount + 1,
                        m_changeCount < m_savedChangeCount ? -1 : m_savedChangeCount);
        break;
    case ChangeKind::Undone:
        setChangeCounts(m_changeCount - 1, m_savedChangeCount);
        break;
    case ChangeKind::Redone:
        setChangeCounts(m_changeCount + 1, m_savedChangeCount);
        break;
    case ChangeKind::Cleared:
        setChangeCounts(m_changeCount, m_changeCount);
        return;
    }
    ++m_editGeneration;
}

void DocumentBase::setChangeCounts(qint64 changeCount, qint64 savedChangeCount)
{
    const bool wasEdited = isDocumentEdited();
    m_changeCount = changeCount;
    m_savedChangeCount = savedChangeCount;
    if (wasEdited != isDocumentEdited())
        Q_EMIT editedChanged(isDocumentEdited());
}

void DocumentBase::undoManagerDidCloseGroup(const Notification& notification)
{
    // Nested groups close inside their parent; only the outermost one is a change.
    if (m_undoManager->groupingLevel() > 0 ||
        notification.userInfo.value(NSUndoManagerGroupIsDiscardableKey).toBool())
        return;
    updateChangeCount(ChangeKind::Done);
}

bool DocumentBase::readFromPath(const QString& path, const QString& type, KXError* error)
{
    waitForSaving(nullptr);
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_fileType = type;
    if (readFromFile(m_filePath, type, error))
        return true;
    m_filePath.clear();
    return false;
}

bool DocumentBase::readFromAutosavedContents(const QString& path, const QString& type,
                                             KXError* error)
{
    waitForSaving(nullptr);
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_fileType = type;
    if (!readFromFile(absolute, type, error))
        return false;
    m_filePath.clear();
    m_autosavedContentsPath = absolute;
    markEditedAsAutosaved();
    return true;
}

void DocumentBase::markEditedAsAutosaved()
{
    updateChangeCount(ChangeKind::Done);
    m_autosavedGeneration = m_editGeneration;
}

void DocumentBase::adoptSavedVersion(std::unique_ptr<SavedVersion> savedVersion)
{
    m_savedVersion = std::move(savedVersion);
    markEditedAsAutosaved();
}

bool DocumentBase::save(KXError* error)
{
    // An untitled document is saved with saveAs().
    Q_ASSERT(!m_filePath.isEmpty());
    return !m_filePath.isEmpty() && write(m_filePath, SaveOperation::Save, error);
}

bool DocumentBase::saveAs(const QString& path, KXError* error)
{
    return write(QFileInfo(path).absoluteFilePath(), SaveOperation::SaveAs, error);
}

bool DocumentBase::saveCopy(const QString& path, KXError* error)
{
    return write(QFileInfo(path).absoluteFilePath(), SaveOperation::SaveTo, error);
}

bool DocumentBase::revert(KXError* error)
{
    Q_ASSERT(!m_filePath.isEmpty());
    waitForSaving(nullptr);
    if (m_filePath.isEmpty())
        return false;
    // The package becomes the saved version again before it is read; the autosave it held
    // comes back when the reading fails.
    if (m_savedVersion && !m_savedVersion->exchangeWithPackage(error))
        return false;
    // Reading may count an upgrade as a change; a failed read must not leave that behind.
    const qint64 changeCount = m_changeCount;
    const qint64 savedChangeCount = m_savedChangeCount;
    if (!readFromFile(m_filePath, m_fileType, error)) {
        // Should the autosave not come back, the package is the saved version again, and the
        // version kept holds that autosave, which the document still has.
        if (m_savedVersion && !m_savedVersion->exchangeWithPackage(nullptr))
            m_savedVersion.reset();
        setChangeCounts(changeCount, savedChangeCount);
        return false;
    }
    m_savedVersion.reset();
    m_undoManager->removeAllActions();
    updateChangeCount(ChangeKind::Cleared);
    return true;
}

bool DocumentBase::autosave(KXError* error)
{
    waitForSaving(nullptr);
    const QString path = autosavePath();
    return path.isEmpty() || write(path, SaveOperation::Autosave, error);
}

void DocumentBase::autosaveOnSchedule()
{
    // Nothing changes under a question about the document, and a save still running is not
    // waited for: the next tick autosaves what this one left.
    if (m_autosaveHolds > 0 || isAskingThePerson())
        return;
    KXError error;
    const QString path = isSaving() ? QString() : autosavePath();
    if (!path.isEmpty() && !saveInBackground(SaveOperation::Autosave, path, &error))
        Q_EMIT autosaveFailed(error.localizedDescription());
}

DocumentBase::AutosaveHold::AutosaveHold(DocumentBase& document)
    : m_document(document)
{
    ++m_document.m_autosaveHolds;
}

DocumentBase::AutosaveHold::~AutosaveHold()
{
    --m_document.m_autosaveHolds;
}

QString DocumentBase::autosavePath()
{
    // A package that holds an autosave follows the document back to its saved state too.
    if (m_editGeneration == m_autosavedGeneration || (!isDocumentEdited() && !m_savedVersion))
        return {};
    if (!isUntitled())
        return m_filePath;
    if (m_autosavedContentsPath.isEmpty()) {
        const QString folder = kx::applicationSupportDir() + u'/' + autosaveFolderName;
        QDir().mkpath(folder);
        m_autosavedContentsPath = folder + u'/' +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' +
                                  autosavingFileExtension();
    }
    return m_autosavedContentsPath;
}

bool DocumentBase::close(KXError* error)
{
    waitForSaving(nullptr);
    KXError failure;
    const bool putBack = !m_savedVersion || m_savedVersion->exchangeWithPackage(&failure);
    if (!putBack) {
        // Whatever still holds the saved version stays on disk for the next open.
        m_savedVersion->leaveOnDisk();
        KXError::report(
            error,
            KXError(failure.domain(), failure.code(),
                    {{KXError::localizedDescriptionKey,
                      Strings::text(u"LocalizeableStrings"_s, u"SavedVersionNotPutBackFormat"_s)
                          .arg(displayName(), failure.localizedDescription(),
                               QDir::toNativeSeparators(m_filePath))}}));
    }
    m_savedVersion.reset();
    m_autosaveTimer->stop();
    removeAutosavedContents();
    return putBack;
}

bool DocumentBase::write(const QString& path, SaveOperation operation, KXError* error)
{
    return startWriting(path, operation, false, error) && waitForSaving(error);
}

bool DocumentBase::saveInBackground(SaveOperation operation, const QString& path, KXError* error)
{
    return startWriting(path, operation, true, error);
}

bool DocumentBase::startWriting(const QString& path, SaveOperation operation, bool inBackground,
                                KXError* error)
{
    waitForSaving(nullptr);
    auto tree = fileWrapperOfType(m_fileType, error);
    if (!tree)
        return false;
    m_writing = std::make_unique<Writing>();
    Writing* const writing = m_writing.get();
    writing->path = path;
    writing->readFrom = m_filePath;
    writing->operation = operation;
    writing->changeCount = m_changeCount;
    writing->editGeneration = m_editGeneration;
    writing->tree = std::move(tree);
    if (replacesSavedPackage(path, operation)) {
        if (m_savedVersion)
            m_savedVersion->markAutosave(*writing->tree);
        else
            writing->packageToKeep = m_filePath;
    } else if (operation != SaveOperation::SaveTo && m_savedVersion &&
               FileSystem::isSameFile(m_savedVersion->packagePath(), path)) {
        writing->replacedVersion = std::move(m_savedVersion);
    }
    writing->workBeforeWriting = workBeforeWriting();
    writing->inBackground = inBackground;
    writing->worker.reset(QThread::create([writing] {
        if (!writing->packageToKeep.isEmpty()) {
            writing->savedVersion = SavedVersion::keep(writing->packageToKeep, &writing->error);
            if (!writing->savedVersion)
                return;
            writing->savedVersion->markAutosave(*writing->tree);
        }
        if (writing->workBeforeWriting)
            writing->workBeforeWriting();
        writing->written = PackageWriter::writePackage(
            *writing->tree, writing->path, &writing->error, writing->readFrom,
            [writing] { writing->replacedVersion.reset(); });
    }));
    writing->serial = ++m_writingSerial;
    connect(writing->worker.get(), &QThread::finished, this, [this, serial = writing->serial] {
        // A save that was waited for has been applied already.
        if (m_writing && m_writing->serial == serial)
            waitForSaving(nullptr);
    });
    writing->worker->start();
    return true;
}

bool DocumentBase::waitForSaving(KXError* error)
{
    if (!m_writing)
        return true;
    std::unique_ptr<Writing> writing = std::move(m_writing);
    writing->worker->wait();
    takeVersionKeptBy(*writing);
    const bool written = writing->written;
    const SaveOperation operation = writing->operation;
    const bool inBackground = writing->inBackground;
    const QString reason = written ? QString() : writing->error.localizedDescription();
    if (written)
        applyWriting(std::move(writing));
    else
        KXError::report(error, writing->error);
    if (!inBackground)
        return written;
    if (operation == SaveOperation::Autosave && !written)
        Q_EMIT autosaveFailed(reason);
    Q_EMIT savingEnded(operation, written, reason);
    return written;
}

void DocumentBase::applyWriting(std::unique_ptr<Writing> writing)
{
    didWrite(writing->path, writing->operation, *writing->tree);
    if (writing->operation == SaveOperation::SaveTo)
        return;
    m_autosavedGeneration = writing->editGeneration;
    // What the person saved is still the saved version.
    if (writing->operation == SaveOperation::Autosave)
        return;
    // The written package is the saved version now. One that the document left for another
    // (Save As) gets back the version it held before autosaves replaced it; should that fail,
    // it keeps its last autosave.
    if (m_savedVersion) {
        // A version that cannot be put back stays on disk for the next open to take over.
        if (!FileSystem::isSameFile(m_savedVersion->packagePath(), writing->path) &&
            !m_savedVersion->exchangeWithPackage(nullptr))
            m_savedVersion->leaveOnDisk();
        m_savedVersion.reset();
    }
    if (writing->operation == SaveOperation::SaveAs) {
        removeAutosavedContents();
        m_filePath = writing->path;
    }
    // Changes made while the package was written keep the document edited.
    setChangeCounts(m_changeCount, writing->changeCount);
}

void DocumentBase::takeVersionKeptBy(Writing& writing)
{
    // Kept also when the writing failed, for as long as the package carries its mark: then it
    // is what the package still holds instead of an autosave. Otherwise the package is still
    // what the person saved, and the version goes.
    if (writing.savedVersion && (writing.written || writing.savedVersion->isNamedByPackage()))
        m_savedVersion = std::move(writing.savedVersion);
    writing.savedVersion.reset();
    // A save that failed before its package was in place replaced nothing.
    if (writing.replacedVersion)
        m_savedVersion = std::move(writing.replacedVersion);
}

void DocumentBase::didWrite(const QString&, SaveOperation, const FileWrapper&)
{}

bool DocumentBase::replacesSavedPackage(const QString& path, SaveOperation operation) const
{
    // A save makes what it writes the saved version.
    return (operation == SaveOperation::Autosave || operation == SaveOperation::SaveTo) &&
           !isUntitled() && FileSystem::isSameFile(path, m_filePath);
}

void DocumentBase::removeAutosavedContents()
{
    if (m_autosavedContentsPath.isEmpty())
        return;
    if (QFileInfo(m_autosavedContentsPath).isDir())
        QDir(m_autosavedContentsPath).removeRecursively();
    else
        QFile::remove(m_autosavedContentsPath);
    m_autosavedContentsPath.clear();
}
