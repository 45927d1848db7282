// The menus and the Touch Bar through which the Perform workspace offers its entry commands,
// and when each command can run.

#include "workspaces/perform/vlperformcontroller.h"

#include "controls/kxmenu.h"
#include "controls/rwfooterview.h"
#include "controls/touchbar.h"
#include "controls/vlentriestable.h"
#include "kit/kximage.h"
#include "kit/strings.h"
#include "model/vlmeetingentry.h"
#include "workspaces/perform/vlentrieslistmodel.h"

#include <QAbstractButton>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Offers the entry commands from a context menu, two footer buttons and the Touch Bar, and brings
// them together in one place. A menu item or Touch Bar button carries an EntryCommand and a tag;
// runEntryCommand() checks the command and carries it out on the rows from chosenEntryRows(). Menu
// items are also noted in m_entryCommands, so that validateMenuItem() can enable them as their
// menu opens. The row under a context click is kept in m_clickedEntryRow and can take the place of
// the selection until the menu has closed. Closing a meeting from the Touch Bar goes straight to
// archiveMeeting().
const QString performStrings = u"VLPerformViewStrings"_s;
const QString sharedStrings = u"LocalizeableStrings"_s;
const QString touchBarPrefix = u"falkenrod.velmora.perform."_s;

QIcon menuImage(const QString& name)
{
    return QIcon(QPixmap::fromImage(kx::imageNamed(name)));
}

// The values of a submenu, tagged 0, 1, ... in order: title keys and image names.
struct MenuValues
{
    QString table;
    QStringList titleKeys;
    // May be empty for a menu, where a missing name means no icon. The Touch Bar indexes it
    // directly and needs a name for each tag.
    QStringList imageNames;
};

// The order must match the type numbers that addMeetingEntryOfType() and
// setTypeForEntriesAtIndexes() take: EntryTypeNote stands third, so it is sent as 2. The static is
// built on first use and lives on, so references and pointers to it stay valid.
const MenuValues& entryTypes()
{
    static const MenuValues values{
        sharedStrings,
        {u"EntryTypeIssue"_s, u"EntryTypeDecision"_s, u"EntryTypeNote"_s,
         u"EntryTypeRequirement"_s},
        {u"VLMeetingTypeIssueTemplate"_s, u"VLMeetingTypeDecisionTemplate"_s,
         u"VLMeetingTypeNoteTemplate"_s, u"VLMeetingTypeRequirementTemplate"_s}};
    return values;
}

// EntryStateDone stands fourth and is sent as 3. The collapsed Touch Bar button sends
// VLMeetingEntry::Done for the same command, so that enumerator has to agree with this order.
const MenuValues& entryStates()
{
    static const MenuValues values{
        sharedStrings,
        {u"EntryStateWaiting"_s, u"EntryStateOpen"_s, u"EntryStateInProgress"_s,
         u"EntryStateDone"_s, u"EntryStateObsolete"_s},
        {u"VLStatusWaitingTemplate"_s, u"VLStatusToDoTemplate"_s, u"VLStatusInProgressTemplate"_s,
         u"VLStatusDoneTemplate"_s, u"VLStatusObsoleteTemplate"_s}};
    return values;
}

const MenuValues& entryPriorities()
{
    static const MenuValues values{
        sharedStrings,
        {u"EntryPriorityNone"_s, u"EntryPriorityLow"_s, u"EntryPriorityMedium"_s,
         u"EntryPriorityHigh"_s},
        {u"VLPriorityNone"_s, u"VLPriorityLow"_s, u"VLPriorityMedium"_s, u"VLPriorityHigh"_s}};
    return values;
}

const MenuValues& followUps()
{
    static const MenuValues values{performStrings,
                                   {u"FollowUpToday"_s, u"FollowUpTomorrow"_s,
                                    u"FollowUpThisWeek"_s, u"FollowUpNextWeek"_s,
                                    u"FollowUpNoDate"_s},
                                   {}};
    return values;
}

} // namespace

