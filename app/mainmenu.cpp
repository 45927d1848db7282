/*
 * Builds the menus once and keeps them in step with the commands set from outside. Each item is an
 * action registered in m_items and m_titleKeys, and m_commands maps that action to its command.
 * Triggering an item leads to run(), while validate() walks a menu and derives each enabled state
 * and title from the commands. complete() has to run before commands are set for the three report
 * items, because it creates them.
 */
#include "app/mainmenu.h"

#include "controls/kxmenu.h"
#include "kit/strings.h"
#include "undo/dvundomanager.h"

#include <QApplication>
#include <QMenuBar>
#include <QShortcut>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString menuStrings = u"MainMenuStrings"_s;

QString localizedTitle(const QString& title)
{
    return Strings::text(menuStrings, title);
}

// Works depth first through the submenus. The current title serves as the lookup key, so this has
// to run while the titles are still the ones the constructor gave.
void localizeTitles(QMenu& menu)
{
    menu.setTitle(localizedTitle(menu.title()));
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        action->setText(localizedTitle(action->text()));
        if (QMenu* submenu = action->menu())
            localizeTitles(*submenu);
    }
}

} // namespace

MainMenu::MainMenu()
{
    QMenu* file = addMenu(u"File"_s);
    addItem(*file, Item::New, u"New"_s, u"n"_s);
    addItem(*file, Item::Open, u"Open…"_s, u"o"_s);
    // Its submenu is the selected workspace's menu of things to add.
    addItem(*file, Item::AddNewItem, u"Add"_s);
    file->addSeparator();
    addItem(*file, Item::Close, u"Close"_s, u"w"_s);
    addItem(*file, Item::Save, u"Save"_s, u"s"_s);
    addItem(*file, Item::SaveAs, u"Save As…"_s, u"S"_s);
    addItem(*file, Item::SaveCopy, u"Save a Copy…"_s);
    addItem(*file, Item::Revert, u"Revert"_s);
    file->addSeparator();
    // Quitting is the application's, so its key works in every window of it that a modal
    // dialog does not block: a popover, a progress window, the preferences.
    addItem(*file, Item::Quit, u"Quit"_s, u"q"_s)->setShortcutContext(Qt::ApplicationShortcut);

    QMenu* edit = addMenu(u"Edit"_s);
    addItem(*edit, Item::Undo, u"Undo"_s, u"z"_s);
    addItem(*edit, Item::Redo, u"Redo"_s, u"Z"_s);
    edit->addSeparator();
    addItem(*edit, Item::Find, u"Find…"_s, u"f"_s);
    edit->addSeparator();
    addItem(*edit, Item::Preferences, u"Preferences…"_s, u","_s);
    edit->addSeparator();
    QAction* assignTo = addItem(*edit, Item::PrintInfoAssignTo, u"Assign Report Settings To"_s);
    // The edit menu is its parent and deletes it; setting it on the action does not pass
    // ownership.
    auto* assignToMenu = new QMenu(edit);
    assignToMenu->setTitle(assignTo->text());
    assignTo->setMenu(assignToMenu);
    // The tag -1 keeps this item apart from the report items, which complete() numbers from 1.
    addItem(*assignToMenu, Item::AssignToOtherReports, u"All Other Reports"_s, {}, -1);
    assignToMenu->addSeparator();
    addItem(*edit, Item::CopyPrintInfo, u"Copy Report Settings"_s);
    addItem(*edit, Item::PastePrintInfo, u"Paste Report Settings"_s);
    addItem(*edit, Item::ResetPrintInfo, u"Reset Report Settings"_s);
    addItem(*edit, Item::SavePrintInfo, u"Save Report Settings…"_s);
    addItem(*edit, Item::LoadPrintInfo, u"Load Report Settings…"_s);

    QMenu* view = addMenu(u"View"_s);
    addItem(*view, Item::ShowInitiate, u"Initiate"_s, {}, 0);
    addItem(*view, Item::ShowPlan, u"Plan"_s, {}, 1);
    addItem(*view, Item::ShowPerform, u"Perform"_s, {}, 2);
    addItem(*view, Item::ShowArchive, u"Archive"_s, {}, 3);
    // Alt and the tab's digit: Control and the digits belong to the workspaces' items menus,
    // and a shortcut that two items share runs neither.
    for (Item which : {Item::ShowInitiate, Item::ShowPlan, Item::ShowPerform, Item::ShowArchive}) {
        QAction* action = item(which);
        // The tags 0 to 3 give Alt+1 to Alt+4: Perform has tag 2, and Key_1 + 2 is Key_3.
        action->setShortcut(
            QKeyCombination(Qt::AltModifier, Qt::Key(Qt::Key_1 + kx::menuItemTag(*action))));
    }
    view->addSeparator();
    addItem(*view, Item::SaveWorkspace, u"Save Workspace"_s);
    addItem(*view, Item::ResetWorkspace, u"Reset Workspace"_s);

    QMenu* help = addMenu(u"Help"_s);
    addItem(*help, Item::Help, u"Velmora Help"_s);
    addItem(*help, Item::Shortcuts, u"Keyboard Shortcuts"_s);
    addItem(*help, Item::Faq, u"FAQ"_s);
    addItem(*help, Item::ServiceAndSupport, u"Service and Support"_s);
    help->addSeparator();
    addItem(*help, Item::ShowNews, u"Show News"_s);
    addItem(*help, Item::CheckForUpdates, u"Check for Updates…"_s);
    help->addSeparator();
    addItem(*help, Item::About, u"About Velmora"_s);

    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainMenu::validateItems);
    // Closing an undo group, undoing and redoing can each change what is possible, such as Undo
    // itself, so all menus are validated after them. The null sender is passed because the menu
    // serves all windows, not one undo manager.
    for (const QString& name :
         {NSUndoManagerDidCloseUndoGroupNotification, NSUndoManagerDidUndoChangeNotification,
          NSUndoManagerDidRedoChangeNotification}) {
        m_undoObservers.push_back(NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this](const Notification&) { validateItems(); }));
    }
}

