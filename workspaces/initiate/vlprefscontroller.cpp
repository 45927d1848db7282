/*
 * Stacks three panels in a scrolling column and relays the window's calls to them. Which panels
 * are open comes from the last view state when there is one, otherwise from the display
 * configuration; updateDisplayConfigIsActiveView() carries the state back into the configuration.
 * Resize events of the viewport and of the stack lead to fitParticipantsPanel(), which hands spare
 * height to the participants panel. The add menu and the buttons of the Touch Bar's group both end
 * in addNewItem(), which passes the request to the panel concerned.
 */
#include "workspaces/initiate/vlprefscontroller.h"

#include "controls/columnscrollarea.h"
#include "controls/kxmenu.h"
#include "controls/touchbar.h"
#include "controls/vldisclosureviewcontroller.h"
#include "controls/vlstackview.h"
#include "document/vldocument.h"
#include "document/vlproject.h"
#include "kit/strings.h"
#include "model/vldisplayconfig.h"
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"
#include "workspaces/initiate/vlparticipantsviewcontroller.h"
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// These strings link a Touch Bar's list of items to the code that builds them: makeTouchBarItem()
// compares against the first two. The other three name the buttons inside the group and are not
// built on their own.
const QString VLPrefsController::touchBarAddItemIdentifier =
    u"falkenrod.velmora.initiating.additem"_s;
const QString VLPrefsController::touchBarAddGroupItemIdentifier =
    u"falkenrod.velmora.initiating.addgroupitem"_s;
const QString VLPrefsController::touchBarAddGroupIdentifier =
    u"falkenrod.velmora.initiating.addgroup"_s;
const QString VLPrefsController::touchBarAddParticipantIdentifier =
    u"falkenrod.velmora.initiating.addparticipant"_s;
const QString VLPrefsController::touchBarAddMeetingTypeIdentifier =
    u"falkenrod.velmora.initiating.addmeetingtype"_s;

VLPrefsController::VLPrefsController(VLDocument& document)
    : VLViewController(document)
    , m_projectPropsController(new VLProjectPropsViewController(&document, this))
    , m_participantsController(new VLParticipantsViewController(document, this))
    , m_meetingTypesController(new VLMeetingTypesViewController(&document, this))
{
    m_participantsController->setIdentifier(u"PrefsParticipants"_s);
    // Read before buildView() installs the event filters, because fitParticipantsPanel() may later
    // set a larger content height. This first height stays the lower bound of every fit.
    m_participantsMinimumHeight = m_participantsController->contentHeight();
    buildView();

    m_itemsMenu = std::make_unique<QMenu>();
    static const std::pair<QString, AddItemTag> items[] = {
        {u"AddParticipant"_s, AddParticipantTag},
        {u"AddGroup"_s, AddGroupTag},
        {u"AddMeetingType"_s, AddMeetingTypeTag}};
    // The static table holds string keys, not titles, so the titles are looked up anew for each
    // controller. The tag is captured by value and is what addNewItem() switches on.
    for (const auto& [titleKey, tag] : items) {
        kx::addItemWithTitle(
            *m_itemsMenu, Strings::text(u"LocalizeableStrings"_s, titleKey), this,
            [this, tag] { addNewItem(tag); }, QString::number(int(tag)), tag);
    }
}

// Defined here because a unique_ptr can delete its object only where the type is complete, and
// touchbar.h is included in this file.
VLPrefsController::~VLPrefsController() = default;

void VLPrefsController::buildView()
{
    auto* root = new QWidget;
    root->setObjectName(u"VLPrefsView"_s);
    // The view holds the keyboard when it shows, with nothing edited; Tab passes it over.
    root->setFocusPolicy(Qt::ClickFocus);
    root->setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"Initiating"_s));
    m_stackView = new VLStackView;
    m_stackView->setObjectName(u"stackView"_s);
    m_stackView->setViews({m_projectPropsController->view(), m_participantsController->view(),
                           m_meetingTypesController->view()});
    // Pinned to the top, left and right: the column scrolls once the panels are taller.
    m_scrollView = new ColumnScrollArea(root);
    m_scrollView->setObjectName(u"scrollView"_s);
    // It scrolls to the control Tab reaches, but is no stop itself.
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setAlignment(Qt::AlignTop);
    m_scrollView->setWidget(m_stackView);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scrollView);
    setView(root);
    // The window's height and the other panels' opening and closing change the free height.
    m_scrollView->viewport()->installEventFilter(this);
    m_stackView->installEventFilter(this);
}

