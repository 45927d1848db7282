#include "app/vldocumentwindowcontroller.h"

#include "app/documenttoolbaritems.h"
#include "app/documentwindowtoolbar.h"
#include "app/documentwindowtouchbar.h"
#include "app/pdfprinting.h"
#include "app/shellmessages.h"
#include "app/vlviewcontroller.h"
#include "app/windowstatestore.h"
#include "controls/kxmenu.h"
#include "controls/segmentedcontrol.h"
#include "controls/textfields.h"
#include "controls/vlbignumberviewcontroller.h"
#include "controls/vltoolbar.h"
#include "controls/vlwindow.h"
#include "controls/windowplacement.h"
#include "document/documentreviewer.h"
#include "document/vldocument.h"
#include "kit/kxerror.h"
#include "model/vldisplayconfig.h"
#include "reports/preview/kxprintpreviewviewcontroller.h"
#include "undo/dvundomanager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

const QString VLDocumentWindowController::selectedTabKey = u"VLSelectedTabViewItemIndex"_s;

namespace {

namespace toolbarItems = documenttoolbar;

// The workspaces' area, and with it the window, is at least this large, and larger where a
// workspace's panes need more (in a larger font, say): Perform's three panes side by side at
// their least widths (the lists 200, the entries 260, the inspector 300, and the two dividers),
// as high as its side lists need to show a few rows each under their headings.
constexpr QSize leastWorkspaceSize(762, 440);

// The window passes the user's request to close it on; whether it closes is the document's
// review's to decide. It is as large as its contents need, but never larger than its screen
// leaves room for: there the workspaces' panes are narrower than they need, and scroll.
class DocumentWindow : public VLWindow
{
public:
    explicit DocumentWindow(VLDocumentWindowController& controller)
        : m_controller(&controller)
    {}

    // Null once the document has closed.
    VLDocumentWindowController* controller() const { return m_controller; }
    void detach() { m_controller = nullptr; }

    // From now on the window sets its least size itself, at each pass of its layout.
    void takeLeastSize()
    {
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
        keepLeastSize();
    }

protected:
    bool event(QEvent* event) override
    {
        const bool handled = VLWindow::event(event);
        if (event->type() == QEvent::LayoutRequest)
            keepLeastSize();
        return handled;
    }

    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        if (m_controller)
            Q_EMIT m_controller->closeRequested(&m_controller->document());
    }

private:
    void keepLeastSize()
    {
        QSize least = layout()->totalMinimumSize();
        if (screen())
            least = least.boundedTo(screen()->availableGeometry().size() -
                                    (frameGeometry().size() - geometry().size()));
        setMinimumSize(least);
    }

    QPointer<VLDocumentWindowController> m_controller;
};

QString className(const VLViewController& workspace)
{
    return QString::fromLatin1(workspace.metaObject()->className());
}

// The configured workspace; one out of range is the first.
int configuredViewIndex(VLDocument& document)
{
    const quint64 index = document.project()->displayConfig().currentViewIndex();
    return index < VLDocumentWindowController::workspaceCount ? static_cast<int>(index) : 0;
}

bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool canTakeFocus(const QWidget& widget, const QWidget& view, Qt::FocusPolicy policy)
{
    return widget.isVisibleTo(&view) && widget.isEnabled() && (widget.focusPolicy() & policy);
}

