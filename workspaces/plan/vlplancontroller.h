#pragma once

#include "app/vlviewcontroller.h"
#include "controls/rwtablekeydelegate.h"
#include "kit/notificationcenter.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class PlanSection;
class QAbstractButton;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QToolButton;
class RWDeleteKeyEnabledTableView;
class RWFilterField;
class RWHorizontalSplitViewController;
class TouchBarButtonItem;
class TouchBarItem;
class VLMeeting;
class VLMeetingAgendaViewController;
class VLMeetingAttachmentsViewController;
class VLMeetingObjectivesViewController;
class VLMeetingParticipantsViewController;
class VLMeetingPropsViewController;
class VLStackView;
class VLViewConfigPlan;

// The Plan workspace: the project's active meetings above its meeting templates in the left
// pane, and the sections of the one current meeting or template in the content pane. The
// meetings list is narrowed by the header's filter menu (state classes and one meeting type)
// and each list by its search field. The lists follow the document's changes; the sections get
// the current record and the appearance hooks. The commands (new, duplicate, templates,
// archive, delete, invitations, the menus and the Touch Bar) are in vlplancommands.cpp.
class VLPlanController : public VLViewController, protected RWTableKeyDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;
    // The view state's own keys; the sections add theirs.
    static const QString leftContainerWidthKey;
    static const QString meetingContainerHeightKey;
    static const QString showPlannedKey;
    static const QString showInvitedKey;
    static const QString showMinutedKey;
    static const QString meetingSelectionKey;
    static const QString templateSelectionKey;

    // The header filter menu's tags: the three state classes, all types, and the project's
    // meeting type i as firstMeetingTypeTag + i.
    enum FilterTag { ShowPlanned = 0, ShowInvited = 1, ShowMinuted = 2, AllMeetingTypes = 3 };
    static constexpr int firstMeetingTypeTag = 10;

    // What the menus, keys, toolbar and Touch Bar ask the workspace to do.
    enum class Command {
        NewMeeting,
        DuplicateMeeting,
        SaveMeetingAsTemplate,
        SendInvitations,
        PrintInvitations,
        ArchiveMeeting,
        DeleteMeeting,
        NewTemplate,
        NewMeetingFromTemplate,
        DeleteTemplate,
        // By the item's tag: 1 a meeting, 2 a template.
        AddNewItem,
        // By the item's tag: 1 participants (the picker), 2 an objective, 3 an agenda item, 4
        // an attachment of the current meeting.
        AddNewDetailItem,
    };

    explicit VLPlanController(VLDocument& document);
    ~VLPlanController() override;

    // Both lists again from the project.
    void reloadData() override;
    void reloadMeetings();
    void reloadTemplates();

    const std::shared_ptr<VLMeeting>& currentMeeting() const { return m_currentMeeting; }
    const std::shared_ptr<VLMeeting>& currentTemplate() const { return m_currentTemplate; }
    // The sections show the record (a template as a meeting); without one the status label
    // says why nothing shows.
    void setCurrentMeeting(std::shared_ptr<VLMeeting> meeting);
    void setCurrentTemplate(std::shared_ptr<VLMeeting> meeting);

    // Searches: a null, empty or blank text is none. Setting one filters its list again.
    QString currentMeetingSearchString() const;
    void setCurrentMeetingSearchString(const QString& text);
    QString currentTemplateSearchString() const;
    void setCurrentTemplateSearchString(const QString& text);
    // The one meeting type shown; none shows every type.
    std::optional<quint64> currentMeetingTypeUid() const { return m_currentMeetingTypeUid; }
    // Rebuilt at each appearance, every class and all types on.
    QMenu& meetingsFilterMenu() const { return *m_filterMenu; }
    // Acts on the item of the filter menu by its tag, then lists the meetings again.
    void onMeetingsPopUpMenuItemClicked(QAction& item);

    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    // View state, display configuration and the left pane.
    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& viewState) override;
    VLViewConfigPlan& viewConfig() const;
    void displayConfigDidChange() override;
    void updateDisplayConfigIsActiveView(bool isActiveView) override;
    bool isLeftSidebarVisible() const override;
    void setIsLeftSidebarVisible(bool visible) override;

    // Commands. Rows are rows of the list as shown; none does nothing.
    // A meeting named by "DefaultNewMeetingName", made unique among the active meetings,
    // today from 08:00 to 09:00, at the end of the list, selected and current.
    void addMeeting();
    // A template named by "DefaultNewTemplateName" as it stands.
    void addTemplate();
    void makeDuplicatesFromMeetingsAtRowIndexes(const QList<int>& rows);
    void makeTemplatesFromMeetingsAtRowIndexes(const QList<int>& rows);
    // Selects the first meeting made when it is listed, and no template.
    void makeMeetingsFromTemplatesAtRowIndexes(const QList<int>& rows);
    // One undo step each; the row before the first removed one is selected (row 0 when that
    // was the first).
    void removeMeetingsAtRowIndexes(const QList<int>& rows);
    void removeTemplatesAtRowIndexes(const QList<int>& rows);
    // Asks first in a window-modal alert; "Yes" archives the meetings the rows held then.
    void archiveMeetingsAtIndexes(const QList<int>& rows);
    // The row's meeting's invitation, made when it has none, and after asking when it is out
    // of date; a failed making is shown and nothing is sent or printed.
    void sendInvitationsForMeetingAtIndex(int row);
    void printInvitationsForMeetingAtIndex(int row);

    // The rows a command acts on: a row right-clicked outside the selection alone, else the
    // selected rows.
    QList<int> meetingTargetRows() const;
    QList<int> templateTargetRows() const;
    bool canRunCommand(Command command, int tag = 0) const;
    // Runs the command when it can run now, once the edit in progress has ended.
    void runCommand(Command command, int tag = 0);
    // The context menus, also the options buttons' menus.
    QMenu& meetingsMenu() const { return *m_meetingsMenu; }
    QMenu& templatesMenu() const { return *m_templatesMenu; }

    // The window's hooks.
    QMenu* itemsMenu() const override;
    QString localizedAddButtonTooltip() const override;
    bool validateMenuItem(const QAction& item) const override;
    bool validateToolbarItem(const VLToolbarItem& item) const override;
    void handleToolbarSend(QObject* sender) override;
    void handleToolbarPrint(QObject* sender) override;
    // The add item (a tap makes a meeting, holding offers the add-detail buttons), made at the
    // first call.
    TouchBar* touchBar() override;

    RWDeleteKeyEnabledTableView& meetingsTable() const { return *m_meetingsTable; }
    RWDeleteKeyEnabledTableView& templatesTable() const { return *m_templatesTable; }
    RWFilterField& meetingsFilterField() const;
    RWFilterField& templatesFilterField() const;
    QSplitter& tablesSplitter() const { return *m_spTables; }
    QWidget& meetingTableContainerView() const;
    QLabel& projectNameLabel() const { return *m_lblProjectName; }
    QLabel& statusLabel() const { return *m_statusLabel; }
    QScrollArea& scrollView() const { return *m_scrollView; }
    VLMeetingPropsViewController& propsController() const { return *m_propsController; }
    VLMeetingParticipantsViewController& participantsController() const
    {
        return *m_participantsController;
    }
    VLMeetingObjectivesViewController& objectivesController() const
    {
        return *m_objectivesController;
    }
    VLMeetingAgendaViewController& agendaController() const { return *m_agendaController; }
    VLMeetingAttachmentsViewController& attachmentsController() const
    {
        return *m_attachmentsController;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Alt-Return makes a record in the list, the delete keys delete its target rows.
    bool insertAfter(QAbstractItemView* sender) override;
    bool deleteSelection(QAbstractItemView* sender) override;

private:
    struct List;
    enum class InvitationUse { Send, Print };

    void buildView();
    QWidget* buildList(List& list, const QString& titleKey);
    void buildFilterMenu();
    void setListsDividerPosition(std::optional<double> position);
    void setAllRecords(List& list, QList<std::shared_ptr<VLMeeting>> records);
    bool passesMeetingFilters(const VLMeeting& meeting) const;
    void filter(List& list);
    void sortInPlace(List& list);
    void selectionDidChange(List& list);
    void tableClicked(List& list);
    void setCurrentRecord(List& list, std::shared_ptr<VLMeeting> record);
    void showCurrentRecord(const List& list, const std::shared_ptr<VLMeeting>& current);
    void enableMeetingCommands();
    void meetingPropsDidChange(const Notification& notification);
    void updateListButtons();

    // Commands (vlplancommands.cpp).
    void buildMenus();
    QMenu* buildListMenu(List& list, const std::vector<std::pair<QString, Command>>& items);
    QAction* addCommand(QMenu& menu, const QString& title, Command command, int tag = 0,
                        const QString& keyEquivalent = {});
    void validateMenu(QMenu& menu) const;
    void showContextMenu(List& list, const QPoint& position);
    QList<int> targetRows(const List& list) const;
    // The records at the rows, top down, each once; rows outside the list are left out.
    QList<std::shared_ptr<VLMeeting>> recordsAtRows(const List& list, const QList<int>& rows) const;
    std::shared_ptr<VLMeeting> newRecord(int state, const QString& nameKey) const;
    // A new meeting's name made unique among the project's meetings, then its display name.
    void nameNewMeeting(const std::shared_ptr<VLMeeting>& meeting) const;
    void appendNewRecord(List& list, const std::shared_ptr<VLMeeting>& record,
                         const QString& undoKey);
    // Runs the work as one undo step with the document's notifications off and the counts'
    // reloads held back; an exception ends the work early.
    void runBatch(const QString& undoKey, const std::function<void()>& work);
    void removeRecords(List& list, const QList<int>& rows, const QString& undoKey,
                       void (VLDocument::*remove)(const std::shared_ptr<VLMeeting>&));
    void archiveMeetings(const QList<std::shared_ptr<VLMeeting>>& meetings);
    void invitationForMeetingAtIndex(int row, InvitationUse use);
    bool makeInvitation(const std::shared_ptr<VLMeeting>& meeting, InvitationUse use);
    void useInvitation(const std::shared_ptr<VLMeeting>& meeting, InvitationUse use);
    std::unique_ptr<TouchBarItem> makeTouchBarItem(const QString& identifier);

    QScrollArea* m_scrollView = nullptr;
    VLStackView* m_stackView = nullptr;
    RWHorizontalSplitViewController* m_splitViewController = nullptr;
    QWidget* m_leftContainerView = nullptr;
    QSplitter* m_spTables = nullptr;
    QToolButton* m_btnMeetingsHeader = nullptr;
    RWDeleteKeyEnabledTableView* m_meetingsTable = nullptr;
    RWDeleteKeyEnabledTableView* m_templatesTable = nullptr;
    QLabel* m_lblProjectName = nullptr;
    QLabel* m_statusLabel = nullptr;
    VLMeetingPropsViewController* m_propsController;
    VLMeetingParticipantsViewController* m_participantsController;
    VLMeetingObjectivesViewController* m_objectivesController;
    VLMeetingAgendaViewController* m_agendaController;
    VLMeetingAttachmentsViewController* m_attachmentsController;
    // The sections in their order from the top.
    std::vector<PlanSection*> m_sections;
    std::unique_ptr<List> m_meetings;
    std::unique_ptr<List> m_templates;
    std::shared_ptr<VLMeeting> m_currentMeeting;
    std::shared_ptr<VLMeeting> m_currentTemplate;
    std::optional<quint64> m_currentMeetingTypeUid;
    std::unique_ptr<QMenu> m_filterMenu;
    // Set while the workspace itself removes or archives records and lists them itself.
    bool m_ignoreReload = false;
    std::vector<ObserverToken> m_observations;

    std::unique_ptr<QMenu> m_meetingsMenu;
    std::unique_ptr<QMenu> m_templatesMenu;
    std::unique_ptr<QMenu> m_itemsMenu;
    QHash<const QAction*, Command> m_commands;
    std::unique_ptr<TouchBar> m_touchBar;
    // The add-detail buttons of the Touch Bar, enabled while a meeting is current.
    std::vector<TouchBarButtonItem*> m_touchBarAddButtons;
};
