#pragma once

#include "kit/notificationcenter.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

// The application's one main menu. Its menus and items are made once and shared by the menu
// bars of all windows; each item runs a command that the application delegate gives it. An
// item's enabled state comes from its command when a menu is about to show, when another
// window becomes active and after an undo step, and the command checks it again when it runs,
// because a shortcut reaches it without any menu being shown. An item without a command is
// disabled; the items of a workspace's items menu under File > Add are their window's.
class MainMenu : public QObject
{
    Q_OBJECT

public:
    enum class Item {
        New,
        Open,
        AddNewItem,
        Close,
        Save,
        SaveAs,
        SaveCopy,
        Revert,
        Quit,
        Undo,
        Redo,
        Find,
        Preferences,
        PrintInfoAssignTo,
        AssignToOtherReports,
        // The three items complete() appends to the assign-to submenu.
        AssignToInvitation,
        AssignToMeetingMinutes,
        AssignToMeetingEntries,
        CopyPrintInfo,
        PastePrintInfo,
        ResetPrintInfo,
        SavePrintInfo,
        LoadPrintInfo,
        ShowInitiate,
        ShowPlan,
        ShowPerform,
        ShowArchive,
        SaveWorkspace,
        ResetWorkspace,
        Help,
        Shortcuts,
        Faq,
        ServiceAndSupport,
        ShowNews,
        CheckForUpdates,
        About,
    };

    struct Command
    {
        // Empty when the command is always possible.
        std::function<bool()> isEnabled;
        std::function<void()> perform;
        // The title while the item is enabled; empty when the item keeps its own title, and
        // an empty text shows its own title too.
        std::function<QString()> title;
    };

    MainMenu();
    ~MainMenu() override;

    QAction* item(Item which) const { return m_items.value(which); }
    void setCommand(Item which, Command command);
    // Adds the shared menus to a window's menu bar, whose first menu F10 opens.
    void installIn(QMenuBar& menuBar) const;
    QList<QMenu*> menus() const;

    // Localises every title from the table "MainMenuStrings" (a title the table lacks stays
    // as it is) and appends the report items to the assign-to submenu. Later calls change
    // nothing.
    void complete();
    void validateItems();

private:
    QMenu* addMenu(const QString& title);
    QAction* addItem(QMenu& menu, Item which, const QString& title,
                     const QString& keyEquivalent = {}, int tag = 0);
    // The item starts disabled and runs its command when triggered.
    void registerItem(Item which, QAction* action, const QString& titleKey);
    void run(QAction* action);
    void validate(QMenu& menu);

    std::vector<std::unique_ptr<QMenu>> m_menus;
    QHash<Item, QAction*> m_items;
    QHash<QAction*, Command> m_commands;
    // The title each item was made with, the key of its localised title.
    QHash<QAction*, QString> m_titleKeys;
    bool m_completed = false;
    std::vector<ObserverToken> m_undoObservers;
};