// Builds both menus completely before it connects aboutToShow, because the menus to connect are
// gathered from what exists at that point; a submenu added later would not be validated. The table
// and the footer view with its two named buttons must exist already.
void VLPerformController::setupEntryMenus()
{
    const auto text = [](const QString& key) {
        return Strings::text(performStrings, key);
    };
    m_entriesMenu = std::make_unique<QMenu>();
    m_entriesMenu->setObjectName(u"entriesMenu"_s);
    QMenu& menu = *m_entriesMenu;
    QAction* newEntry = addEntryCommand(menu, text(u"NewEntry"_s), EntryCommand::NewEntry);
    // setMenu() does not take ownership, so the parent deletes the submenu; the parent also lets
    // findChildren() below reach it.
    newEntry->setMenu(new QMenu(m_entriesMenu.get()));
    const auto addValues = [this](QMenu& submenu, EntryCommand command, const MenuValues& values) {
        addEntryValueItems(submenu, command, values.table, values.titleKeys, values.imageNames);
    };
    addValues(*newEntry->menu(), EntryCommand::NewEntry, entryTypes());
    addEntryCommand(menu, text(u"EditEntry"_s), EntryCommand::Edit);
    addEntryCommand(menu, text(u"DuplicateEntry"_s), EntryCommand::Duplicate);
    addEntryCommand(menu, text(u"DeleteEntry"_s), EntryCommand::Delete);
    kx::addSeparator(menu);
    addEntryCommand(menu, text(u"RefreshEntries"_s), EntryCommand::Refresh);
    addEntryCommand(menu, text(u"PrintEntries"_s), EntryCommand::Print);
    addEntryCommand(menu, text(u"ExportEntries"_s), EntryCommand::Export);
    kx::addSeparator(menu);
    addEntryCommand(menu, text(u"ShowEntryChangeLog"_s), EntryCommand::ShowChangeLog);
    addEntryCommand(menu, text(u"ClearEntryChangeLog"_s), EntryCommand::ClearChangeLog);
    kx::addSeparator(menu);
    const std::pair<QString, std::pair<EntryCommand, const MenuValues*>> submenus[] = {
        {u"EntryType"_s, {EntryCommand::SetType, &entryTypes()}},
        {u"EntryState"_s, {EntryCommand::SetState, &entryStates()}},
        {u"EntryPriority"_s, {EntryCommand::SetPriority, &entryPriorities()}},
        {u"FollowUp"_s, {EntryCommand::SetFollowUp, &followUps()}},
    };
    for (const auto& [titleKey, values] : submenus) {
        QMenu* submenu = menu.addMenu(text(titleKey));
        addValues(*submenu, values.first, *values.second);
    }
    kx::addSeparator(menu);
    addEntryCommand(menu, text(u"Appearence"_s), EntryCommand::Appearence);
    // The clicked row counts until the chosen item has run.
    connect(m_entriesMenu.get(), &QMenu::aboutToHide, this, [this] {
        // A QMenu hides before it triggers the chosen action. Clearing the row directly would make
        // the command fall back to the selection; the queued call runs after the action.
        QMetaObject::invokeMethod(
            this, [this] { m_clickedEntryRow = -1; }, Qt::QueuedConnection);
    });

    m_addEntryMenu = std::make_unique<QMenu>();
    m_addEntryMenu->setObjectName(u"addEntryMenu"_s);
    addValues(*m_addEntryMenu, EntryCommand::NewEntry, entryTypes());

    // Each menu enables its items as it opens; each command checks again when it runs.
    QList<QMenu*> menus = m_entriesMenu->findChildren<QMenu*>();
    // findChildren() finds the submenus at any depth but not the menu it is called on, so both top
    // menus are added by hand.
    menus << m_entriesMenu.get() << m_addEntryMenu.get();
    for (QMenu* shown : std::as_const(menus)) {
        connect(shown, &QMenu::aboutToShow, this, [this, shown] {
            const QList<QAction*> items = shown->actions();
            // A submenu title made by addMenu() is not in m_entryCommands, so the filter and
            // meeting rules judge it, whereas the NewEntry item is in there and stays enabled.
            for (QAction* item : items)
                item->setEnabled(item->isSeparator() || validateMenuItem(*item));
        });
    }
    // Without this policy the table does not emit customContextMenuRequested.
    m_toToTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toToTable, &QWidget::customContextMenuRequested, this,
            &VLPerformController::showEntriesContextMenu);
    const auto attach = [this](const QString& buttonName, QMenu* attached) {
        auto* button = m_contentFooterView->findChild<QToolButton*>(buttonName);
        button->setMenu(attached);
        button->setPopupMode(QToolButton::InstantPopup);
    };
    attach(u"btnEntryOptions"_s, m_entriesMenu.get());
    attach(u"btnAddEntry"_s, m_addEntryMenu.get());
}

// The command and tag are copied into the slot, so one QAction stands for one pair, such as
// SetState with 3. An item added to a menu without this function is missing from m_entryCommands
// and is validated by the other rules.
QAction* VLPerformController::addEntryCommand(QMenu& menu, const QString& title,
                                              EntryCommand command, int tag, const QIcon& image)
{
    QAction* item = kx::addItemWithTitle(
        menu, title, this, [this, command, tag] { runEntryCommand(command, tag); }, QString(), tag,
        QVariant(), image);
    m_entryCommands.insert(item, command);
    return item;
}

