#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DocumentBase;
class DocumentReviewer;
class KXError;

// Opens documents by their file type, makes new ones, keeps the open documents and closes
// them, asking the reviewer about unsaved changes.
class DocumentController
{
public:
    using Factory = std::function<std::unique_ptr<DocumentBase>()>;

    DocumentController();
    // Documents still open keep their autosaves (untitled ones' copies, titled ones' packages,
    // beside which their kept saved versions stay): a run that ends without closing them (a
    // desktop session that ends without letting the user answer) leaves them to be reopened by
    // the next start.
    ~DocumentController();
    DocumentController(const DocumentController&) = delete;
    DocumentController& operator=(const DocumentController&) = delete;

    // Files whose name ends in "." + extension open as that type with the factory's
    // documents; the first type registered is the type of new documents. A path may end in
    // a slash: "x.velmora/" is the package "x.velmora".
    void registerType(const QString& type, const QString& extension, Factory factory);
    // The type of a file by its extension; empty when no type has it.
    QString typeForPath(const QString& path) const;

    void setReviewer(DocumentReviewer* reviewer) { m_reviewer = reviewer; }

    // A new untitled document of the first type, named "Untitled", "Untitled 2", ...
    DocumentBase* newDocument();
    // Opens the file. A file that is open already is not opened again: its document is
    // answered. Null with the error when the type is unknown or reading fails. A package that
    // an exchange cut short left in a hidden folder beside its path comes back first. When the
    // package holds the last autosave of a run that ended without closing it, the saved
    // version that the run kept beside it is taken over, so the document opens edited with
    // that autosave; anything else beside the package stays as it is.
    DocumentBase* openDocument(const QString& path, KXError* error);
    // Reopens an autosaved copy that a run cut short left behind as a new untitled, edited
    // document that goes on autosaving there. Null with the error when reading fails; the
    // copy stays where it is.
    DocumentBase* reopenAutosavedDocument(const QString& path, KXError* error);
    // The open document of that file, or null.
    DocumentBase* documentForPath(const QString& path) const;
    QList<DocumentBase*> documents() const;

    // Closes the document after the review of its unsaved changes, its package left as the
    // person saved it last (changes given up go, autosaved or not); false when the user
    // cancelled or saving failed, and the document stays open. A saved version that cannot be
    // put back is reported, and the document closes with its last autosave. No autosave runs
    // while the user is asked.
    bool closeDocument(DocumentBase* document);
    // Closes every document as closeDocument() does; false as soon as one stays open.
    bool reviewUnsavedDocumentsAndQuit();

private:
    struct DocumentType;

    bool saveForClosing(DocumentBase& document);
    const DocumentType* typeNamed(const QString& type) const;
    const DocumentType* typeOfPath(const QString& path, KXError* error) const;
    QString nextUntitledName() const;

    std::vector<DocumentType> m_types;
    std::vector<std::unique_ptr<DocumentBase>> m_documents;
    DocumentReviewer* m_reviewer = nullptr;
};
