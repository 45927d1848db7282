#pragma once

#include "document/documentreviewer.h"

class QWidget;

// Asks the user about unsaved documents with message boxes and a save dialog.
class DocumentReviewDialogs : public DocumentReviewer
{
public:
    explicit DocumentReviewDialogs(QWidget* parent);

    Answer reviewUnsavedDocument(DocumentBase& document) override;
    QString savePathForDocument(DocumentBase& document) override;
    void presentError(DocumentBase& document, const KXError& error) override;

private:
    QWidget* m_parent;
};
