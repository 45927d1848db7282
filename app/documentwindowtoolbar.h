#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class KXButton;
class QAbstractButton;
class QLineEdit;
class SegmentedControl;
class VLToolbar;
class VLToolbarItem;
class VLViewController;
class VLWindow;

// The toolbar of a document window: the workspace switcher first and for good, then the items
// of the selected workspace, made anew at every switch. It prepares each item as it comes
// (texts, sizes, commands), sends the items' commands to the selected workspace once the
// window's edit in progress has ended (VLViewController::endEditing), keeps the
// activity state for every activity button it makes, and lets the workspaces enable the print
// and send items.
class DocumentWindowToolbar : public QObject
{
    Q_OBJECT

public:
    using CurrentWorkspace = std::function<VLViewController&()>;

    // The toolbar gets its switcher at once; its other items come with rebuild().
    DocumentWindowToolbar(VLToolbar& toolbar, int selectedIndex, CurrentWorkspace currentWorkspace);
    ~DocumentWindowToolbar() override;

    VLToolbar& toolbar() const { return m_toolbar; }
    // The first item with the identifier, or null.
    VLToolbarItem* itemWithIdentifier(const QString& identifier) const;

    // Every item after the switcher goes, last first, and the workspace's items come.
    void rebuild(int workspaceIndex);
    // The switcher shows the workspace, whose add menu and view-options tooltip the buttons take.
    void showWorkspace(int index, const VLViewController& workspace);

    // The enabled state of the item's view; false while the item is absent, and setting it then
    // does nothing.
    bool isItemEnabled(const QString& identifier) const;
    void setItemEnabled(const QString& identifier, bool enabled);
    void setActivitiesActive(bool active);
    void setActivitiesHadErrors(bool hadErrors);
    // The view of "VLViewOptions" while that item is in the bar.
    QAbstractButton* appearenceOptionsButton() const;
    // Makes every search field the window's focused field in turn.
    void focusSearchFields(VLWindow& window) const;

Q_SIGNALS:
    // The user chose a workspace with the switcher.
    void workspaceChosen(int index);

private:
    void toolbarWillAddItem(VLToolbarItem* item);
    void toolbarDidRemoveItem(VLToolbarItem* item);
    void prepareNavigation(VLToolbarItem& item);
    void prepareActivity(VLToolbarItem& item);

    VLToolbar& m_toolbar;
    CurrentWorkspace m_currentWorkspace;
    int m_selectedIndex;
    QPointer<SegmentedControl> m_viewSelect;
    QPointer<KXButton> m_newItemButton;
    QPointer<QAbstractButton> m_appearenceOptionsButton;
    bool m_activitiesActive = false;
    bool m_activitiesHadErrors = false;
};
