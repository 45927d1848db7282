#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

class QAction;
class QMenu;
class QWidget;
class TouchBar;
class VLDocument;
class VLDocumentWindowController;
class VLToolbarItem;

// The base of the four workspaces a document window shows in its tabs. It fixes the hooks
// through which the window talks to whichever workspace is selected, each with a neutral
// default, and keeps the workspace's last view state: what it shows again when it is next
// shown, after an undo and after the window was restored.
//
// A view state is a map whose keys the workspace defines; it holds only maps, strings,
// numbers, booleans and index sets (QList<qint64>), the kinds window restoration stores. An
// empty map stands for no view state.
class VLViewController : public QObject
{
    Q_OBJECT

public:
    explicit VLViewController(VLDocument& document);
    ~VLViewController() override;

    VLDocument& document() const { return m_document; }
    // The window that made the workspace, set before it calls any hook; null for a workspace
    // that no window made.
    VLDocumentWindowController* windowController() const { return m_windowController; }
    // An empty view until the workspace sets its own.
    QWidget* view() const;

    // Appearance, sent by the window: the workspace's tab is selected or left, or the window is
    // shown, minimised, restored or closed. Disappearing saves viewState() as the last view
    // state; appearing reloads and applies it.
    virtual void viewWillAppear();
    virtual void viewDidAppear();
    virtual void viewWillDisappear();
    virtual void viewDidDisappear();
    // True from the end of the appearance until the workspace disappears.
    bool isInitialized() const { return m_isInitialized; }

    // False keeps the window from switching away from this workspace.
    virtual bool canHideView() const;

    virtual QVariantMap viewState() const;
    // Applies a state that this workspace's viewState() made; an empty one changes nothing.
    virtual void setViewState(const QVariantMap& viewState);
    QVariantMap lastViewState() const { return m_lastViewState; }
    void setLastViewState(const QVariantMap& viewState) { m_lastViewState = viewState; }

    // The workspace's menu of things to add, shown by the toolbar's add button and the main
    // menu's add-item entry while the workspace shows, so its items' shortcuts are live only
    // then; null when it has none. The same menu at every call, owned by the workspace. The
    // window enables its items through validateMenuItem() as it opens; a shortcut reaches an
    // item without the menu, so each item checks again when it runs.
    virtual QMenu* itemsMenu() const;
    virtual QString localizedAddButtonTooltip() const;
    virtual QString localizedAppearenceOptionsButtonTooltip() const;
    // The workspace's Touch Bar, which the window offers after its own items while the workspace
    // shows; null when it has none. The workspace owns it and may make it at the first call.
    virtual TouchBar* touchBar();

    virtual bool isLeftSidebarVisible() const;
    virtual void setIsLeftSidebarVisible(bool visible);
    virtual bool isRightSidebarVisible() const;
    virtual void setIsRightSidebarVisible(bool visible);

    // The project's display configuration was replaced: the workspace applies its part.
    virtual void displayConfigDidChange();
    // The workspace writes its layout into its part of the display configuration: the live
    // layout when it is the selected tab, else the layout of its last view state.
    virtual void updateDisplayConfigIsActiveView(bool isActiveView);
    virtual void reloadData();

    // The search field's value changed; Find asks for the workspace's own search.
    virtual void searchFor(const QString& value);
    virtual void performSearch();
    // Whether the workspace searches what it shows; Edit > Find is possible only while the
    // shown workspace does. The base does not.
    virtual bool offersSearch() const;

    virtual bool validateMenuItem(const QAction& item) const;
    virtual bool validateToolbarItem(const VLToolbarItem& item) const;

    // Commands of the toolbar, with the view that sent them.
    // The base has no default item: the add button that sent it opens its items menu, as
    // holding the button does.
    virtual void addDefaultItem(QObject* sender);
    virtual void addItem(QObject* sender);
    virtual void handleToolbarPrint(QObject* sender);
    virtual void handleToolbarSend(QObject* sender);
    virtual void showAppearenceOptions(QObject* sender);

    // What the window would restore has changed, such as the selection: the window's entry
    // is written again soon.
    void invalidateRestorableState();
    // Ends the edit in progress in the window before a command of the workspace acts, so that
    // the command sees what was typed; false when the field refuses. True without a window.
    bool endEditing() const;

protected:
    // The controller owns its view.
    void setView(QWidget* view);

private:
    friend class VLDocumentWindowController;

    VLDocument& m_document;
    VLDocumentWindowController* m_windowController = nullptr;
    QPointer<QWidget> m_view;
    QVariantMap m_lastViewState;
    bool m_isInitialized = false;
};