// Gives the keyboard to the view's widget of the name, else to its first field that Tab
// reaches.
void focusInView(QWidget& view, const QString& name)
{
    auto* named = name.isEmpty() ? nullptr : view.findChild<QWidget*>(name);
    if (named && canTakeFocus(*named, view, Qt::ClickFocus)) {
        named->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* widget = view.nextInFocusChain(); widget && widget != &view;
         widget = widget->nextInFocusChain()) {
        if (view.isAncestorOf(widget) && canTakeFocus(*widget, view, Qt::TabFocus)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

VLDocumentWindowController::VLDocumentWindowController(VLDocument& document,
                                                       DocumentReviewer& dialogs)
    : m_document(document)
    , m_dialogs(dialogs)
    , m_window(new DocumentWindow(*this))
    , m_tabs(new TabHost)
{
    for (int index = 0; index < workspaceCount; ++index)
        m_tabs->addPage(nullptr);
    m_tabs->setLeastSize(leastWorkspaceSize);
    m_window->resize(windowplacement::newWindowSize(QSize(1024, 700)));
    auto* toolbar = new VLToolbar(VLToolbar::documentWindowToolbarIdentifier, m_window);
    toolbar->setMovable(false);
    toolbar->toggleViewAction()->setVisible(false);
    m_window->addToolBar(toolbar);
    m_window->setCentralWidget(m_tabs);
    static_cast<DocumentWindow*>(m_window.data())->takeLeastSize();
    m_toolbar = std::make_unique<DocumentWindowToolbar>(
        *toolbar, 0, [this]() -> VLViewController& { return currentWorkspace(); });
    connect(m_toolbar.get(), &DocumentWindowToolbar::workspaceChosen, this,
            &VLDocumentWindowController::showTabWithIndex);
    m_touchBar = std::make_unique<DocumentWindowTouchBar>(
        [this] { return selectedTabIndex(); }, [this](int index) { showTabWithIndex(index); },
        [this] { return currentWorkspace().touchBar(); });
    // The print preview covers the workspace, and its items menu rests meanwhile.
    connect(this, &VLDocumentWindowController::printPreviewActiveChanged, this,
            &VLDocumentWindowController::offerItemsMenu);

    applyDisplayConfig();
    currentWorkspace().reloadData();
    // Only now: the selection of the display configuration reports nothing.
    m_tabs->setDelegate(this);
    validateToolbar();

    updateTitle();
    connect(&document, &DocumentBase::editedChanged, this,
            &VLDocumentWindowController::updateTitle);
    connect(&document, &DocumentBase::savingEnded, this, &VLDocumentWindowController::updateTitle);
    m_window->installEventFilter(this);
}

VLDocumentWindowController::~VLDocumentWindowController()
{
    if (isPrintPreviewActive()) {
        removePrintPreview();
        m_printPreviewViewController.reset();
    }
    // The document may close from inside the window's own close event.
    if (m_window) {
        windowWillClose();
        m_window->removeEventFilter(this);
        static_cast<DocumentWindow*>(m_window.data())->detach();
        m_window->hide();
        m_window->deleteLater();
    }
    withdrawItemsMenu();
}

void VLDocumentWindowController::withdrawItemsMenu()
{
    for (const auto& workspace : m_controllers) {
        if (workspace && m_addNewItemEntry && m_addNewItemEntry->menu() == workspace->itemsMenu())
            m_addNewItemEntry->setMenu(static_cast<QMenu*>(nullptr));
    }
}

void VLDocumentWindowController::dropWorkspaces()
{
    withdrawItemsMenu();
    // The views leave the tab host while their workspaces are still the window's: what hiding
    // the shown view sets off (a cursor change of the window, say) asks for the shown
    // workspace, and must find it rather than have one made whose view the next empty page
    // would push out of its tab. Then the workspaces go, with their views.
    for (int index = 0; index < workspaceCount; ++index)
        m_tabs->setPage(index, nullptr);
    const WorkspaceFactory::Workspaces dropped = std::exchange(m_controllers, {});
}

VLWindow* VLDocumentWindowController::window() const
{
    return m_window;
}

VLDocumentWindowController* VLDocumentWindowController::ofWindow(const QWidget* window)
{
    const auto* documentWindow = dynamic_cast<const DocumentWindow*>(window);
    return documentWindow ? documentWindow->controller() : nullptr;
}

QWidget* VLDocumentWindowController::windowOfDocument(const DocumentBase& document)
{
    const auto* project = qobject_cast<const VLDocument*>(&document);
    const auto* controller =
        project ? dynamic_cast<VLDocumentWindowController*>(project->controller()) : nullptr;
    return controller ? controller->window() : nullptr;
}

VLViewController& VLDocumentWindowController::workspace(int index) const
{
    std::unique_ptr<VLViewController>& workspace = m_controllers.at(index);
    if (!workspace) {
        workspace = WorkspaceFactory::makeWorkspace(m_document, index);
        workspace->m_windowController = const_cast<VLDocumentWindowController*>(this);
        m_tabs->setPage(index, workspace->view());
    }
    return *workspace;
}

int VLDocumentWindowController::selectedTabIndex() const
{
    return m_tabs->selectedIndex();
}

VLViewController& VLDocumentWindowController::currentWorkspace() const
{
    return workspace(selectedTabIndex());
}

QString VLDocumentWindowController::localizedViewName(int index)
{
    static const QString keys[] = {u"Initiating"_s, u"Plan"_s, u"Perform"_s, u"Archive"_s};
    return index >= 0 && index < workspaceCount ? shell::text(keys[index]) : QString();
}

QString VLDocumentWindowController::localizedCurrentViewName() const
{
    return localizedViewName(selectedTabIndex());
}

void VLDocumentWindowController::showView(const QAction& item)
{
    showTabWithIndex(kx::menuItemTag(item));
}

void VLDocumentWindowController::showTabWithIndex(int index)
{
    // A refused switch leaves the switchers on the workspace that stays.
    if (!m_tabs->selectTab(index))
        showCurrentWorkspace();
}

bool VLDocumentWindowController::validateMenuItem(const QAction& item) const
{
    // The print preview covers the workspace.
    return !isPrintPreviewActive() && currentWorkspace().validateMenuItem(item);
}

void VLDocumentWindowController::performSearch()
{
    m_toolbar->focusSearchFields(*m_window);
    currentWorkspace().performSearch();
}

void VLDocumentWindowController::setAddNewItemEntry(QAction* entry)
{
    m_addNewItemEntry = entry;
    offerItemsMenu();
}

void VLDocumentWindowController::offerItemsMenu()
{
    QMenu* menu = isPrintPreviewActive() ? nullptr : currentWorkspace().itemsMenu();
    // Its items' shortcuts are live while the entry holds it.
    if (m_addNewItemEntry)
        m_addNewItemEntry->setMenu(menu);
    if (menu == m_offeredItemsMenu)
        return;
    disconnect(m_itemsMenuShows);
    disconnect(m_itemsMenuHides);
    if (m_offeredItemsMenu) {
        const QList<QAction*> items = m_offeredItemsMenu->actions();
        for (QAction* item : items)
            item->removeEventFilter(this);
    }
    m_offeredItemsMenu = menu;
    if (!menu)
        return;
    // The edit in progress ends before an item's shortcut runs it (eventFilter), so that the
    // item sees what was typed; opening the menu takes the focus from the field. The workspace
    // enables the items while the menu shows. A shortcut reaches an item without the menu, so
    // the items are enabled again afterwards and each checks when it runs.
    const QList<QAction*> items = menu->actions();
    for (QAction* item : items)
        item->installEventFilter(this);
    m_itemsMenuShows = connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const QList<QAction*> items = menu->actions();
        for (QAction* item : items)
            item->setEnabled(item->isSeparator() || validateMenuItem(*item));
    });
    m_itemsMenuHides = connect(menu, &QMenu::aboutToHide, this, [menu] {
        const QList<QAction*> items = menu->actions();
        for (QAction* item : items)
            item->setEnabled(true);
    });
}

void VLDocumentWindowController::invalidateRestorableState()
{
    Q_EMIT restorableStateInvalidated();
}

VLToolbar& VLDocumentWindowController::toolbar() const
{
    return m_toolbar->toolbar();
}

VLToolbarItem*
VLDocumentWindowController::toolbarItemWithidentifier(const QString& identifier) const
{
    return m_toolbar->itemWithIdentifier(identifier);
}

bool VLDocumentWindowController::validateToolbarItem(const VLToolbarItem& item) const
{
    return currentWorkspace().validateToolbarItem(item);
}

void VLDocumentWindowController::validateToolbar()
{
    toolbar().validateVisibleItems(
        [this](const VLToolbarItem& item) { return validateToolbarItem(item); });
}

bool VLDocumentWindowController::enablePrintMeetingInvitation() const
{
    return m_toolbar->isItemEnabled(toolbarItems::printInvitations);
}

void VLDocumentWindowController::setEnablePrintMeetingInvitation(bool enable)
{
    m_toolbar->setItemEnabled(toolbarItems::printInvitations, enable);
}

bool VLDocumentWindowController::enableSendMeetingInvitation() const
{
    return m_toolbar->isItemEnabled(toolbarItems::sendInvitations);
}

void VLDocumentWindowController::setEnableSendMeetingInvitation(bool enable)
{
    m_toolbar->setItemEnabled(toolbarItems::sendInvitations, enable);
}

bool VLDocumentWindowController::enablePrintMeetingMinutes() const
{
    return m_toolbar->isItemEnabled(toolbarItems::printMeetingMinutes);
}

void VLDocumentWindowController::setEnablePrintMeetingMinutes(bool enable)
{
    m_toolbar->setItemEnabled(toolbarItems::printMeetingMinutes, enable);
}

bool VLDocumentWindowController::enableSendMeetingMinutes() const
{
    return m_toolbar->isItemEnabled(toolbarItems::sendMeetingMinutes);
}

void VLDocumentWindowController::setEnableSendMeetingMinutes(bool enable)
{
    m_toolbar->setItemEnabled(toolbarItems::sendMeetingMinutes, enable);
}

void VLDocumentWindowController::setActivitiesActive(bool active)
{
    m_toolbar->setActivitiesActive(active);
}

void VLDocumentWindowController::setActivitiesHadErrors(bool hadErrors)
{
    m_toolbar->setActivitiesHadErrors(hadErrors);
}

QAbstractButton* VLDocumentWindowController::appaerenceOptionsButton() const
{
    return m_toolbar->appearenceOptionsButton();
}

TouchBar& VLDocumentWindowController::touchBar()
{
    return m_touchBar->touchBar();
}

TouchBarPopoverItem* VLDocumentWindowController::switchViewPopoverTouchBarItem() const
{
    return m_touchBar->switchViewPopoverTouchBarItem();
}

void VLDocumentWindowController::clearLastViewStates()
{
    for (const auto& workspace : m_controllers) {
        if (workspace)
            workspace->setLastViewState({});
    }
}

void VLDocumentWindowController::setLastViewStates(const QVariantMap& viewState)
{
    // A workspace not made yet has no state of its own, and keeps none while the view state
    // names only the selected tab.
    const bool namesWorkspaces = viewState.size() > (viewState.contains(selectedTabKey) ? 1 : 0);
    for (int index = 0; index < workspaceCount; ++index) {
        if (m_controllers[index] || namesWorkspaces) {
            VLViewController& shown = workspace(index);
            shown.setLastViewState(viewState.value(className(shown)).toMap());
        }
    }
}

void VLDocumentWindowController::applyDisplayConfig()
{
    const int index = configuredViewIndex(m_document);
    clearLastViewStates();
    showTabWithIndex(index);
    m_toolbar->rebuild(index);
    m_toolbar->showWorkspace(index, workspace(index));
    workspace(index).displayConfigDidChange();
}

void VLDocumentWindowController::displayConfigDidChange()
{
    const int index = configuredViewIndex(m_document);
    clearLastViewStates();
    if (index == selectedTabIndex()) {
        currentWorkspace().displayConfigDidChange();
        return;
    }
    // The workspace applies its part of the configuration when it appears.
    showTabWithIndex(index);
    // The switch has saved the view state of the workspace it left.
    clearLastViewStates();
}

void VLDocumentWindowController::updateDisplayConfig()
{
    // A workspace not made yet has nothing to add to the configuration it would be made from.
    for (int index = 0; index < workspaceCount; ++index) {
        if (m_controllers[index])
            m_controllers[index]->updateDisplayConfigIsActiveView(index == selectedTabIndex());
    }
}

bool VLDocumentWindowController::tabHostShouldSelect(int index)
{
    VLViewController& leaving = currentWorkspace();
    // The field stores its text while the workspace still shows the record it belongs to.
    if (!leaving.canHideView() || !endEditing())
        return false;
    Q_EMIT restorableStateInvalidated();
    m_toolbar->rebuild(index);
    if (leaving.isInitialized())
        workspaceDisappears(leaving);
    workspace(index); // its view in the tab before the tab shows
    return true;
}

void VLDocumentWindowController::tabHostDidSelect(int)
{
    if (windowIsShowing())
        workspaceAppears(currentWorkspace());
    showCurrentWorkspace();
    validateToolbar();
    Q_EMIT shownWorkspaceChanged();
}

void VLDocumentWindowController::showCurrentWorkspace()
{
    const int index = selectedTabIndex();
    VLViewController& shown = currentWorkspace();
    m_toolbar->showWorkspace(index, shown);
    m_touchBar->showWorkspace(index);
    offerItemsMenu();
}

void VLDocumentWindowController::workspaceAppears(VLViewController& workspace)
{
    workspace.viewWillAppear();
    workspace.viewDidAppear();
}

void VLDocumentWindowController::workspaceDisappears(VLViewController& workspace)
{
    // A number shown in large type belongs to the workspace that showed it.
    VLBigNumberViewController::closeShared();
    workspace.viewWillDisappear();
    workspace.viewDidDisappear();
}

bool VLDocumentWindowController::windowIsShowing() const
{
    return m_window->isVisible() && !m_window->isMinimized();
}

bool VLDocumentWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // An item of the offered items menu reached by its shortcut; a field that keeps its edit
    // keeps the item from running.
    if (event->type() == QEvent::Shortcut && watched != m_window)
        return !endEditing();
    if (watched != m_window)
        return false;
    VLViewController& shown = currentWorkspace();
    switch (event->type()) {
    case QEvent::Show:
        if (windowIsShowing() && !shown.isInitialized())
            workspaceAppears(shown);
        break;
    case QEvent::WindowStateChange:
        if (m_window->isMinimized() && shown.isInitialized())
            workspaceDisappears(shown);
        else if (windowIsShowing() && !shown.isInitialized())
            workspaceAppears(shown);
        Q_EMIT restorableStateInvalidated();
        break;
    case QEvent::WindowActivate:
        windowDidBecomeMain();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (m_window->isVisible())
            Q_EMIT restorableStateInvalidated();
        break;
    default:
        break;
    }
    return false;
}

