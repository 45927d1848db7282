#pragma once

#include "app/vlviewcontroller.h"

#include <memory>
#include <vector>

class QScrollArea;
class TouchBarItem;
class VLDisclosureViewController;
class VLMeetingTypesViewController;
class VLParticipantsViewController;
class VLProjectPropsViewController;
class VLStackView;
class VLViewConfigInitiate;

// The Initiate workspace: three collapsible panels stacked in one scrolling column, the
// project's properties, its participants and groups, its meeting types. The workspace answers
// the window's hooks by asking or telling its panels, keeps their open state in the project's
// display configuration and its view state, and offers the add menu and the Touch Bar.
class VLPrefsController : public VLViewController
{
    Q_OBJECT

public:
    // Tags of the add menu's items and of addNewItem().
    enum AddItemTag { AddParticipantTag = 1, AddGroupTag = 2, AddMeetingTypeTag = 3 };

    static const QString touchBarAddItemIdentifier;
    static const QString touchBarAddGroupItemIdentifier;
    static const QString touchBarAddGroupIdentifier;
    static const QString touchBarAddParticipantIdentifier;
    static const QString touchBarAddMeetingTypeIdentifier;

    explicit VLPrefsController(VLDocument& document);
    ~VLPrefsController() override;

    // The panels in their order from the top.
    VLProjectPropsViewController& projectPropsController() const
    {
        return *m_projectPropsController;
    }
    VLParticipantsViewController& participantsController() const
    {
        return *m_participantsController;
    }
    VLMeetingTypesViewController& meetingTypesController() const
    {
        return *m_meetingTypesController;
    }
    QScrollArea& scrollView() const { return *m_scrollView; }
    VLStackView& stackView() const { return *m_stackView; }

    void viewDidAppear() override;
    void viewDidDisappear() override;
    // True only when every panel can be hidden; asked from the top, stopping at the first no.
    bool canHideView() const override;
    void reloadData() override;
    // The panels' states in one map, later panels winning on equal keys.
    QVariantMap viewState() const override;
    // An empty state opens and closes the panels as the display configuration says.
    void setViewState(const QVariantMap& viewState) override;
    void displayConfigDidChange() override;
    void updateDisplayConfigIsActiveView(bool isActiveView) override;
    bool isLeftSidebarVisible() const override;
    bool validateMenuItem(const QAction& item) const override;
    bool validateToolbarItem(const VLToolbarItem& item) const override;
    QMenu* itemsMenu() const override;
    TouchBar* touchBar() override;

    // What an add-menu item or Touch Bar button of the tag does; other tags do nothing.
    void addNewItem(int tag);

private:
    VLViewConfigInitiate& viewConfig() const;
    std::vector<VLDisclosureViewController*> panels() const;
    void applyViewConfig();
    void buildView();
    // The open participants panel takes the height the panels leave free in the window, at
    // least its own.
    void fitParticipantsPanel();
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::unique_ptr<TouchBarItem> makeTouchBarItem(const QString& identifier);

    VLProjectPropsViewController* m_projectPropsController;
    VLParticipantsViewController* m_participantsController;
    VLMeetingTypesViewController* m_meetingTypesController;
    QScrollArea* m_scrollView = nullptr;
    VLStackView* m_stackView = nullptr;
    double m_participantsMinimumHeight = 0;
    std::unique_ptr<QMenu> m_itemsMenu;
    std::unique_ptr<TouchBar> m_touchBar;
};