// Example: the stack wants 700, of which this panel's closing height is 300, so the others need
// 400. A viewport of 900 leaves 500 free and the panel gets 500. A viewport of 600 leaves 200;
// with a starting height of 250 and a content minimum of 180 it gets 250, and the column scrolls.
void VLPrefsController::fitParticipantsPanel()
{
    VLDisclosureViewController& panel = *m_participantsController;
    // A closed or moving panel keeps its height; the next Resize of the viewport or the stack
    // tries again.
    if (!panel.isPanelExpanded() || panel.isAnimating())
        return;
    // The panel's own share is taken out of the stack's height, otherwise the space it already
    // fills would count as used by the others.
    const double others = m_stackView->sizeHint().height() - panel.closingHeight();
    const double free = m_scrollView->viewport()->height() - others;
    // The card's edit form shows whole: the column scrolls rather than the form.
    const double height =
        std::max({m_participantsMinimumHeight, free, panel.contentMinimumHeight()});
    // A new content height can resize the stack, which leads back here through eventFilter().
    // Setting it only on a difference lets that circle come to rest.
    if (height != panel.contentHeight())
        panel.setContentHeight(height);
}

// Watches without consuming: the event goes on to the base class in any case. The widget already
// has its new size when its Resize event is delivered, so the fit can read the height here.
bool VLPrefsController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize &&
        (watched == m_scrollView->viewport() || watched == m_stackView))
        fitParticipantsPanel();
    return VLViewController::eventFilter(watched, event);
}

std::vector<VLDisclosureViewController*> VLPrefsController::panels() const
{
    return {m_projectPropsController, m_participantsController, m_meetingTypesController};
}

// Looked up on each call rather than kept, so it follows the document's current project. The
// document must have a project by then.
VLViewConfigInitiate& VLPrefsController::viewConfig() const
{
    return document().project()->displayConfig().configInitiate();
}

// The open state is restored before the panels hear that they appear and before the fit, since
// fitParticipantsPanel() does nothing for a closed panel. An empty last state falls back to the
// display configuration.
void VLPrefsController::viewDidAppear()
{
    document().currentDraggedItems().clear();
    setViewState(lastViewState());
    m_projectPropsController->viewDidAppear();
    m_participantsController->viewDidAppear();
    m_meetingTypesController->viewDidAppear();
    // Called directly because opening the panels need not have caused a Resize event that reaches
    // the filter.
    fitParticipantsPanel();
    view()->setFocus(Qt::OtherFocusReason);
    VLViewController::viewDidAppear();
}

// The list of dragged items belongs to the document and outlives this view's time on screen, so it
// is emptied on leaving as well as on entering.
void VLPrefsController::viewDidDisappear()
{
    document().currentDraggedItems().clear();
    m_projectPropsController->viewDidDisappear();
    m_participantsController->viewDidDisappear();
    m_meetingTypesController->viewDidDisappear();
    VLViewController::viewDidDisappear();
}

bool VLPrefsController::canHideView() const
{
    for (const VLDisclosureViewController* panel : panels()) {
        if (!panel->canHideView())
            return false;
    }
    return true;
}

void VLPrefsController::reloadData()
{
    for (VLDisclosureViewController* panel : panels())
        panel->reloadData();
}

QVariantMap VLPrefsController::viewState() const
{
    QVariantMap state;
    for (const VLDisclosureViewController* panel : panels())
        state.insert(panel->viewState());
    return state;
}

void VLPrefsController::setViewState(const QVariantMap& viewState)
{
    if (viewState.isEmpty()) {
        applyViewConfig();
        return;
    }
    for (VLDisclosureViewController* panel : panels())
        panel->setViewState(viewState);
}

// The last view state is dropped first; otherwise the next viewDidAppear() would restore it over
// the new configuration.
void VLPrefsController::displayConfigDidChange()
{
    setLastViewState({});
    applyViewConfig();
}

void VLPrefsController::applyViewConfig()
{
    const VLViewConfigInitiate& config = viewConfig();
    m_projectPropsController->setIsPanelExpanded(config.projectPropsExpanded());
    m_participantsController->setIsPanelExpanded(config.participantsPropsExpanded());
    m_meetingTypesController->setIsPanelExpanded(config.meetingTypesExpanded());
}