void VLPerformController::addEntryValueItems(QMenu& menu, EntryCommand command,
                                             const QString& table, const QStringList& titleKeys,
                                             const QStringList& imageNames)
{
    // For followUps(), the third title gets tag 2 and so runs setFollowUpForEntriesAtIndexes(2,
    // rows).
    for (qsizetype tag = 0; tag < titleKeys.size(); ++tag) {
        // value() returns an empty string past the end of the list, where [] would be out of
        // range.
        const QString image = imageNames.value(tag);
        addEntryCommand(menu, Strings::text(table, titleKeys[tag]), command, int(tag),
                        image.isEmpty() ? QIcon() : menuImage(image));
    }
}

void VLPerformController::showEntriesContextMenu(const QPoint& position)
{
    // Below the last row rowAt() gives -1, which chosenEntryRows() reads as no clicked row.
    m_clickedEntryRow = m_toToTable->rowAt(position.y());
    // popup() returns at once, so the clicked row has to outlive this call. The position is in
    // viewport coordinates, hence the mapping from the viewport.
    m_entriesMenu->popup(m_toToTable->viewport()->mapToGlobal(position));
}

// A click inside the selection means the whole selection, a click outside it the clicked row
// alone: with rows 2, 3 and 4 selected, a click on 3 gives 2, 3 and 4, and a click on 7 gives 7.
// The selection itself is left as it is.
QList<qint64> VLPerformController::chosenEntryRows() const
{
    const QList<qint64> selected = selectedEntryRows();
    if (m_clickedEntryRow >= 0 && !selected.contains(m_clickedEntryRow))
        return {m_clickedEntryRow};
    return selected;
}

bool VLPerformController::canRunEntryCommand(EntryCommand command) const
{
    switch (command) {
    case EntryCommand::NewEntry:
    case EntryCommand::Refresh:
    case EntryCommand::Appearence:
        return true;
    case EntryCommand::Edit:
    case EntryCommand::ShowChangeLog:
    case EntryCommand::ClearChangeLog:
        // Counts the entries found rather than the rows; runEntryCommand() relies on this when it
        // takes the first entry for Edit.
        return entriesAtRows(chosenEntryRows()).size() == 1;
    case EntryCommand::Duplicate:
    case EntryCommand::Delete:
    case EntryCommand::Print:
    case EntryCommand::Export:
    case EntryCommand::SetType:
    case EntryCommand::SetState:
    case EntryCommand::SetPriority:
    case EntryCommand::SetFollowUp:
        return !entriesAtRows(chosenEntryRows()).isEmpty();
    }
    return true;
}

bool VLPerformController::validateMenuItem(const QAction& item) const
{
    // The window's own commands (show, find, add) are always possible here.
    const auto command = m_entryCommands.constFind(&item);
    if (command != m_entryCommands.cend())
        return canRunEntryCommand(*command);
    // Either set of rules can disable an item. validateFilterMenuItem() answers true for an item
    // it does not know, which leaves the decision to the other.
    return validateFilterMenuItem(item) && validateMeetingMenuItem(item);
}

void VLPerformController::runEntryCommand(EntryCommand command, int tag)
{
    // A shortcut or a stale menu may ask for what cannot run now.
    if (!canRunEntryCommand(command))
        return;
    const QList<qint64> rows = chosenEntryRows();
    switch (command) {
    case EntryCommand::NewEntry:
        addMeetingEntryOfType(tag);
        break;
    case EntryCommand::Edit:
        // There is exactly one entry, but rows may be longer if some rows give no entry, so the
        // row is looked up from the entry.
        openEntryAtRow(m_entriesModel->rowOfEntry(entriesAtRows(rows).first().get()));
        break;
    case EntryCommand::Duplicate:
        duplicateEntriesAtIndexes(rows);
        break;
    case EntryCommand::Delete:
        deleteMeetingEntriesAtIndexes(rows);
        break;
    case EntryCommand::Refresh:
        reloadEntries();
        break;
    case EntryCommand::Print:
        entriesPrint();
        break;
    case EntryCommand::Export:
        entriesExport();
        break;
    case EntryCommand::ShowChangeLog:
        entryShowChangeLog();
        break;
    case EntryCommand::ClearChangeLog:
        entryClearChangelog();
        break;
    case EntryCommand::SetType:
        setTypeForEntriesAtIndexes(tag, rows);
        break;
    case EntryCommand::SetState:
        setStateForEntriesAtIndexes(tag, rows);
        break;
    case EntryCommand::SetPriority:
        setPriorityForEntriesAtIndexes(tag, rows);
        break;
    case EntryCommand::SetFollowUp:
        setFollowUpForEntriesAtIndexes(tag, rows);
        break;
    case EntryCommand::Appearence:
        showAppearenceOptions(nullptr);
        break;
    }
}

