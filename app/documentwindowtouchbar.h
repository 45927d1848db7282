#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TouchBar;
class TouchBarItem;
class TouchBarPopoverItem;
class TouchBarSegmentedControlItem;

// The Touch Bar of a document window, as data (controls/touchbar.h): a button titled with the
// selected workspace's name that opens a bar with the workspace switcher, then, where the
// other-items proxy stands, the bar of the workspace shown at the moment. All follow the
// window's workspace switches. While the window shows the print preview, the bar offers the
// preview's commands in place of the button and nothing behind the proxy.
class DocumentWindowTouchBar
{
public:
    static const QString viewPopoverIdentifier;
    static const QString viewControlIdentifier;
    static const QString printViewCommandsIdentifier;
    // The preview's buttons in the group, in order.
    static const QStringList printPreviewButtonIdentifiers;

    struct Button
    {
        QString title;
        std::function<void()> action;
    };

    // A tap on the switcher asks for the workspace of the segment's tag; workspaceTouchBar
    // answers the shown workspace's bar, or null.
    DocumentWindowTouchBar(std::function<int()> selectedIndex,
                           std::function<void(int index)> selectWorkspace,
                           std::function<TouchBar*()> workspaceTouchBar);
    ~DocumentWindowTouchBar();

    // Made at the first call after the bar was last discarded.
    TouchBar& touchBar();
    // Null until the bar has made it.
    TouchBarPopoverItem* switchViewPopoverTouchBarItem() const { return m_switchViewPopover; }

    void showWorkspace(int index);
    // With buttons the bar offers them as one group in place of the workspace button; with
    // none it offers the workspace button again. Either way the bar is made anew.
    void setPrintPreviewButtons(std::vector<Button> buttons);

private:
    std::unique_ptr<TouchBarItem> makeItem(const QString& identifier);
    std::unique_ptr<TouchBarItem> makePrintPreviewCommands() const;

    std::function<int()> m_selectedIndex;
    std::function<void(int)> m_selectWorkspace;
    std::function<TouchBar*()> m_workspaceTouchBar;
    std::vector<Button> m_printPreviewButtons;
    std::unique_ptr<TouchBar> m_touchBar;
    TouchBarPopoverItem* m_switchViewPopover = nullptr;
    TouchBarSegmentedControlItem* m_viewSelect2 = nullptr;
};