// For the active view the panels themselves are asked. Otherwise the saved view state decides, and
// without one the configuration keeps its values.
void VLPrefsController::updateDisplayConfigIsActiveView(bool isActiveView)
{
    VLViewConfigInitiate& config = viewConfig();
    if (isActiveView) {
        config.setProjectPropsExpanded(m_projectPropsController->isPanelExpanded());
        config.setParticipantsPropsExpanded(m_participantsController->isPanelExpanded());
        config.setMeetingTypesExpanded(m_meetingTypesController->isPanelExpanded());
        return;
    }
    const QVariantMap state = lastViewState();
    if (state.isEmpty())
        return;
    const auto isOpen = [&state](const VLDisclosureViewController* panel) {
        // The key is the panel's identifier plus a suffix, such as
        // "PrefsParticipantsContentheight". A height of 180 counts as open; 0 or a missing entry,
        // which converts to 0, counts as closed. Changing an identifier breaks this lookup for
        // saved states.
        return state.value(panel->identifier() + u"Contentheight"_s).toDouble() > 0;
    };
    config.setProjectPropsExpanded(isOpen(m_projectPropsController));
    config.setParticipantsPropsExpanded(isOpen(m_participantsController));
    config.setMeetingTypesExpanded(isOpen(m_meetingTypesController));
}

bool VLPrefsController::isLeftSidebarVisible() const
{
    return false;
}

bool VLPrefsController::validateMenuItem(const QAction&) const
{
    return true;
}

bool VLPrefsController::validateToolbarItem(const VLToolbarItem&) const
{
    return true;
}

QMenu* VLPrefsController::itemsMenu() const
{
    return m_itemsMenu.get();
}

void VLPrefsController::addNewItem(int tag)
{
    switch (tag) {
    case AddParticipantTag:
        m_participantsController->onAddParticipant();
        break;
    case AddGroupTag:
        m_participantsController->onAddGroup();
        break;
    case AddMeetingTypeTag:
        m_meetingTypesController->onButtonAddClicked();
        break;
    default:
        break;
    }
}

// Built on the first call and kept. Its callback captures this, which holds because the controller
// owns the bar.
TouchBar* VLPrefsController::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{touchBarAddItemIdentifier, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
    }
    return m_touchBar.get();
}

// Works in two rounds: the add item gets a popover bar that lists the group identifier, and that
// bar's callback comes back here to build the group. An unknown identifier yields null.
std::unique_ptr<TouchBarItem> VLPrefsController::makeTouchBarItem(const QString& identifier)
{
    if (identifier == touchBarAddItemIdentifier) {
        // Holding the button opens the bar of the three add buttons.
        auto popoverBar = std::make_unique<TouchBar>(
            QStringList{touchBarAddGroupItemIdentifier},
            [this](const QString& identifier) { return makeTouchBarItem(identifier); });
        auto item = std::make_unique<TouchBarPopoverItem>(identifier, std::move(popoverBar));
        TouchBarButtonItem& collapsed = item->collapsedRepresentation();
        collapsed.setImageName(u"NSTouchBarAddDetailTemplate"_s);
        // A tap imports from the contacts.
        collapsed.setAction([this] { m_participantsController->onImportFromContacts(); });
        return item;
    }
    if (identifier == touchBarAddGroupItemIdentifier) {
        const auto button = [](const QString& name, const QString& image, int tag,
                               std::function<void()> action) {
            auto made = std::make_unique<TouchBarButtonItem>(name, QString(), std::move(action));
            made->setImageName(image);
            made->setTag(tag);
            return made;
        };
        // Filled one by one because an initializer list copies its elements and a unique_ptr
        // cannot be copied.
        std::vector<std::unique_ptr<TouchBarItem>> items;
        items.push_back(button(touchBarAddGroupIdentifier, u"NSTouchBarUserGroupTemplate"_s,
                               AddGroupTag, [this] { addNewItem(AddGroupTag); }));
        items.push_back(button(touchBarAddParticipantIdentifier, u"NSTouchBarUserTemplate"_s,
                               AddParticipantTag, [this] { addNewItem(AddParticipantTag); }));
        items.push_back(button(touchBarAddMeetingTypeIdentifier,
                               u"NSTouchBarTextJustifiedAlignTemplate"_s, AddMeetingTypeTag,
                               [this] { addNewItem(AddMeetingTypeTag); }));
        return std::make_unique<TouchBarGroupItem>(identifier, std::move(items));
    }
    return nullptr;
}