// Can be used once setupEntryMenus() has run; the controller keeps ownership.
QMenu& VLPerformController::entriesMenu() const
{
    return *m_entriesMenu;
}

// Touch Bar

TouchBar* VLPerformController::touchBar()
{
    // Built at the first request and kept, so later calls return the same bar. Its items come from
    // makeTouchBarItem() by identifier.
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{touchBarPrefix + u"additem"_s, touchBarPrefix + u"status"_s,
                        touchBarPrefix + u"archive"_s, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
    }
    return m_touchBar.get();
}

// Called again for the bars inside the popovers: additem holds a bar whose one identifier is
// addgroupitem, and that comes back here to make the four buttons; status leads to statuspopup in
// the same way. An unknown identifier gives null.
std::unique_ptr<TouchBarItem> VLPerformController::makeTouchBarItem(const QString& identifier)
{
    const auto bar = [this](const QString& item) {
        return std::make_unique<TouchBar>(
            QStringList{touchBarPrefix + item},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
    };
    const auto button = [](const QString& name, const QString& image, int tag,
                           std::function<void()> action) {
        auto made = std::make_unique<TouchBarButtonItem>(touchBarPrefix + name, QString(),
                                                         std::move(action));
        made->setImageName(image);
        made->setTag(tag);
        return made;
    };
    const QString name = identifier.mid(touchBarPrefix.size());
    if (!identifier.startsWith(touchBarPrefix))
        return nullptr;
    if (name == u"additem") {
        auto item = std::make_unique<TouchBarPopoverItem>(identifier, bar(u"addgroupitem"_s));
        TouchBarButtonItem& collapsed = item->collapsedRepresentation();
        collapsed.setImageName(u"NSTouchBarAddDetailTemplate"_s);
        collapsed.setTag(VLMeetingEntry::Issue);
        // A tap adds an issue without going through the popover, which offers all four types.
        collapsed.setAction(
            [this] { runEntryCommand(EntryCommand::NewEntry, VLMeetingEntry::Issue); });
        return item;
    }
    if (name == u"addgroupitem") {
        static const QStringList names{u"addissue"_s, u"adddecision"_s, u"addnote"_s,
                                       u"addrequirement"_s};
        std::vector<std::unique_ptr<TouchBarItem>> items;
        for (int type = 0; type < names.size(); ++type) {
            items.push_back(
                button(names[type], u"DB-"_s + entryTypes().imageNames[type], type,
                       [this, type] { runEntryCommand(EntryCommand::NewEntry, type); }));
        }
        return std::make_unique<TouchBarGroupItem>(identifier, std::move(items));
    }
    if (name == u"status") {
        // A tap marks the chosen entries done; holding offers every state.
        auto item = std::make_unique<TouchBarPopoverItem>(identifier, bar(u"statuspopup"_s));
        TouchBarButtonItem& collapsed = item->collapsedRepresentation();
        collapsed.setImageName(u"DB-VLStatusDoneTemplate"_s);
        collapsed.setTag(VLMeetingEntry::Done);
        collapsed.setAction(
            [this] { runEntryCommand(EntryCommand::SetState, VLMeetingEntry::Done); });
        // The delete button's state is taken over when the item is made. The pointer kept in
        // m_touchBarStateButtons does not own the button.
        collapsed.setEnabled(m_btnDeleteEntry->isEnabled());
        m_touchBarStateButtons.append(&collapsed);
        return item;
    }
    if (name == u"statuspopup") {
        // Needs the order of entryStates() and no more names than it has images, since the index
        // is both the image position and the state sent.
        static const QStringList names{u"statuswaiting"_s, u"statustodo"_s, u"statusinprogress"_s,
                                       u"statusdone"_s, u"statusobsolete"_s};
        std::vector<std::unique_ptr<TouchBarItem>> items;
        for (int state = 0; state < names.size(); ++state) {
            auto made = button(names[state], u"DB-"_s + entryStates().imageNames[state], state,
                               [this, state] { runEntryCommand(EntryCommand::SetState, state); });
            made->setEnabled(m_btnDeleteEntry->isEnabled());
            // Noted before the move below, after which made is null.
            m_touchBarStateButtons.append(made.get());
            items.push_back(std::move(made));
        }
        return std::make_unique<TouchBarGroupItem>(identifier, std::move(items));
    }
    if (name == u"archive") {
        auto item = std::make_unique<TouchBarButtonItem>(
            identifier, Strings::text(performStrings, u"CloseMeeting"_s),
            [this] { archiveMeeting(); });
        item->setImageName(u"DB-ArchiveTemplate"_s);
        item->setEnabled(m_currentMeeting != nullptr);
        m_btnTouchBarClose = item.get();
        return item;
    }
    return nullptr;
}