void VLDocumentWindowController::windowDidBecomeMain()
{
    // The windows share the main menu's assign-to submenu.
    if (const KXPrintInfo* settings = previewedPrintInfo())
        setupPrintInfoMenu(*settings);
    showCurrentWorkspace();
    validateToolbar();
    Q_EMIT didBecomeMain();
}

void VLDocumentWindowController::windowWillClose()
{
    Q_EMIT restorableStateInvalidated();
    Q_EMIT windowClosing();
    m_document.project()->doCleanup();
    if (currentWorkspace().isInitialized())
        workspaceDisappears(currentWorkspace());
}

QVariantMap VLDocumentWindowController::viewState() const
{
    QVariantMap state{{selectedTabKey, selectedTabIndex()}};
    for (int index = 0; index < workspaceCount; ++index) {
        if (!m_controllers[index])
            continue;
        const VLViewController& workspace = *m_controllers[index];
        const QVariantMap workspaceState =
            index == selectedTabIndex() ? workspace.viewState() : workspace.lastViewState();
        if (!workspaceState.isEmpty())
            state.insert(className(workspace), workspaceState);
    }
    return state;
}

void VLDocumentWindowController::setViewState(const QVariantMap& viewState)
{
    if (viewState.isEmpty())
        return;
    setLastViewStates(viewState);
    const auto index = viewState.constFind(selectedTabKey);
    if (index != viewState.cend() && index->toInt() != selectedTabIndex()) {
        showTabWithIndex(index->toInt());
        return;
    }
    // The shown workspace does not appear again, so it takes its state now.
    VLViewController& shown = currentWorkspace();
    if (shown.isInitialized())
        shown.setViewState(shown.lastViewState());
}

