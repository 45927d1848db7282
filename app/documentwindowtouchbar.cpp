#include "app/documentwindowtouchbar.h"

#include "app/vldocumentwindowcontroller.h"
#include "controls/touchbar.h"

using namespace Qt::Literals::StringLiterals;

const QString DocumentWindowTouchBar::viewPopoverIdentifier = u"falkenrod.velmora.viewpopover"_s;
const QString DocumentWindowTouchBar::viewControlIdentifier = u"falkenrod.velmora.viewcontrol"_s;

DocumentWindowTouchBar::DocumentWindowTouchBar(std::function<int()> selectedIndex,
                                               std::function<void(int)> selectWorkspace)
    : m_selectedIndex(std::move(selectedIndex))
    , m_selectWorkspace(std::move(selectWorkspace))
{}

DocumentWindowTouchBar::~DocumentWindowTouchBar() = default;

TouchBar& DocumentWindowTouchBar::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<TouchBar>(
            QStringList{viewPopoverIdentifier, TouchBar::otherItemsProxyItemIdentifier},
            [this](const QString& identifier) { return makeItem(identifier); });
    }
    return *m_touchBar;
}

std::unique_ptr<TouchBarItem> DocumentWindowTouchBar::makeItem(const QString& identifier)
{
    if (identifier == viewPopoverIdentifier) {
        auto switcherBar = std::make_unique<TouchBar>(
            QStringList{viewControlIdentifier},
            [this](const QString& identifier) { return makeItem(identifier); });
        auto popover = std::make_unique<TouchBarPopoverItem>(identifier, std::move(switcherBar));
        popover->setCollapsedRepresentationLabel(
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
        control->selectSegmentWithTag(m_selectedIndex());
        m_viewSelect2 = control.get();
        return control;
    }
    return nullptr;
}

void DocumentWindowTouchBar::showWorkspace(int index)
{
    if (m_viewSelect2)
        m_viewSelect2->selectSegmentWithTag(index);
    if (m_switchViewPopover)
        m_switchViewPopover->setCollapsedRepresentationLabel(
            VLDocumentWindowController::localizedViewName(index));
}
