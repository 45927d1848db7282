/*
 * Fills a document window's toolbar with the items of the selected workspace and carries the
 * user's actions back to that workspace. Inserting an item makes the toolbar announce it, and
 * toolbarWillAddItem then gives it texts, size and connections according to its identifier;
 * toolbarDidRemoveItem undoes what must not outlast the item. The workspace is asked for through a
 * callback when an action happens, so the connections hold no particular workspace. The switcher
 * at index 0 is made in the constructor and survives rebuild, which showWorkspace relies on. The
 * activity state is kept in members, so that a button made later can start from it.
 */
#include "app/documentwindowtoolbar.h"

#include "app/documenttoolbaritems.h"
#include "app/shellmessages.h"
#include "app/vldocumentwindowcontroller.h"
#include "app/vlviewcontroller.h"
#include "controls/kxbutton.h"
#include "controls/segmentedcontrol.h"
#include "controls/vlactivitybutton.h"
#include "controls/vltoolbar.h"
#include "controls/vltoolbaritem.h"
#include "controls/vlwindow.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;
namespace items = documenttoolbar;

namespace {

// Given to button views, and its height to the switcher as well, so a change here alters both.
constexpr QSize buttonItemSize(47, 27);
// The switcher is as wide as it needs, plus this.
constexpr int switcherExtraWidth = 20;

} // namespace

DocumentWindowToolbar::DocumentWindowToolbar(VLToolbar& toolbar, int selectedIndex,
                                             CurrentWorkspace currentWorkspace)
    : m_toolbar(toolbar)
    , m_currentWorkspace(std::move(currentWorkspace))
    , m_selectedIndex(selectedIndex)
{
    // The factory and both connections come before the first insertion, since the switcher too is
    // made by the factory and prepared in toolbarWillAddItem. Connected later, m_viewSelect would
    // stay null.
    toolbar.setItemFactory(items::makeItem);
    connect(&toolbar, &VLToolbar::willAddItem, this, &DocumentWindowToolbar::toolbarWillAddItem);
    connect(&toolbar, &VLToolbar::didRemoveItem, this,
            &DocumentWindowToolbar::toolbarDidRemoveItem);
    toolbar.insertItemWithItemIdentifier(items::navigation, 0);
    // The button that shows the items a narrow window has no room for has no text of its own.
    if (auto* more = toolbar.findChild<QToolButton*>(u"qt_toolbar_ext_button"_s))
        more->setAccessibleName(shell::text(u"ToolbarMoreItems"_s));
}

DocumentWindowToolbar::~DocumentWindowToolbar() = default;

