#pragma once

#include "document/documentreviewer.h"

class DocumentController;

// Asks the user about unsaved documents with message boxes and a save dialog over the
// document's window. The save dialog refuses the package of another open document: two
// documents would own one package, and each save of the one would overwrite the other's.
class DocumentReviewDialogs : public DocumentReviewer
{
public:
    explicit DocumentReviewDialogs(const DocumentController& documents);

    Answer reviewUnsavedDocument(DocumentBase& document) override;
    QString savePathForDocument(DocumentBase& document) override;
    void presentError(DocumentBase& document, const KXError& error) override;
    // Over the document's window, a progress sheet with Cancel that shows once the wait lasts.
    bool waitWhileSaving(DocumentBase& document) override;

private:
    // Why the document may not be saved at the path: the package is another open document's.
    QString refusalToSaveAt(const DocumentBase& document, const QString& path) const;

    const DocumentController& m_documents;
};