void VLDocumentWindowController::projectWillBeReplaced()
{
    hidePrintPreview();
    // The window's focused widget, also while a message box has the keyboard.
    const QWidget* focused = m_window->focusWidget();
    m_shownBeforeReplacement = {viewState(), std::nullopt};
    if (focused && m_tabs->isAncestorOf(focused))
        m_shownBeforeReplacement.focusedWidget = focused->objectName();
    // What the workspace does as it disappears still concerns the project it showed.
    if (currentWorkspace().isInitialized())
        workspaceDisappears(currentWorkspace());
}

void VLDocumentWindowController::projectWasReplaced()
{
    const ShownBeforeReplacement shown = std::exchange(m_shownBeforeReplacement, {});
    const int index = shown.viewState.value(selectedTabKey).toInt();
    // The tab host asks nothing while it takes the new pages and selects the tab shown before.
    m_tabs->setDelegate(nullptr);
    dropWorkspaces();
    workspace(index);
    m_tabs->selectTab(index);
    m_tabs->setDelegate(this);
    setLastViewStates(shown.viewState);
    m_toolbar->rebuild(index);
    if (windowIsShowing())
        workspaceAppears(currentWorkspace());
    showCurrentWorkspace();
    validateToolbar();
    Q_EMIT shownWorkspaceChanged();
    if (shown.focusedWidget)
        focusInView(*currentWorkspace().view(), *shown.focusedWidget);
}

