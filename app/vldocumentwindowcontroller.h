#pragma once

#include "app/workspacefactory.h"
#include "controls/filedialogrunner.h"
#include "controls/tabhost.h"
#include "controls/textfields.h"
#include "document/documentbase.h"
#include "document/documentwindowcontroller.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DVUndoManager;
class DocumentReviewer;
class DocumentWindowToolbar;
class DocumentWindowTouchBar;
class KXError;
class KXPrintInfo;
class KXPrintPreviewViewController;
class KXPrintView;
class QAbstractButton;
class QAction;
class QMenu;
class QWidget;
class TouchBar;
class TouchBarPopoverItem;
class VLDocument;
class VLToolbar;
class VLToolbarItem;
class VLViewController;
class VLWindow;
struct WindowState;

// The window of one project document. It shows the four workspaces in the tabs of a tab host
// and switches among them (toolbar switcher, View menu, Touch Bar), rebuilds the toolbar for
// each, routes toolbar, menu and search commands to the selected workspace, keeps the window's
// view state for undo and for restoration, applies the project's display configuration, shows
// the activity of background tasks and prints finished PDF files. Its title is the document's
// name with the edited mark; its close button asks for the document's review.
//
// Qt has no appearance hooks, so the controller sends them: the selected workspace appears when
// the window shows or comes back from being minimised, and disappears when another tab is
// selected, the window is minimised or it closes.
//
// The window can show the print preview of a report in place of its content and toolbar
// (vldocumentwindowprintpreview.cpp). While it does, the workspaces' menu commands rest, the
// report-settings commands act on the previewed settings and undo works on them alone; Done
// stores the edited settings in the project as one undo step.
class VLDocumentWindowController : public QObject,
                                   public DocumentWindowController,
                                   private TabHostDelegate
{
    Q_OBJECT

public:
    static constexpr int workspaceCount = std::tuple_size_v<WorkspaceFactory::Workspaces>;
    static const QString selectedTabKey;

    // The window is set up at once: the shown workspace in its tab, display configuration,
    // toolbar.
    VLDocumentWindowController(VLDocument& document, DocumentReviewer& dialogs);
    ~VLDocumentWindowController() override;

    VLDocument& document() const { return m_document; }
    VLWindow* window() const;
    // The controller whose window is the window, or null.
    static VLDocumentWindowController* ofWindow(const QWidget* window);
    // The window that shows the document, or null.
    static QWidget* windowOfDocument(const DocumentBase& document);

    // Ends the edit in progress in the window, as workspace switches, menu and toolbar
    // commands, save, close, quit and revert do before they act: the focused field stores what
    // was typed, as an undo step of its own, so that what follows sees it. False, with the
    // edit going on, when the field refuses to end it. Once the command has run, the keyboard
    // goes back to the widget that had it, a field's caret and selection as they were, unless
    // the command gave it to another widget or the widget no longer shows.
    bool endEditing();

    // The document's commands.
    // Closes the window once the document's review agrees.
    void closeWindow();
    // Saving an untitled document asks where, as Save As does; a failure is shown.
    void saveDocument();
    void saveDocumentAs();
    void saveDocumentCopy();
    // A titled document with changes goes back to its saved state once the user agrees.
    bool canRevertDocument() const;
    void revertDocument();
    using UndoDirection = textfields::UndoDirection;
    // The focused text field undoes or redoes its typing first, then the document its changes.
    bool canUndo(UndoDirection direction) const;
    void undo(UndoDirection direction);
    // The document's title for the step; empty for the text field's.
    QString undoTitle(UndoDirection direction) const;
    DVUndoManager& windowWillReturnUndoManager() const;

    // While a modal dialog of the window shows (an alert, a sheet), the document's autosave
    // waits.
    bool isAskingThePerson() const override;

    // Workspaces, in tab order; each is made when first asked for, and its view takes its tab.
    VLViewController& workspace(int index) const;
    int selectedTabIndex() const;
    VLViewController& currentWorkspace() const;
    // "Initiating", "Plan", "Perform" or "Archive" from "LocalizeableStrings"; empty beyond.
    static QString localizedViewName(int index);
    QString localizedCurrentViewName() const;
    // Selects the tab of the item's tag, as the View menu's items ask.
    void showView(const QAction& item);
    // Every selection is put to the workspace being left first, which may keep it.
    void showTabWithIndex(int index);

    // Commands of the main menu, sent on to the selected workspace.
    bool validateMenuItem(const QAction& item) const;
    // Focuses the search fields of the toolbar, then asks the workspace for its search.
    void performSearch();
    // The main menu's entry whose submenu is the selected workspace's items menu; the
    // workspace's validateMenuItem() enables the items as the menu opens.
    void setAddNewItemEntry(QAction* entry);

    // The toolbar.
    VLToolbar& toolbar() const;
    // The first toolbar item with the identifier, or null.
    VLToolbarItem* toolbarItemWithidentifier(const QString& identifier) const;
    bool validateToolbarItem(const VLToolbarItem& item) const;
    // The workspaces enable the print and send items; an absent item is false and ignores it.
    bool enablePrintMeetingInvitation() const;
    void setEnablePrintMeetingInvitation(bool enable);
    bool enableSendMeetingInvitation() const;
    void setEnableSendMeetingInvitation(bool enable);
    bool enablePrintMeetingMinutes() const;
    void setEnablePrintMeetingMinutes(bool enable);
    bool enableSendMeetingMinutes() const;
    void setEnableSendMeetingMinutes(bool enable);
    // The activity button turns while tasks run and warns after a failure, also when a
    // workspace switch makes it anew.
    void setActivitiesActive(bool active);
    void setActivitiesHadErrors(bool hadErrors);
    QAbstractButton* appaerenceOptionsButton() const;

    // The Touch Bar, made at the first call; the shown workspace's bar stands where its
    // other-items proxy stands.
    TouchBar& touchBar();
    TouchBarPopoverItem* switchViewPopoverTouchBarItem() const;

    // View state and display configuration.
    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& viewState) override;
    void updateDisplayConfig() override;
    void displayConfigDidChange() override;

    // Restoration: what a later start needs to show this window again, and showing it so. A
    // view state whose tab index names no workspace cannot be restored.
    WindowState restorableState() const;
    // Tells that what restorableState() answers has changed.
    void invalidateRestorableState();
    static bool canRestoreViewState(const QVariantMap& viewState);
    void restoreState(const WindowState& state);

    // Prints the PDF file under the job title through the print dialog on this window.
    void printPDF(const QString& path, const QString& title);

    // The print preview. Editing a report's layout shows it on the project's sample meeting;
    // a name of no report does nothing.
    void editPrintInfoForReport(const QString& reportName) override;
    // Does nothing while a preview is shown.
    void showPrintPreviewForView(std::shared_ptr<KXPrintView> printView);
    // Done: ends the edit in progress, stores edited settings in the project as one undo step
    // and puts the window back.
    void printPreviewOnBtnDoneClicked();
    void hidePrintPreview();
    bool isPrintPreviewActive() const;
    // Null while no preview is shown.
    KXPrintPreviewViewController* printPreviewViewController() const;
    // The edit in progress ends, and the preview's edits become the project's settings, before
    // the document is reviewed for closing; the preview stays and edits on from there.
    void commitPendingEdits() override;
    // A revert read the file anew. The preview, whose report reads the project being
    // replaced, closes without storing its edits, and the shown workspace disappears while that
    // project is still the document's. Then the four workspaces are made anew for the new
    // project: the tab, the view state and the keyboard in the workspace stay.
    void projectWillBeReplaced() override;
    void projectWasReplaced() override;
    // The main menu's entry whose submenu assigns the previewed settings to other reports.
    void setPrintInfoAssignToEntry(QAction* entry);

    // The report-settings commands of the main menu. Each does nothing while no preview is
    // shown; paste needs report settings on the clipboard, assign takes the kind from the
    // item's tag (1 to 3 one kind, negative the two other kinds).
    void copyPrintInfo();
    bool canPastePrintInfo() const;
    void pastePrintInfo();
    void resetPrintinfo();
    void savePrintInfo();
    void loadPrintInfo();
    void assignPrintInfoTo(const QAction& item);
    // The runner of the save and open dialogs of report settings files; tests answer at once.
    void setFileDialogRunner(FileDialogRunner runner);

