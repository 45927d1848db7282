/*
 * Supplies the neutral behaviour a workspace falls back on when it does not override a hook:
 * nothing to show, nothing to search, commands without effect and validation that agrees. The
 * working part is the view state, which is saved on disappearing and applied again on the next
 * appearance.
 */
#include "app/vlviewcontroller.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/kxbutton.h"

#include <QMenu>
#include <QWidget>

VLViewController::VLViewController(VLDocument& document)
    : m_document(document)
    , m_view(new QWidget)
{}

VLViewController::~VLViewController()
{
    // The guarded pointer turns null if a parent widget has already deleted the view, and deleting
    // null does nothing.
    delete m_view;
}

QWidget* VLViewController::view() const
{
    return m_view;
}

void VLViewController::setView(QWidget* view)
{
    // The old view is destroyed before the new one is stored, so the current view must not be
    // passed in again.
    delete m_view;
    m_view = view;
}

void VLViewController::invalidateRestorableState()
{
    if (m_windowController)
        m_windowController->invalidateRestorableState();
}

bool VLViewController::endEditing() const
{
    return !m_windowController || m_windowController->endEditing();
}

void VLViewController::viewWillAppear()
{
    // The data is reloaded first, so that the saved state is applied to what the view now holds.
    reloadData();
    setViewState(m_lastViewState);
}

void VLViewController::viewDidAppear()
{
    m_isInitialized = true;
}

void VLViewController::viewWillDisappear()
{
    m_lastViewState = viewState();
}

void VLViewController::viewDidDisappear()
{
    m_isInitialized = false;
}

bool VLViewController::canHideView() const
{
    return true;
}

QVariantMap VLViewController::viewState() const
{
    return {};
}

void VLViewController::setViewState(const QVariantMap&)
{}

QMenu* VLViewController::itemsMenu() const
{
    return nullptr;
}

QString VLViewController::localizedAddButtonTooltip() const
{
    return {};
}

QString VLViewController::localizedAppearenceOptionsButtonTooltip() const
{
    return {};
}

TouchBar* VLViewController::touchBar()
{
    return nullptr;
}

bool VLViewController::isLeftSidebarVisible() const
{
    return false;
}

void VLViewController::setIsLeftSidebarVisible(bool)
{}

bool VLViewController::isRightSidebarVisible() const
{
    return false;
}

void VLViewController::setIsRightSidebarVisible(bool)
{}

void VLViewController::displayConfigDidChange()
{}

void VLViewController::updateDisplayConfigIsActiveView(bool)
{}

void VLViewController::reloadData()
{}

void VLViewController::searchFor(const QString&)
{}

void VLViewController::performSearch()
{}

bool VLViewController::offersSearch() const
{
    return false;
}

bool VLViewController::validateMenuItem(const QAction&) const
{
    return true;
}

bool VLViewController::validateToolbarItem(const VLToolbarItem&) const
{
    return true;
}

void VLViewController::addDefaultItem(QObject* sender)
{
    // A sender that is null or another kind of object makes the cast null, and nothing opens.
    if (auto* button = qobject_cast<KXButton*>(sender))
        button->showPopupMenu();
}

void VLViewController::addItem(QObject*)
{}

void VLViewController::handleToolbarPrint(QObject*)
{}

void VLViewController::handleToolbarSend(QObject*)
{}

void VLViewController::showAppearenceOptions(QObject*)
{}