WindowState VLDocumentWindowController::restorableState() const
{
    return {m_document.filePath(), m_window->normalGeometry(), m_window->isMaximized(),
            viewState()};
}

bool VLDocumentWindowController::canRestoreViewState(const QVariantMap& viewState)
{
    for (auto it = viewState.cbegin(); it != viewState.cend(); ++it) {
        if (it.key() == selectedTabKey) {
            if (!isInteger(*it) || it->toLongLong() < 0 || it->toLongLong() >= workspaceCount)
                return false;
        } else if (it->typeId() != QMetaType::QVariantMap) {
            return false;
        }
    }
    return true;
}

void VLDocumentWindowController::restoreState(const WindowState& state)
{
    windowplacement::placeWithinScreen(*m_window, state.geometry);
    if (state.maximized) {
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
    } else {
        // The decoration is measured once the window shows; then the window is placed again.
        VLWindow* window = m_window;
        QTimer::singleShot(0, window, [window] {
            windowplacement::placeWithinScreen(*window, window->geometry());
        });
    }
    setViewState(state.viewState);
}

void VLDocumentWindowController::printPDF(const QString& path, const QString& title)
{
    shell::printPdfFile(m_window, path, title);
}

void VLDocumentWindowController::updateTitle()
{
    m_window->setWindowTitle(m_document.displayName() + u"[*]"_s);
    m_window->setWindowModified(m_document.isDocumentEdited());
}

