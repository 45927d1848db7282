#include "document/documentbase.h"

#include "document/packagewriter.h"
#include "document/undo/dvundomanager.h"
#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/filewrapper.h"

#include <QDir>
#include <QFileInfo>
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
    connect(m_autosaveTimer.get(), &QTimer::timeout, this, [this] {
        KXError error;
        if (!autosave(&error))
            Q_EMIT autosaveFailed(error.localizedDescription());
    });
    m_autosaveTimer->start();
}

DocumentBase::~DocumentBase() = default;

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
    m_filePath = QFileInfo(path).absoluteFilePath();
    m_fileType = type;
    if (readFromFile(m_filePath, type, error))
        return true;
    m_filePath.clear();
    return false;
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
    // Reading may count an upgrade as a change; a failed read must not leave that behind.
    const qint64 changeCount = m_changeCount;
    const qint64 savedChangeCount = m_savedChangeCount;
    if (m_filePath.isEmpty() || !readFromFile(m_filePath, m_fileType, error)) {
        setChangeCounts(changeCount, savedChangeCount);
        return false;
    }
    m_undoManager->removeAllActions();
    updateChangeCount(ChangeKind::Cleared);
    return true;
}

bool DocumentBase::autosave(KXError* error)
{
    if (!isDocumentEdited() || m_editGeneration == m_autosavedGeneration)
        return true;
    if (!isUntitled())
        return write(m_filePath, SaveOperation::Autosave, error);
    if (m_autosavedContentsPath.isEmpty()) {
        const QString folder = kx::applicationSupportDir() + u'/' + autosaveFolderName;
        QDir().mkpath(folder);
        m_autosavedContentsPath = folder + u'/' +
                                  QUuid::createUuid().toString(QUuid::WithoutBraces) + u'.' +
                                  autosavingFileExtension();
    }
    return write(m_autosavedContentsPath, SaveOperation::Autosave, error);
}

void DocumentBase::close()
{
    m_autosaveTimer->stop();
    removeAutosavedContents();
}

bool DocumentBase::write(const QString& path, SaveOperation operation, KXError* error)
{
    const auto root = fileWrapperOfType(m_fileType, error);
    if (!root || !PackageWriter::writePackage(*root, path, error))
        return false;
    didWrite(path, operation);
    if (operation == SaveOperation::SaveTo)
        return true;
    m_autosavedGeneration = m_editGeneration;
    if (operation == SaveOperation::Autosave && isUntitled())
        return true;
    if (operation == SaveOperation::SaveAs) {
        removeAutosavedContents();
        m_filePath = path;
    }
    updateChangeCount(ChangeKind::Cleared);
    return true;
}

void DocumentBase::didWrite(const QString&, SaveOperation)
{}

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