Q_SIGNALS:
    // The user asked to close the window; the document decides after its review.
    void closeRequested(VLDocument* document);
    // What restorableState() answers has changed: another tab, another place or size, or the
    // window is closing.
    void restorableStateInvalidated();
    // The window is about to close; restorableState() still answers as it showed.
    void windowClosing();
    // The window became the active one.
    void didBecomeMain();
    // The print preview was shown or hidden.
    void printPreviewActiveChanged(bool active);
    // Another workspace shows: what the main menu's window commands allow may have changed.
    void shownWorkspaceChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The workspaces go; each is made anew when first needed.
    void dropWorkspaces();
    // Each workspace made, and every workspace where the view state names workspaces, takes its
    // part of the window's view state as its last.
    void setLastViewStates(const QVariantMap& viewState);
    // The main menu's add-item entry lets go of the workspaces' items menus.
    void withdrawItemsMenu();
    void applyDisplayConfig();
    void clearLastViewStates();
    bool tabHostShouldSelect(int index) override;
    void tabHostDidSelect(int index) override;
    // Switcher, add menu, tooltips and menu entry follow the selected workspace.
    void showCurrentWorkspace();
    // The main menu's entry offers the shown workspace's items menu, none while the print
    // preview covers the workspace.
    void offerItemsMenu();
    void workspaceAppears(VLViewController& workspace);
    void workspaceDisappears(VLViewController& workspace);
    bool windowIsShowing() const;
    void windowDidBecomeMain();
    void windowWillClose();
    void validateToolbar();
    void updateTitle();
    void saveInBackground(DocumentBase::SaveOperation operation, const QString& path);
    void giveFocusBackAfterCommand(const QPointer<QWidget>& widget,
                                   const std::optional<textfields::Caret>& caret);
    QWidget* focusedTextField() const;
    KXPrintInfo* previewedPrintInfo() const;
    void setupPrintInfoMenu(const KXPrintInfo& settings);
    void applyPrintPreviewEdits();
    void removePrintPreview();
    void runPrintInfoFileDialog(int acceptMode,
                                std::function<bool(KXPrintInfo&, const QString&, KXError*)> act);

    VLDocument& m_document;
    DocumentReviewer& m_dialogs;
    // Each made when first asked for (workspace()).
    mutable WorkspaceFactory::Workspaces m_controllers;
    // Deleted once its close event has returned.
    QPointer<VLWindow> m_window;
    TabHost* m_tabs;
    std::unique_ptr<DocumentWindowToolbar> m_toolbar;
    std::unique_ptr<DocumentWindowTouchBar> m_touchBar;
    QPointer<QAction> m_addNewItemEntry;
    QPointer<QMenu> m_offeredItemsMenu;
    QMetaObject::Connection m_itemsMenuShows;
    QMetaObject::Connection m_itemsMenuHides;
    QPointer<QAction> m_printInfoAssignToEntry;
    FileDialogRunner m_fileDialogRunner = openFileDialogWindowModal;
    // What the workspaces showed before the project was replaced, until they are made anew.
    struct ShownBeforeReplacement
    {
        QVariantMap viewState;
        // The object name of the workspace's widget that had the keyboard, if one had it.
        std::optional<QString> focusedWidget;
    };
    ShownBeforeReplacement m_shownBeforeReplacement;
    // What the print preview replaced, kept while it is shown.
    struct SavedWindow
    {
        // The window's own content: the tab host with the workspaces.
        std::unique_ptr<QWidget> contentView;
        QPointer<QWidget> lastFirstResponder;
        // The enabled state of every toolbar item, the print items' among them.
        std::vector<std::pair<QPointer<VLToolbarItem>, bool>> itemStates;
    };
    std::unique_ptr<KXPrintPreviewViewController> m_printPreviewViewController;
    std::unique_ptr<SavedWindow> m_savedWindow;
};
