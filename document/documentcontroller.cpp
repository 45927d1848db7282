/*
 * Paths are matched to a registered type by their suffix and to an open document by their
 * canonical form. A document joins m_documents, which owns it, only once it has been read, so a
 * failed open leaves the list as it was. The pointers handed out stay good until closeDocument()
 * erases the entry. Types have to be registered before the first new document is made, and without
 * a reviewer an edited document cannot be closed.
 */
#include "document/documentcontroller.h"

#include "document/documentbase.h"
#include "document/documentreviewer.h"
#include "document/savedversion.h"
#include "kit/kxerror.h"
#include "kit/strings.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

struct DocumentController::DocumentType
{
    QString name;
    QString extension;
    Factory factory;
};

namespace {

// A package named with a trailing slash ("x.velmora/") is the package itself.
QString withoutTrailingSlash(QString path)
{
    // The size check keeps the root "/" from becoming empty; "x.velmora//" becomes "x.velmora".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// One file has one name here, however the path to it was written.
QString canonicalPath(const QString& path)
{
    const QFileInfo info(withoutTrailingSlash(path));
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so the absolute path stands in,
    // with symbolic links left unresolved.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

// Defined here, where DocumentType and DocumentBase are complete, as the two vectors need them to
// destroy their elements.
DocumentController::DocumentController() = default;

DocumentController::~DocumentController() = default;

void DocumentController::registerType(const QString& type, const QString& extension,
                                      Factory factory)
{
    m_types.push_back({type, extension, std::move(factory)});
}

QString DocumentController::typeForPath(const QString& path) const
{
    // With the slash left on, QFileInfo would see an empty file name and no suffix.
    const QString suffix = QFileInfo(withoutTrailingSlash(path)).suffix();
    for (const DocumentType& type : m_types) {
        if (suffix.compare(type.extension, Qt::CaseInsensitive) == 0)
            return type.name;
    }
    return {};
}

// The pointer leads into m_types, so it holds only until the next registerType(), which may move
// the entries.
const DocumentController::DocumentType* DocumentController::typeNamed(const QString& type) const
{
    for (const DocumentType& candidate : m_types) {
        if (candidate.name == type)
            return &candidate;
    }
    return nullptr;
}

DocumentBase* DocumentController::newDocument()
{
    Q_ASSERT(!m_types.empty());
    auto document = m_types.front().factory();
    document->setFileType(m_types.front().name);
    // The name is chosen before the document joins the list, so it is compared with the other
    // documents only.
    document->setDisplayName(nextUntitledName());
    return m_documents.emplace_back(std::move(document)).get();
}

QString DocumentController::nextUntitledName() const
{
    const QString base = Strings::text(u"LocalizeableStrings"_s, u"UntitledDocumentName"_s);
    QString name = base;
    // Takes the lowest free name: with "Untitled" and "Untitled 3" open the answer is "Untitled
    // 2". Titled documents do not block a name, and a name is free again once its document is
    // saved or closed.
    for (int number = 2;; ++number) {
        const bool taken = std::any_of(m_documents.begin(), m_documents.end(), [&](const auto& d) {
            return d->isUntitled() && d->displayName() == name;
        });
        if (!taken)
            return name;
        name = base + u' ' + QString::number(number);
    }
}

const DocumentController::DocumentType* DocumentController::typeOfPath(const QString& path,
                                                                       KXError* error) const
{
    const DocumentType* type = typeNamed(typeForPath(path));
    if (!type) {
        KXError::report(
            error,
            KXError(u"VelmoraErrorDomain"_s, 2,
                    {{KXError::localizedDescriptionKey,
                      Strings::text(u"LocalizeableStrings"_s, u"CorruptOrWrongFormatMessage"_s)}}));
    }
    return type;
}

DocumentBase* DocumentController::openDocument(const QString& path, KXError* error)
{
    // Asked before anything on disk is touched, so what lies beside an open document's package is
    // neither mended nor adopted here.
    if (DocumentBase* open = documentForPath(path))
        return open;
    const DocumentType* type = typeOfPath(path, error);
    if (!type)
        return nullptr;
    auto document = type->factory();
    const QString packagePath = withoutTrailingSlash(path);
    SavedVersion::mendLeftovers(packagePath);
    if (!document->readFromPath(packagePath, type->name, error))
        return nullptr;
    // The version kept beside the package for the autosave it holds, when no run holds it any
    // more, is what the person saved.
    if (auto savedVersion = SavedVersion::adoptLeftover(document->filePath()))
        document->adoptSavedVersion(std::move(savedVersion));
    return m_documents.emplace_back(std::move(document)).get();
}

DocumentBase* DocumentController::reopenAutosavedDocument(const QString& path, KXError* error)
{
    const DocumentType* type = typeOfPath(path, error);
    if (!type)
        return nullptr;
    auto document = type->factory();
    if (!document->readFromAutosavedContents(withoutTrailingSlash(path), type->name, error))
        return nullptr;
    document->setDisplayName(nextUntitledName());
    return m_documents.emplace_back(std::move(document)).get();
}

DocumentBase* DocumentController::documentForPath(const QString& path) const
{
    const QString wanted = canonicalPath(path);
    for (const auto& document : m_documents) {
        // Both sides go through canonicalPath(), so a link and its target find the same document.
        if (!document->isUntitled() && canonicalPath(document->filePath()) == wanted)
            return document.get();
    }
    return nullptr;
}

QList<DocumentBase*> DocumentController::documents() const
{
    QList<DocumentBase*> documents;
    for (const auto& document : m_documents)
        documents << document.get();
    return documents;
}

bool DocumentController::closeDocument(DocumentBase* document)
{
    // Edits still held by the windows must count first, or isDocumentEdited() could miss them and
    // they would go without a question.
    document->commitPendingEdits();
    // A save still being written decides whether anything is left unsaved; the person may stop
    // waiting for it, and the document then stays open.
    if (document->isSaving() && m_reviewer && !m_reviewer->waitWhileSaving(*document))
        return false;
    // The outcome is ignored because a failed save leaves the document edited, which the next
    // check turns into a question.
    document->waitForSaving(nullptr);
    if (document->isDocumentEdited() && !saveForClosing(*document))
        return false;
    KXError error;
    // After Don't Save, this is where the changes are given up. A failure is only reported, and
    // the document is removed all the same.
    if (!document->close(&error) && m_reviewer)
        m_reviewer->presentError(*document, error);
    // This destroys the document, so the caller's pointer dangles after a true answer.
    std::erase_if(m_documents, [document](const auto& open) { return open.get() == document; });
    return true;
}

// True means that closing may go on, not that something was saved: Don't Save answers true as
// well. The hold lasts until the return, so it also covers the choice of a path and the save.
bool DocumentController::saveForClosing(DocumentBase& document)
{
    if (!m_reviewer)
        return false;
    // Nothing is autosaved while the person decides.
    const DocumentBase::AutosaveHold hold(document);
    switch (m_reviewer->reviewUnsavedDocument(document)) {
    case DocumentReviewer::Answer::Cancel:
        return false;
    case DocumentReviewer::Answer::DontSave:
        return true;
    case DocumentReviewer::Answer::Save:
        break;
    }
    KXError error;
    bool saved = false;
    if (document.isUntitled()) {
        const QString path = m_reviewer->savePathForDocument(document);
        // No path chosen counts as Cancel.
        if (path.isEmpty())
            return false;
        saved = document.saveAs(path, &error);
    } else {
        saved = document.save(&error);
    }
    if (!saved)
        m_reviewer->presentError(document, error);
    return saved;
}

bool DocumentController::reviewUnsavedDocumentsAndQuit()
{
    while (!m_documents.empty()) {
        // Each successful close erases the front entry, so the next document moves up. Those
        // closed before a Cancel stay closed: with three open and the second cancelled, two
        // remain.
        if (!closeDocument(m_documents.front().get()))
            return false;
    }
    return true;
}
