#pragma once

#include <QString>
#include <QVariantMap>

// What the document and the project ask of the window that shows them. The application
// shell implements it; tests install a fake.
class DocumentWindowController
{
public:
    virtual ~DocumentWindowController() = default;

    // "VLSelectedTabViewItemIndex" and each workspace's view state under its class name;
    // never null.
    virtual QVariantMap viewState() const = 0;
    // Nothing for a null map.
    virtual void setViewState(const QVariantMap& viewState) = 0;
    // Every workspace writes its layout into the project's display configuration.
    virtual void updateDisplayConfig() = 0;
    // Forgets the workspaces' view states and shows the configured workspace.
    virtual void displayConfigDidChange() = 0;
    // Shows the layout of the named report in the print preview; a window that does not host
    // the preview ignores it.
    virtual void editPrintInfoForReport(const QString& reportName) { Q_UNUSED(reportName); }
    // Stores in the document what the window still holds apart from it (the report layout
    // edited in the print preview), before the document's unsaved changes are reviewed.
    virtual void commitPendingEdits() {}
    // Whether the window asks the person something in an alert or a sheet of its own; the
    // document's autosave waits meanwhile.
    virtual bool isAskingThePerson() const { return false; }
    // The document read its file anew (a revert). First, while the document still holds the
    // project shown so far, the window lets go of everything that reads it: that project goes
    // right after the replacement. Then the document holds the new project, which the window
    // shows from now on.
    virtual void projectWillBeReplaced() {}
    virtual void projectWasReplaced() {}
};