bool VLDocumentWindowController::endEditing()
{
    const QPointer<QWidget> focused = m_window->focusWidget();
    const std::optional<textfields::Caret> caret = textfields::caret(focused);
    if (!kx::endEditing(m_window))
        return false;
    windowWillReturnUndoManager().closeEventGroupNow();
    if (focused)
        giveFocusBackAfterCommand(focused, caret);
    return true;
}

void VLDocumentWindowController::giveFocusBackAfterCommand(
    const QPointer<QWidget>& widget, const std::optional<textfields::Caret>& caret)
{
    // Once the command has run, unless it put the keyboard somewhere itself or took the widget
    // out of sight.
    QTimer::singleShot(0, this, [this, widget, caret] {
        if (!widget || !m_window || m_window->focusWidget() || !widget->isVisible() ||
            !m_window->makeFirstResponder(widget))
            return;
        if (caret)
            textfields::setCaret(widget, *caret);
    });
}

void VLDocumentWindowController::closeWindow()
{
    m_window->close();
}

void VLDocumentWindowController::saveDocument()
{
    if (m_document.isUntitled())
        saveDocumentAs();
    else
        saveInBackground(DocumentBase::SaveOperation::Save, m_document.filePath());
}

void VLDocumentWindowController::saveDocumentAs()
{
    const QString path = m_dialogs.savePathForDocument(m_document);
    if (!path.isEmpty())
        saveInBackground(DocumentBase::SaveOperation::SaveAs, path);
}

