#pragma once

#include "app/vlviewcontroller.h"
#include "tests/support/sampleproject.h"

#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

class AppDelegate;
class QMainWindow;
class VLDocument;
class VLDocumentWindowController;
class VLProject;

// The sample project (sampleproject.h) as the application shows it: written as a package,
// opened through the application's delegate with its main menu and the application's
// workspaces (makeApplicationWorkspace), its window shown offscreen and active.
class WorkspaceWindow
{
public:
    // The sample as it is, or as the rewrite changed it before it was written.
    explicit WorkspaceWindow(const SampleProject::Rewrite& rewrite = {});
    ~WorkspaceWindow();
    WorkspaceWindow(const WorkspaceWindow&) = delete;
    WorkspaceWindow& operator=(const WorkspaceWindow&) = delete;

    // False when the package could not be written or opened, or no window came up.
    bool isOpen() const { return m_document != nullptr; }
    QString packagePath() const;
    AppDelegate& delegate() const { return *m_delegate; }
    VLDocument& document() const { return *m_document; }
    VLProject& project() const;
    VLDocumentWindowController& controller() const;
    QMainWindow& window() const;

    // The workspace of the class, one of the four.
    template <class Workspace> Workspace& workspace() const
    {
        for (int index = 0; index < workspaceCount; ++index) {
            if (auto* found = dynamic_cast<Workspace*>(&workspaceAt(index)))
                return *found;
        }
        std::abort();
    }
    // Selects the tab as the switcher does; the shown workspace may refuse.
    void showWorkspace(int index) const;

private:
    static constexpr int workspaceCount = 4;
    VLViewController& workspaceAt(int index) const;

    QTemporaryDir m_folder;
    std::unique_ptr<AppDelegate> m_delegate;
    VLDocument* m_document = nullptr;
};
