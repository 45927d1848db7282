#pragma once

#include <QString>

class DocumentBase;
class KXError;

// The questions the document controller asks about unsaved documents when one is closed or
// the application quits. The application shell answers them with its dialogs; tests answer
// them directly.
class DocumentReviewer
{
public:
    enum class Answer { Save, DontSave, Cancel };

    virtual ~DocumentReviewer() = default;

    // Whether to save the document's changes before it closes.
    virtual Answer reviewUnsavedDocument(DocumentBase& document) = 0;
    // Where to save the document (an untitled one on closing, Save As, Save a Copy); empty to
    // cancel. Never the package of another open document, which both would then write.
    virtual QString savePathForDocument(DocumentBase& document) = 0;
    virtual void presentError(DocumentBase& document, const KXError& error) = 0;
    // Waits, showing that it does, until the save that the document writes in the background
    // has ended, so that closing, saving again or reverting can go on; false when the person
    // stops waiting. The save goes on either way.
    virtual bool waitWhileSaving(DocumentBase& document) = 0;
};