void VLDocumentWindowController::saveDocumentCopy()
{
    const QString path = m_dialogs.savePathForDocument(m_document);
    if (!path.isEmpty())
        saveInBackground(DocumentBase::SaveOperation::SaveTo, path);
}

void VLDocumentWindowController::saveInBackground(DocumentBase::SaveOperation operation,
                                                  const QString& path)
{
    // How the writing ends is told by savingEnded(); one that still runs is waited for here, so
    // that the window answers meanwhile.
    KXError error;
    if (m_dialogs.waitWhileSaving(m_document) &&
        !m_document.saveInBackground(operation, path, &error))
        m_dialogs.presentError(m_document, error);
}

bool VLDocumentWindowController::isAskingThePerson() const
{
    // Alerts and sheets are modal dialogs: message boxes, file dialogs, the sheets.
    const QList<QDialog*> dialogs =
        m_window ? m_window->findChildren<QDialog*>() : QList<QDialog*>();
    for (const QDialog* dialog : dialogs) {
        if (dialog->isVisible() && dialog->isModal())
            return true;
    }
    return false;
}

bool VLDocumentWindowController::canRevertDocument() const
{
    return !m_document.isUntitled() && m_document.isDocumentEdited();
}

void VLDocumentWindowController::revertDocument()
{
    QMessageBox question(QMessageBox::Warning, m_document.displayName(),
                         shell::text(u"RevertDocumentQuestion"_s), QMessageBox::Cancel, m_window);
    question.setInformativeText(shell::text(u"RevertDocumentInformation"_s));
    QPushButton* revert =
        question.addButton(shell::text(u"RevertDocumentButton"_s), QMessageBox::DestructiveRole);
    question.exec();
    KXError error;
    if (question.clickedButton() == static_cast<QAbstractButton*>(revert) &&
        m_dialogs.waitWhileSaving(m_document) && !m_document.revert(&error))
        m_dialogs.presentError(m_document, error);
    updateTitle();
}

QWidget* VLDocumentWindowController::focusedTextField() const
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != m_window)
        return nullptr;
    return textfields::isTextField(focused) ? focused : nullptr;
}

DVUndoManager& VLDocumentWindowController::windowWillReturnUndoManager() const
{
    // While the print preview shows, undo works on its layout edits alone.
    DVUndoManager* preview =
        m_printPreviewViewController ? m_printPreviewViewController->undoManager() : nullptr;
    return preview ? *preview : m_document.undoManager();
}

bool VLDocumentWindowController::canUndo(UndoDirection direction) const
{
    DVUndoManager& manager = windowWillReturnUndoManager();
    return textfields::canUndo(focusedTextField(), direction) ||
           (direction == UndoDirection::Undo ? manager.canUndo() : manager.canRedo());
}

void VLDocumentWindowController::undo(UndoDirection direction)
{
    QWidget* field = focusedTextField();
    DVUndoManager& manager = windowWillReturnUndoManager();
    if (textfields::canUndo(field, direction))
        textfields::undo(field, direction);
    else if (direction == UndoDirection::Undo && manager.canUndo())
        manager.undo();
    else if (direction == UndoDirection::Redo && manager.canRedo())
        manager.redo();
}

QString VLDocumentWindowController::undoTitle(UndoDirection direction) const
{
    if (textfields::canUndo(focusedTextField(), direction))
        return {};
    DVUndoManager& manager = windowWillReturnUndoManager();
    return direction == UndoDirection::Undo ? manager.undoMenuItemTitle()
                                            : manager.redoMenuItemTitle();
}
