/*
 * Writes the sample package into a temporary folder, opens it through an application delegate and
 * keeps the document once its window is active. The project, the controller and the window are
 * reached through that document without a check, so isOpen() must be tested first.
 */
#include "tests/support/workspacewindow.h"

#include "app/appdelegate.h"
#include "app/documentsession.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/workspacefactory.h"
#include "controls/vlwindow.h"
#include "document/documentcontroller.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "tests/support/sampleproject.h"
#include "workspaces/applicationworkspaces.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

WorkspaceWindow::WorkspaceWindow(const SampleProject::Rewrite& rewrite)
{
    // Installed before the delegate exists, so that it is in place when the package's window is
    // built.
    WorkspaceFactory::install(makeApplicationWorkspace);
    m_delegate = std::make_unique<AppDelegate>();
    KXError error;
    if (!SampleProject::writePackage(packagePath(), &error, rewrite)) {
        qWarning("The sample package was not written: %s",
                 qPrintable(error.localizedDescription()));
        return;
    }
    m_delegate->openFiles({packagePath()});
    const QList<DocumentBase*> documents = m_delegate->session().documents().documents();
    // The last document in the list is taken as the one just opened. If the cast, the controller
    // or the wait for the window fails, m_document stays null.
    auto* document = documents.isEmpty() ? nullptr : qobject_cast<VLDocument*>(documents.back());
    if (document && document->controller() &&
        QTest::qWaitForWindowActive(VLDocumentWindowController::windowOfDocument(*document)))
        m_document = document;
}

WorkspaceWindow::~WorkspaceWindow()
{
    // Goes before the factory is emptied and before m_folder, destroyed after this body, removes
    // the package.
    m_delegate.reset();
    WorkspaceFactory::install({});
}

QString WorkspaceWindow::packagePath() const
{
    return m_folder.filePath(u"Sample.velmora"_s);
}

VLProject& WorkspaceWindow::project() const
{
    return *m_document->project();
}

VLDocumentWindowController& WorkspaceWindow::controller() const
{
    return static_cast<VLDocumentWindowController&>(*m_document->controller());
}

QMainWindow& WorkspaceWindow::window() const
{
    return *controller().window();
}

void WorkspaceWindow::showWorkspace(int index) const
{
    controller().showTabWithIndex(index);
}

VLViewController& WorkspaceWindow::workspaceAt(int index) const
{
    return controller().workspace(index);
}