// Defined here because the header only declares QMenu, and destroying the unique_ptrs needs the
// complete type.
MainMenu::~MainMenu() = default;

// The menu has no parent widget, since m_menus owns it and several menu bars show it. The raw
// pointer stays valid when the vector grows, because only the unique_ptr moves.
QMenu* MainMenu::addMenu(const QString& title)
{
    QMenu* menu = m_menus.emplace_back(std::make_unique<QMenu>(title)).get();
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { validate(*menu); });
    return menu;
}

QAction* MainMenu::addItem(QMenu& menu, Item which, const QString& title,
                           const QString& keyEquivalent, int tag)
{
    QAction* action = kx::appendMenuItem(menu, title, keyEquivalent, tag, {}, {});
    registerItem(which, action, title);
    return action;
}

// Being in m_titleKeys is what makes an action one of this menu's own: validate() leaves other
// actions alone. The item stays disabled until a validation finds a command for it.
void MainMenu::registerItem(Item which, QAction* action, const QString& titleKey)
{
    action->setEnabled(false);
    m_items.insert(which, action);
    m_titleKeys.insert(action, titleKey);
    connect(action, &QAction::triggered, this, [this, action] { run(action); });
}

// Replaces an earlier command of the same item. The item must already exist, as the action is the
// key under which run() and validate() find the command.
void MainMenu::setCommand(Item which, Command command)
{
    QAction* action = item(which);
    m_commands.insert(action, std::move(command));
    validateItems();
}

void MainMenu::installIn(QMenuBar& menuBar) const
{
    // A menu bar does not take ownership of menus added this way, so closing a window leaves them
    // intact for the others.
    for (const auto& menu : m_menus)
        menuBar.addMenu(menu.get());
    // F10 opens the bar's first menu, as on the desktops of this platform.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), &menuBar), &QShortcut::activated, &menuBar,
            [&menuBar] {
                const QList<QAction*> menus = menuBar.actions();
                if (!menus.isEmpty())
                    menuBar.setActiveAction(menus.first());
            });
}

QList<QMenu*> MainMenu::menus() const
{
    QList<QMenu*> menus;
    for (const auto& menu : m_menus)
        menus << menu.get();
    return menus;
}

// Localising comes before the report items are appended, because their titles are already
// localised from another table. The guard keeps a second call from appending those three again and
// from looking up titles that are no longer keys.
void MainMenu::complete()
{
    if (m_completed)
        return;
    for (const auto& menu : m_menus)
        localizeTitles(*menu);
    QMenu& assignTo = *item(Item::PrintInfoAssignTo)->menu();
    const std::pair<Item, QString> reports[] = {
        {Item::AssignToInvitation, u"DocumentTitleInvitation"_s},
        {Item::AssignToMeetingMinutes, u"DocumentTitleMeetingMinutes"_s},
        {Item::AssignToMeetingEntries, u"DocumentTitleMeetingEntries"_s}};
    // Invitation gets tag 1, minutes 2 and entries 3, so the order of the array decides the tags.
    int tag = 1;
    for (const auto& [which, titleKey] : reports) {
        const QString title = Strings::text(u"LocalizeableStrings"_s, titleKey);
        registerItem(which, kx::appendMenuItem(assignTo, title, {}, tag++, {}, {}), title);
    }
    m_completed = true;
    validateItems();
}

void MainMenu::validateItems()
{
    for (const auto& menu : m_menus)
        validate(*menu);
}

// An item without a command is disabled, one whose command has no isEnabled is enabled, and
// otherwise isEnabled() decides. Submenus are validated too, even under a disabled item.
void MainMenu::validate(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    for (QAction* action : actions) {
        // The workspace's items menu under Add is its window's to enable.
        if (action->isSeparator() || !m_titleKeys.contains(action))
            continue;
        const auto command = m_commands.constFind(action);
        const bool enabled =
            command != m_commands.cend() && (!command->isEnabled || command->isEnabled());
        action->setEnabled(enabled);
        if (command != m_commands.cend() && command->title) {
            // A command's title is asked for only while the item is enabled. When the item becomes
            // disabled, it falls back to its localised own title, so no outdated text stays
            // behind.
            const QString title = enabled ? command->title() : QString();
            action->setText(title.isEmpty() ? localizedTitle(m_titleKeys.value(action)) : title);
        }
        if (QMenu* submenu = action->menu())
            validate(*submenu);
    }
}

// Asks isEnabled() again rather than relying on the action's state, which dates from the last
// validation.
void MainMenu::run(QAction* action)
{
    const auto command = m_commands.constFind(action);
    if (command == m_commands.cend() || (command->isEnabled && !command->isEnabled()))
        return;
    // The command may change the commands, for example by closing the last window.
    const auto perform = command->perform;
    perform();
}