VLToolbarItem* DocumentWindowToolbar::itemWithIdentifier(const QString& identifier) const
{
    const QList<VLToolbarItem*> all = m_toolbar.items();
    for (VLToolbarItem* item : all) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

void DocumentWindowToolbar::rebuild(int workspaceIndex)
{
    // Going from the end keeps the remaining indices valid, and stopping above 0 spares the
    // switcher: with four items, 3, 2 and 1 go.
    for (auto index = m_toolbar.items().size() - 1; index > 0; --index)
        m_toolbar.removeItemAtIndex(static_cast<int>(index));
    const QStringList identifiers = items::itemIdentifiersForWorkspace(workspaceIndex);
    // The switcher holds index 0, so three identifiers land at 1, 2 and 3. The add and
    // view-options items take their menu and tooltip from m_currentWorkspace() as they are
    // inserted; showWorkspace sets them again from the workspace it is given.
    for (int position = 0; position < identifiers.size(); ++position)
        m_toolbar.insertItemWithItemIdentifier(identifiers[position], position + 1);
}

void DocumentWindowToolbar::showWorkspace(int index, const VLViewController& workspace)
{
    m_selectedIndex = index;
    m_viewSelect->selectSegmentWithTag(index);
    // Null when the bar has no such item, as for the view-options button below. The switcher above
    // needs no check, because rebuild leaves it in place.
    if (m_newItemButton)
        m_newItemButton->setPopupMenu(workspace.itemsMenu());
    if (m_appearenceOptionsButton)
        m_appearenceOptionsButton->setToolTip(workspace.localizedAppearenceOptionsButtonTooltip());
}

bool DocumentWindowToolbar::isItemEnabled(const QString& identifier) const
{
    const VLToolbarItem* item = itemWithIdentifier(identifier);
    // An item without a view counts as disabled, like an absent one.
    return item && item->view() && item->view()->isEnabled();
}

void DocumentWindowToolbar::setItemEnabled(const QString& identifier, bool enabled)
{
    if (VLToolbarItem* item = itemWithIdentifier(identifier))
        item->setEnabled(enabled);
}

void DocumentWindowToolbar::setActivitiesActive(bool active)
{
    // Stored even when the bar has no activity button; prepareActivity hands the value to the next
    // one made.
    m_activitiesActive = active;
    if (const VLToolbarItem* item = itemWithIdentifier(items::activity))
        static_cast<VLActivityButton*>(item->view())->setAnimating(active);
}

void DocumentWindowToolbar::setActivitiesHadErrors(bool hadErrors)
{
    m_activitiesHadErrors = hadErrors;
    if (const VLToolbarItem* item = itemWithIdentifier(items::activity))
        static_cast<VLActivityButton*>(item->view())->setShowWarningIcon(hadErrors);
}

QAbstractButton* DocumentWindowToolbar::appearenceOptionsButton() const
{
    return m_appearenceOptionsButton;
}

void DocumentWindowToolbar::focusSearchFields(VLWindow& window) const
{
    const QList<VLToolbarItem*> all = m_toolbar.items();
    for (const VLToolbarItem* item : all) {
        if (item->itemIdentifier() == items::searchEntry)
            window.makeFirstResponder(item->view());
    }
}

// The static casts rely on the item factory making the view class that belongs to the identifier,
// so a change of class there has to be matched here.
void DocumentWindowToolbar::toolbarWillAddItem(VLToolbarItem* item)
{
    const QString identifier = item->itemIdentifier();
    QWidget* view = item->view();
    // Null for a view that is no button, such as the search field's QLineEdit, so sendToWorkspace
    // must be used just in branches whose view is a button.
    auto* button = qobject_cast<QAbstractButton*>(view);
    // The workspace is looked up at the click, not when connecting. If endEditing returns false
    // the command is dropped; otherwise the command gets the button as its argument.
    const auto sendToWorkspace = [this, button](void (VLViewController::*command)(QObject*)) {
        connect(button, &QAbstractButton::clicked, this, [this, button, command] {
            VLViewController& workspace = m_currentWorkspace();
            if (workspace.endEditing())
                (workspace.*command)(button);
        });
    };

    if (identifier == items::navigation) {
        prepareNavigation(*item);
    } else if (identifier == items::workspaceOne) {
        view->setToolTip(shell::text(u"HideShowSidePane"_s));
        // Whichever segment is hit, the left sidebar toggles. Unlike the commands of
        // sendToWorkspace, this does not go through endEditing.
        connect(static_cast<SegmentedControl*>(view), &SegmentedControl::activated, this, [this] {
            VLViewController& workspace = m_currentWorkspace();
            workspace.setIsLeftSidebarVisible(!workspace.isLeftSidebarVisible());
        });
    } else if (identifier == items::workspaceTwo) {
        auto* panes = static_cast<SegmentedControl*>(view);
        // The item's own tooltip is emptied because the two segments do different things and have
        // their own texts.
        item->setToolTip({});
        panes->setSegmentToolTip(0, shell::text(u"HideShowSidePane"_s));
        panes->setSegmentToolTip(1, shell::text(u"HideShowDetailArea"_s));
        connect(panes, &SegmentedControl::activated, this, [this](int segment) {
            VLViewController& workspace = m_currentWorkspace();
            if (segment == 0)
                workspace.setIsLeftSidebarVisible(!workspace.isLeftSidebarVisible());
            else
                workspace.setIsRightSidebarVisible(!workspace.isRightSidebarVisible());
        });
    } else if (identifier == items::sendInvitations || identifier == items::sendMeetingMinutes) {
        item->setToolTip(shell::text(identifier == items::sendInvitations
                                         ? u"SendInvitationsTooltip"_s
                                         : u"SendMeetingMinutesTooltip"_s));
        sendToWorkspace(&VLViewController::handleToolbarSend);
    } else if (identifier == items::printInvitations || identifier == items::printMeetingMinutes) {
        item->setToolTip(identifier == items::printInvitations
                             ? shell::text(u"PrintInvitationsTooltip"_s)
                             : QString());
        sendToWorkspace(&VLViewController::handleToolbarPrint);
    } else if (identifier == items::activity) {
        prepareActivity(*item);
    } else if (identifier == items::feedback) {
        item->setToolTip(shell::text(u"ProvideFeedback"_s));
    } else if (identifier == items::addItem) {
        item->setToolTip({});
        // Remembered so that showWorkspace can exchange the menu without looking the item up.
        m_newItemButton = static_cast<KXButton*>(view);
        m_newItemButton->setPopupMenu(m_currentWorkspace().itemsMenu());
        m_newItemButton->setToolTip({});
        sendToWorkspace(&VLViewController::addDefaultItem);
    } else if (identifier == items::viewOptions) {
        m_appearenceOptionsButton = button;
        button->setToolTip(m_currentWorkspace().localizedAppearenceOptionsButtonTooltip());
        sendToWorkspace(&VLViewController::showAppearenceOptions);
    } else if (identifier == items::searchEntry) {
        // textEdited reports the user's typing and not text set by code, so the clear() in
        // toolbarDidRemoveItem starts no search.
        connect(static_cast<QLineEdit*>(view), &QLineEdit::textEdited, this,
                [this](const QString& value) { m_currentWorkspace().searchFor(value); });
    }

    if (button)
        button->setFixedSize(buttonItemSize);
}

void DocumentWindowToolbar::prepareNavigation(VLToolbarItem& item)
{
    m_viewSelect = static_cast<SegmentedControl*>(item.view());
    for (int segment = 0; segment < m_viewSelect->segmentCount(); ++segment)
        m_viewSelect->setLabel(segment, VLDocumentWindowController::localizedViewName(segment));
    m_viewSelect->selectSegmentWithTag(m_selectedIndex);
    // The labels must be set by now, since the size hint depends on them. A hint 300 wide gives a
    // control of 320 by 27.
    m_viewSelect->setFixedSize(m_viewSelect->sizeHint().width() + switcherExtraWidth,
                               buttonItemSize.height());
    // Emits the tag, the number selectSegmentWithTag takes, and leaves m_selectedIndex alone; that
    // changes in showWorkspace.
    connect(m_viewSelect, &SegmentedControl::activated, this,
            [this](int segment) { Q_EMIT workspaceChosen(m_viewSelect->tag(segment)); });
}

void DocumentWindowToolbar::prepareActivity(VLToolbarItem& item)
{
    item.setToolTip(shell::text(u"BackgroundActivities"_s));
    auto* button = static_cast<VLActivityButton*>(item.view());
    // A button made at a workspace switch shows what the one before it showed.
    button->setShowWarningIcon(m_activitiesHadErrors);
    button->setAnimating(m_activitiesActive);
}

void DocumentWindowToolbar::toolbarDidRemoveItem(VLToolbarItem* item)
{
    const QString identifier = item->itemIdentifier();
    // A QPointer empties itself when its object is destroyed, which need not have happened yet at
    // removal. Emptying it here keeps showWorkspace from updating a button that has left the bar.
    if (identifier == items::addItem)
        m_newItemButton = nullptr;
    else if (identifier == items::viewOptions)
        m_appearenceOptionsButton = nullptr;
    else if (identifier == items::searchEntry)
        static_cast<QLineEdit*>(item->view())->clear();
}
