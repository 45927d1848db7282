#pragma once

#include <QString>

#include <functional>
#include <memory>

class TouchBar;
class TouchBarItem;
class TouchBarPopoverItem;
class TouchBarSegmentedControlItem;

// The Touch Bar of a document window, as data (controls/touchbar.h): a button titled with the
// selected workspace's name that opens a bar with the workspace switcher. Both follow the
// window's workspace switches.
class DocumentWindowTouchBar
{
public:
    static const QString viewPopoverIdentifier;
    static const QString viewControlIdentifier;

    // A tap on the switcher asks for the workspace of the segment's tag.
    DocumentWindowTouchBar(std::function<int()> selectedIndex,
                           std::function<void(int index)> selectWorkspace);
    ~DocumentWindowTouchBar();

    // Made at the first call.
    TouchBar& touchBar();
    // Null until the bar has made it.
    TouchBarPopoverItem* switchViewPopoverTouchBarItem() const { return m_switchViewPopover; }

    void showWorkspace(int index);

private:
    std::unique_ptr<TouchBarItem> makeItem(const QString& identifier);

    std::function<int()> m_selectedIndex;
    std::function<void(int)> m_selectWorkspace;
    std::unique_ptr<TouchBar> m_touchBar;
    TouchBarPopoverItem* m_switchViewPopover = nullptr;
    TouchBarSegmentedControlItem* m_viewSelect2 = nullptr;
};
