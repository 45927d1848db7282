#pragma once

#include "document/documentreviewer.h"

// Asks the user about unsaved documents with message boxes and a save dialog over the
// document's window.
class DocumentReviewDialogs : public DocumentReviewer
{
public:
    Answer reviewUnsavedDocument(DocumentBase& document) override;
    QString savePathForDocument(DocumentBase& document) override;
    void presentError(DocumentBase& document, const KXError& error) override;
};
