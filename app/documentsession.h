#pragma once

#include "app/documentreviewdialogs.h"
#include "document/documentcontroller.h"

#include <QObject>
#include <QStringList>

class DocumentBase;
class QWidget;

// The application's open documents: the files it was started with, or a new project, and the
// review of unsaved documents before the window closes.
class DocumentSession : public QObject
{
    Q_OBJECT

public:
    explicit DocumentSession(QWidget* window);

    // Opens the files, or a new untitled project when there are none; a file that cannot
    // be opened is reported.
    void openStartupFiles(const QStringList& files);
    DocumentController& documents() { return m_documents; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A save that failed in the background is shown like any other error.
    void reportFailedSaves(DocumentBase* document);

    QWidget* m_window;
    DocumentReviewDialogs m_reviewer;
    DocumentController m_documents;
};
