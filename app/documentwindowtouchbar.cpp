/*
 * Builds the window's Touch Bar on demand and keeps it in step with the selected workspace.
 * touchBar() makes the bar with makeItem as its factory, and the popover item gets an inner bar
 * that uses the same factory for the switcher. The two raw pointers watch items owned elsewhere,
 * so they are emptied whenever the bar is discarded. Setting or removing print preview buttons
 * discards the bar, and the next touchBar() call chooses the first item anew.
 */
#include "app/documentwindowtouchbar.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/touchbar.h"

using namespace Qt::Literals::StringLiterals;

const QString DocumentWindowTouchBar::viewPopoverIdentifier = u"falkenrod.velmora.viewpopover"_s;
const QString DocumentWindowTouchBar::viewControlIdentifier = u"falkenrod.velmora.viewcontrol"_s;
const QString DocumentWindowTouchBar::printViewCommandsIdentifier =
    u"falkenrod.velmora.printviewcommands"_s;
const QStringList DocumentWindowTouchBar::printPreviewButtonIdentifiers = {
    u"falkenrod.velmora.printpreview.button1"_s, u"falkenrod.velmora.printpreview.button2"_s,
    u"falkenrod.velmora.printpreview.button3"_s};

DocumentWindowTouchBar::DocumentWindowTouchBar(std::function<int()> selectedIndex,
                                               std::function<void(int)> selectWorkspace,
                                               std::function<TouchBar*()> workspaceTouchBar)
    : m_selectedIndex(std::move(selectedIndex))
    , m_selectWorkspace(std::move(selectWorkspace))
    , m_workspaceTouchBar(std::move(workspaceTouchBar))
{}

DocumentWindowTouchBar::~DocumentWindowTouchBar() = default;

TouchBar& DocumentWindowTouchBar::touchBar()
{
    // The first identifier is fixed when the bar is made, so a change of the preview buttons has
    // to discard the bar. A reference returned earlier is then no longer valid.
    if (!m_touchBar) {
        const QString& first =
            m_printPreviewButtons.empty() ? viewPopoverIdentifier : printViewCommandsIdentifier;
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{first, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) { return makeItem(identifier); });
        // The print preview covers the workspace.
        m_touchBar->setOtherItemsProvider(
            [this] { return m_printPreviewButtons.empty() ? m_workspaceTouchBar() : nullptr; });
    }
    return *m_touchBar;
}

void DocumentWindowTouchBar::setPrintPreviewButtons(std::vector<Button> buttons)
{
    m_printPreviewButtons = std::move(buttons);
    // The items go with the bar, so both pointers are emptied first; left set, showWorkspace would
    // use destroyed items.
    m_switchViewPopover = nullptr;
    m_viewSelect2 = nullptr;
    m_touchBar.reset();
}

std::unique_ptr<TouchBarItem> DocumentWindowTouchBar::makeItem(const QString& identifier)
{
    if (identifier == viewPopoverIdentifier) {
        // The inner bar calls makeItem again for the switcher, so m_viewSelect2 can still be null
        // while m_switchViewPopover is set.
        auto switcherBar = std::make_unique<TouchBar>(
            QStringList{viewControlIdentifier},
            [this](const QString& identifier) { return makeItem(identifier); });
        auto popover = std::make_unique<TouchBarPopoverItem>(identifier, std::move(switcherBar));
        popover->collapsedRepresentation().setTitle(
            VLDocumentWindowController::localizedViewName(m_selectedIndex()));
        popover->setVisibilityPriority(TouchBarItem::visibilityPriorityHigh);
        m_switchViewPopover = popover.get();
        return popover;
    }
    if (identifier == viewControlIdentifier) {
        QStringList labels;
        for (int index = 0; index < VLDocumentWindowController::workspaceCount; ++index)
            labels << VLDocumentWindowController::localizedViewName(index);
        auto control = std::make_unique<TouchBarSegmentedControlItem>(
            identifier, labels, [this](int segment) { m_selectWorkspace(segment); });
        // The index is read when the item is made, so a bar rebuilt after the preview starts at
        // the workspace selected by then.
        control->selectSegmentWithTag(m_selectedIndex());
        m_viewSelect2 = control.get();
        return control;
    }
    if (identifier == printViewCommandsIdentifier && !m_printPreviewButtons.empty())
        return makePrintPreviewCommands();
    return nullptr;
}

std::unique_ptr<TouchBarItem> DocumentWindowTouchBar::makePrintPreviewCommands() const
{
    std::vector<std::unique_ptr<TouchBarItem>> buttons;
    // The list of identifiers bounds the group as well: with four buttons, the first three get a
    // place.
    for (size_t index = 0; index < m_printPreviewButtons.size() &&
                           index < size_t(printPreviewButtonIdentifiers.size());
         ++index) {
        const Button& button = m_printPreviewButtons[index];
        buttons.push_back(std::make_unique<TouchBarButtonItem>(
            printPreviewButtonIdentifiers.at(qsizetype(index)), button.title, button.action));
    }
    return std::make_unique<TouchBarGroupItem>(printViewCommandsIdentifier, std::move(buttons));
}

void DocumentWindowTouchBar::showWorkspace(int index)
{
    // Either pointer is null while its item has not been made, as during the preview. Nothing is
    // lost, because makeItem asks for the selected index itself.
    if (m_viewSelect2)
        m_viewSelect2->selectSegmentWithTag(index);
    if (m_switchViewPopover)
        m_switchViewPopover->collapsedRepresentation().setTitle(
            VLDocumentWindowController::localizedViewName(index));
}
