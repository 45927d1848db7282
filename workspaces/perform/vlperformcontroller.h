#pragma once

#include "app/vlviewcontroller.h"
#include "controls/filedialogrunner.h"
#include "controls/rwcoloredcontentview.h"
#include "controls/rwtablekeydelegate.h"
#include "kit/notificationcenter.h"
#include "model/vlattachmentitem.h"
#include "model/vlsortdescriptor.h"
#include "workspaces/common/attachmentstaging.h"
#include "workspaces/perform/vlentrieslist.h"
#include "workspaces/perform/vlentrytablecellview.h"
#include "workspaces/perform/vlmeetingsoutline.h"

#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QAbstractItemView;
class QAction;
class QIcon;
class QPoint;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QStackedWidget;
class VLToolbarItem;
class QUrl;
class RWColoredContentView;
class RWFooterView;
class TouchBar;
class TouchBarButtonItem;
class TouchBarItem;
class RWHorizontalSplitViewController;
class VLEntriesDragAndDrop;
class VLEntriesListModel;
class VLEntriesTable;
class VLEntryDisplayOptionsPopover;
class VLEntryFilterViewSettings;
class VLEntryInspectorController;
class VLFilterCounter;
class VLFiltersListModel;
class VLAttachmentItem;
class VLMeeting;
class VLMeetingParticipant;
class VLMeetingsDragAndDrop;
class VLMeetingsOutlineModel;
class VLMeetingsOutlineView;
class VLMeetingEntry;
class VLMeetingAgendaItem;
class VLMeetingEntryFilter;
class VLParticipant;
class VLPredicateEditor;
class VLSidebarTableView;
class VLSmartLists;
class VLViewConfigPerform;

// The Perform workspace, where minutes are taken: the smart lists and filters above the
// meetings in the left pane, the entries of the chosen list or meeting, narrowed by the
// window's search, in the centre, and the entry inspector in the right pane. It owns what is
// chosen (filter, meeting, entry, search), rebuilds what a change of the document touches
// while it is shown, keeps its panes in step with the project's display configuration and
// makes and restores its view state.
//
// The implementation follows the subjects: vlperformcontroller.cpp (views, appearance,
// notifications, panes, configuration, view state), vlperformentries.cpp (the entries list
// and its display options), vlperformentrycommands.cpp, vlperformfilters.cpp and
// vlperformmeetings.cpp; vlentrydisplayoptionspopover.h is the display options popover.
class VLPerformController : public VLViewController,
                            public RWTableKeyDelegate,
                            public RWColoredContentViewDelegate
{
    Q_OBJECT

public:
    // The view state's keys.
    static const QString leftContainerWidthKey;
    static const QString rightContainerWidthKey;
    static const QString filtersContainerHeightKey;
    static const QString filtersSelectionKey;
    static const QString entriesSelectionKey;
    static const QString meetingShowPlannedKey;
    static const QString meetingShowInvitedKey;
    static const QString meetingShowMinutedKey;
    static const QString meetingSelectionKey;
    // Where the filters divider goes when a view state does not tell.
    static constexpr int defaultFiltersContainerHeight = 300;

    explicit VLPerformController(VLDocument& document);
    ~VLPerformController() override;

    // Appearance: observers, lists and state while shown; nothing while hidden.
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& viewState) override;

    // The project's layout of this workspace.
    VLViewConfigPerform& viewConfig() const;
    void displayConfigDidChange() override;
    void updateDisplayConfigIsActiveView(bool isActiveView) override;

    bool isLeftSidebarVisible() const override;
    void setIsLeftSidebarVisible(bool visible) override;
    bool isRightSidebarVisible() const override;
    void setIsRightSidebarVisible(bool visible) override;

    // The window's commands.
    QMenu* itemsMenu() const override;
    // Enables each command by the rows it would act on.
    bool validateMenuItem(const QAction& item) const override;
    QString localizedAppearenceOptionsButtonTooltip() const override;
    void searchFor(const QString& value) override;
    // The toolbar's search field filters the entries; Find goes to it.
    bool offersSearch() const override { return true; }
    void addDefaultItem(QObject* sender) override;
    void showAppearenceOptions(QObject* sender) override;

    // What is chosen.
    std::shared_ptr<VLMeetingEntryFilter> currentFilter() const { return m_currentFilter; }
    // Shows the filter's title in the title strip.
    void setCurrentFilter(const std::shared_ptr<VLMeetingEntryFilter>& filter);
    // The filter the filter commands act on: the first chosen row's; none when that row holds
    // no filter.
    std::shared_ptr<VLMeetingEntryFilter> currentCustomFilter() const;
    std::shared_ptr<VLMeeting> currentMeeting() const { return m_currentMeeting; }
    // Shows the meeting's name and start in the title strip, and tells the window whether
    // minutes can be printed and sent.
    void setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting);
    std::shared_ptr<VLMeetingEntry> currentEntry() const { return m_currentEntry; }
    // A new current entry goes to the inspector while its pane is open.
    void setCurrentEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    QString currentSearchString() const { return m_currentSearchString; }
    void setCurrentSearchString(const QString& value) { m_currentSearchString = value; }
    // The project's participants in the user's sort order.
    const QList<std::shared_ptr<VLParticipant>>& projectParticipants() const
    {
        return m_projectParticipants;
    }
    void reloadProjectParticipants();

    // The meetings outline (vlperformmeetings.cpp): the active meetings that pass the phase
    // and type filters and the search, the current meeting with its details.
    const QList<std::shared_ptr<VLMeeting>>& meetings() const;
    const VLMeetingsOutlineModel& meetingsModel() const { return *m_meetingsModel; }
    VLMeetingsOutlineView& meetingsTable() const { return *m_meetingsTable; }
    // The header menu: the phases and the meeting types, built anew as it opens.
    QMenu& meetingsHeaderMenu() const { return *m_meetingsHeaderMenu; }
    quint64 currentMeetingTypeUid() const { return m_currentMeetingTypeUid; }
    QString currentMeetingSearchString() const { return m_currentMeetingSearchString; }
    // The search field's text: narrows the outline.
    void setCurrentMeetingSearchString(const QString& search);
    // Collects and sorts the meetings anew, then filterMeetings().
    void reloadMeetings();
    // Narrows the collected meetings by the search and selects the current meeting's row,
    // else the neighbour of the first removed meeting, else clears the current meeting.
    void filterMeetings();
    // The current meeting's detail rows anew.
    void initMeetingDetails(const std::shared_ptr<VLMeeting>& meeting);
    // Positions in meetings() of the meetings whose row, or one of whose details, is selected.
    QList<qsizetype> selectedMeetings() const;
    // The outline's rows a meeting command acts on: a row context-clicked outside the
    // selection alone, else the selected rows; in outline order.
    QModelIndexList chosenMeetingRows() const;
    // Positions in meetings() of the meetings of the rows, each once; captions stand for none.
    QList<qsizetype> meetingPositionsOfRows(const QModelIndexList& rows) const;
    // A meeting may expand only as the current meeting, made current and selected first;
    // nothing expands while records are dragged.
    bool shouldExpandMeeting(const QModelIndex& index);
    void onMeetingTableClicked(const QModelIndex& index);

    // Meeting commands (vlperformmeetingcommands.cpp).
    // Asks, then archives the meetings at the positions as one undo step.
    void archiveMeetingsAtIndexes(const QList<qsizetype>& positions);
    // Archives without asking; the neighbour of the first becomes selected and current.
    void archiveMeetingsAtIndexesNow(const QList<qsizetype>& positions);
    // Deletes without asking, as one undo step; the neighbour of the first becomes selected.
    void deleteMeetingsAtIndexes(const QList<qsizetype>& positions);
    // Gives the participants the presence, as one undo step named only when one changed.
    void setStateForParticipants(int state,
                                 const QList<std::shared_ptr<VLMeetingParticipant>>& participants);
    // Send and print the meeting's minutes, made first when it has none; out-of-date minutes
    // are made anew, used as they are or the command ends, as the user answers.
    void sendMeetingMinutesForMeeting(const std::shared_ptr<VLMeeting>& meeting);
    void printMeetingMinutesForMeeting(const std::shared_ptr<VLMeeting>& meeting);
    // Sends the current meeting's minutes to the recipients: at once when the delivery is the
    // desktop's or recipients are given without preview, else through the send sheet.
    void sendMeetingMinutesToRecipients(const QStringList& recipients);
    // The commands of the outline's menus, on the chosen rows.
    void sendMeetingMinutes();
    void printMeetingMinutes();
    void archiveMeeting();
    void deleteMeeting();
    void setParticipantState(int state);
    void sendMeetingMinutesForParticipant();
    void onOpenFile();
    void onSaveFile();
    // The participant card, the agenda item popover and the attachment properties of the
    // clicked row, else of the first selected row; nothing on a row of another kind.
    void showParticipantProps();
    void showAgendaItemProps();
    void onShowProps();
    // Copies the attachments into the folder under names free there; each failure is shown.
    void saveAttachmentsToFolder(const QList<std::shared_ptr<VLAttachmentItem>>& attachments,
                                 const QString& folder);
    // The context menu of the outline, filled for the clicked row's kind as it opens, and
    // the menu of the meetings footer's options button.
    QMenu& meetingsMenu() const { return *m_meetingsMenu; }
    QMenu& meetingOptionsMenu() const { return *m_meetingOptionsMenu; }
    bool validateToolbarItem(const VLToolbarItem& item) const override;
    void handleToolbarPrint(QObject* sender) override;
    void handleToolbarSend(QObject* sender) override;

    // The entries list.
    const VLEntriesListModel& entriesModel() const { return *m_entriesModel; }
    VLEntriesTable& entriesTable() const { return *m_toToTable; }
    // Builds the rows anew from what is chosen, keeps the selected entries selected (else
    // selects the first entry) and shows the status text in place of an empty list.
    void reloadEntries();
    // Sorts a flat list anew; a grouped list is left to reloadEntries().
    void sortEntries();
    // The height of the entry's row at the list's width under the current options.
    double calcRowHeight(const VLMeetingEntry& entry) const;
    bool hasMultipleEntriesSelection() const;
    // True while the workspace adds or removes entries itself and updates the list and the
    // counts itself, once for the whole command.
    bool ignoreNumberOfEntriesDidChange() const { return m_ignoreNumberOfEntriesDidChange; }
    void setIgnoreNumberOfEntriesDidChange(bool ignore)
    {
        m_ignoreNumberOfEntriesDidChange = ignore;
    }
    // True while a pane or the filter editor moves, when widths are passing values.
    bool inAnimation() const { return m_inAnimation; }
    void setInAnimation(bool inAnimation) { m_inAnimation = inAnimation; }

    // The display options of the entries list, read from and written to the current
    // filter's own view settings when it has them, else the workspace's configuration. Each
    // setter is one undo step; the document's notification rebuilds the list.
    QList<VLSortDescriptor> entriesSortDescriptors() const;
    void setEntriesSortDescriptors(const QList<VLSortDescriptor>& descriptors);
    bool entriesShowWholeTitle() const;
    void setEntriesShowWholeTitle(bool show);
    bool entriesShowDescription() const;
    void setEntriesShowDescription(bool show);
    bool entriesShowMeetings() const;
    void setEntriesShowMeetings(bool show);
    bool entriesGroupByDate() const;
    void setEntriesGroupByDate(bool group);
    quint64 entriesMaxMeetings() const;
    void setEntriesMaxMeetings(quint64 count);
    quint64 entriesMaxDescriptionLines() const;
    void setEntriesMaxDescriptionLines(quint64 count);
    VLEntryCellOptions entryCellOptions() const;
    VLEntryDisplayOptionsPopover& displayOptionsPopover() const { return *m_displayOptions; }

    // The filters list: the fixed lists (rows 0 to 10, a separator at 5), then, after a
    // separator, the project's filters from row 12 on.
    static constexpr qsizetype firstCustomFilterRow = 12;
    const VLFiltersListModel& filtersModel() const { return *m_filtersModel; }
    VLSidebarTableView& filtersTable() const { return *m_filtersTable; }
    // Builds the rows of the project's filters anew and selects the current filter's row;
    // makes the inbox current when neither a filter nor a meeting is.
    void reloadFilters();
    // Counts the project's entries of every row, whatever the search and meeting, reading
    // every entry afresh, and redraws every meeting row's entry count. The counts show as
    // they become known (VLFilterCounter).
    void updateFilterCounts();
    // The row holding that very filter; -1 when none does.
    qsizetype rowIndexOfFilter(const VLMeetingEntryFilter* filter) const;
    // Adds a filter titled as a new one, as one undo step, makes it current and opens the
    // filter editor on it.
    void addFilter();
    // Deletes the project's filters among the rows, as one undo step, and chooses the row
    // before the first (else the inbox).
    void deleteFiltersAtIndexes(const QList<qsizetype>& rows);
    // Gives each filter among the rows own display settings, a copy of the options in force,
    // or takes its own settings away; one undo step.
    void toggleFilterDisplaySettingsForFiltersAtIndexes(const QList<qsizetype>& rows);
    // The filter editor strip above the entries list.
    void showPredicateEditor(const std::shared_ptr<VLMeetingEntryFilter>& filter);
    void hidePredicateEditor();
    bool isPredicateEditorShown() const;
    VLPredicateEditor& predicateEditor() const { return *m_predicateEditor; }
    // The context menu of the filters list, also the menu of its footer's options button:
    // new, edit, delete, and own display settings saved or removed.
    QMenu& filterMenu() const { return *m_filterMenu; }
    // The rows a filter command acts on: a row right-clicked outside the selection alone,
    // else the selected rows.
    QList<qsizetype> chosenFilterRows() const;

    // Return in the filters list adds a filter.
    bool performEnter(QAbstractItemView* sender) override;

    // Entry commands. Rows are rows of the entries list; headers among them are passed over.
    // The title of a new entry of the type; empty for a type beyond the four.
    static QString defaultEntryNameForType(quint64 type);
    // Adds an entry of the type (0 to 3) at the end of the list, linked to the current
    // meeting, as one undo step, and opens it.
    void addMeetingEntryOfType(int type);
    // Deletes the rows' entries as one undo step and selects the entry before the first.
    void deleteMeetingEntriesAtIndexes(const QList<qint64>& rows);
    // Adds a copy of each row's entry, in row order, as one undo step.
    void duplicateEntriesAtIndexes(const QList<qint64>& rows);
    // Each gives the rows' entries the value, as one undo step named only when an entry
    // changed; entries that have it already are left alone.
    void setTypeForEntriesAtIndexes(int type, const QList<qint64>& rows);
    void setStateForEntriesAtIndexes(int state, const QList<qint64>& rows);
    void setPriorityForEntriesAtIndexes(int priority, const QList<qint64>& rows);
    // Moves start and due date to today (0), tomorrow (1), this week's start (2), next
    // week's start (3) or removes them (any other tag).
    void setFollowUpForEntriesAtIndexes(int tag, const QList<qint64>& rows);
    void setMeetingForEntriesAtIndexes(const std::shared_ptr<VLMeeting>& meeting,
                                       const QList<qint64>& rows);
    // Only entries linked to the agenda item's meeting take it.
    void setAgendaItemForEntriesAtIndexes(VLMeetingAgendaItem* agendaItem,
                                          const QList<qint64>& rows);
    void setResponsibleForEntriesAtIndexes(const std::shared_ptr<VLParticipant>& participant,
                                           const QList<qint64>& rows);
    // Attaches the files to the first row's entry, as one undo step. A folder beeps; the
    // files that cannot be copied in are named in one alert.
    void addAttachmentsToEntriesAtIndexes(const QList<QUrl>& urls, const QList<qint64>& rows);
    // The same for files dropped onto the row's entry, once a worker copied them into the
    // project (attachmentstaging): the window answers meanwhile. An entry that left the list
    // by then takes nothing.
    void dropAttachmentsOnEntryAtRow(const QList<attachmentstaging::FileToAttach>& files,
                                     qint64 row);
    // Selects the row alone when it is not the first selected one and shows its entry in the
    // inspector; nothing for a header.
    void openEntryAtRow(qint64 row);
    // Opens the inspector pane on the current entry.
    void showEntryProps();
    VLEntryInspectorController& inspectorController() const { return *m_inspectorController; }
    void hideEntryProps();
    // Print and export of the listed entries: the range sheet, then the rows chosen there.
    void entriesPrint();
    void entriesExport();
    // Prints the rows' entries as the entry list report, subtitled with the project and what
    // is listed.
    void printEntriesAtIndexes(const QList<qint64>& rows);
    // Asks where to write the rows' entries as CSV and writes them; a failure is shown.
    void exportEntriesAtIndexes(const QList<qint64>& rows);
    // The entry of the one chosen row of the entries list; null for none or several.
    std::shared_ptr<VLMeetingEntry> chosenEntry() const;
    // Asks whether to save the chosen entry's change log first, then clears it; a log whose
    // saving failed stays.
    void entryClearChangelog();
    // Opens the chosen entry's change-log window.
    void entryShowChangeLog();
    // The runner of the workspace's save dialogs; tests answer at once.
    void setFileDialogRunner(FileDialogRunner runner);
    // Alt-Return adds an entry in the entries list and a filter in the filters list; the
    // delete keys delete the chosen entries, or the chosen filters when the first is one.
    bool insertAfter(QAbstractItemView* sender) override;
    // Return or Enter on the centre pane, as when the list is empty, adds an issue.
    bool insertAfter(QObject* sender) override;
    bool deleteSelection(QAbstractItemView* sender) override;
    // The rows the entry commands act on: a context-clicked row outside the selection alone,
    // else the selected rows.
    QList<qint64> chosenEntryRows() const;
    // The context menu of the entries list, also behind the footer's options button.
    QMenu& entriesMenu() const;
    // The add and state buttons; the state buttons are enabled as the delete button is.
    TouchBar* touchBar() override;

protected:
    // The title strip's height while the left pane is closed.
    static constexpr int titleStripHeight = 45;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupViews();
    QWidget* makeLeftPane();
    QWidget* makeFiltersList();
    QWidget* makeMeetingsList();
    QWidget* makeContentPane();
    QWidget* makeEntriesList();
    void setupItemsMenu();
    void setupFilterMenu();
    void setupMeetingsOutline();
    void setupMeetingMenus();
    void observeDocument();
    void stopObserving();

    // Notification handlers.
    void defaultsDidChange(const QString& key);
    void viewSettingsDidChange();
    void meetingPropsDidChange(const Notification& notification);
    void numberOfEntriesDidChange(const Notification& notification);
    // An undo or redo step ended: entries it added or removed are listed and counted now.
    void undoStepDidEnd();
    void entryPropsDidChange(const Notification& notification);
    void meetingLinksDidChange(const Notification& notification);
    void filterPropsDidChange(const Notification& notification);
    void projectPropsDidChange();
    void numberOfMeetingsDidChange();
    // A participant or agenda item of the current meeting changed: its row measures again.
    void meetingDetailDidChange(const void* record);
    // Records were added to or removed from the current meeting: its details anew.
    void numberOfMeetingDetailsDidChange();
    // Panes.
    void onLeftPaneStartAnimation();
    void onLeftPaneCollapsed();
    void onLeftPaneExpand();
    void onRightPaneStartAnimation();
    void onRightPaneEndAnimation();
    void fillTitleStrip();
    void setTitleStripHeight(int height);
    void setFiltersDividerPosition(double position);
    // The height the filters pane needs to show its header, the fixed smart lists and its
    // footer; 0 before the lists are built.
    int fixedListsHeight() const;
    // Moves the divider down until the fixed smart lists show whole, as far as the meetings
    // list keeps its least height: whatever the configuration, a drag or the window's size.
    void keepFixedListsInSight();

    // The filters list. A click chooses the row's filter and gives the keyboard to the entries;
    // moving through the list by the keyboard chooses each row as it is reached.
    void onFiltersTableClicked(const QModelIndex& index);
    void chooseFilterAtIndex(const QModelIndex& index);
    void onFilterNameDidChange();
    // Stores the predicate editor's predicate in the current filter, one undo step.
    void onPredicateEditor();
    // Stores what is typed into the open editor and not stored yet: the name, and the values
    // of the conditions.
    void commitPredicateEditor();
    // Puts the filter's predicate into the editor, with why its stored one cannot be used when
    // it was refused.
    void showFilterDefinition(const VLMeetingEntryFilter& filter);
    // The editor strip's height: its rows and the name row, within half the pane's height.
    int predicateEditorHeight() const;
    // Sets the strip's height again, after its rows or the pane changed.
    void resizePredicateEditor();
    void updateFilterButtons();
    QList<qsizetype> selectedFilterRows() const;
    void selectFilterRow(qsizetype row);
    // Scrolls the filters list, whose rows were just built anew, so that the row shows.
    void scrollToFilterRow(qsizetype row);
    // Selects the rows that hold a filter among them, and nothing else.
    void selectFilterRows(const QList<qint64>& rows);
    // With no filter and no meeting selected, selects the first smart list and makes it the
    // current filter; false when something was selected already.
    bool selectFirstFilterWhenNoneSelected();
    // Remakes the lists of the day and of the author when either changed.
    void refreshSmartLists();
    // Counts the entries of every row from the values kept since the last count.
    void countFilters();
    // As countFilters(), after entries were added or removed, and redraws every meeting row's
    // entry count.
    void countEntriesAddedOrRemoved();
    // Gives every row the count and warning known now.
    void showFilterCounts();
    // These entries changed one by one, as told: the counts take in their changes alone.
    void countChangedEntries(const QList<std::shared_ptr<VLMeetingEntry>>& entries);
    // The filter menu: a right click notes its row for the commands while the menu shows.
    void showFilterContextMenu(const QPoint& position);
    void filterMenuNeedsUpdate();
    bool validateFilterMenuItem(const QAction& item) const;
    bool canEditFilter() const;
    bool canDeleteFilter() const;
    bool canToggleFilterDisplaySettings() const;
    // The filter menu's commands; each checks its rows again, as a key may run it.
    void editFilter();
    void deleteFilter();
    void deleteChosenFilters();
    void toggleFilterDisplaySettings();

    // The meetings outline.
    void fillMeetingsHeaderMenu();
    void updateMeetingsHeaderChecks();
    void onMeetingsPopUpMenuItemClicked(QAction* item);
    void meetingsSelectionDidChange();
    // Closes the participant card and the agenda item and attachment popovers.
    static void hideRecordPopovers();
    void collapseCurrentMeeting();
    void selectMeetingRow(const QModelIndex& index);
    void measureMeetingDetails();
    void updateMeetingButtons();
    void showMeetingsContextMenu(const QPoint& position);
    void meetingsMenuNeedsUpdate();
    bool validateMeetingMenuItem(const QAction& item) const;
    // The current meeting's minutes, made when it has none or, as the user answers, when they
    // are out of date; then `go` runs unless the user cancelled or making them failed.
    void withMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting, std::function<void()> go);
    bool makeMeetingMinutes(const std::shared_ptr<VLMeeting>& meeting);
    // Removes the meetings at the positions in one undo step, each through the act; answers
    // the positions removed.
    QList<qsizetype> removeMeetings(const QList<qsizetype>& positions, const QString& undoKey,
                                    void (VLDocument::*act)(const std::shared_ptr<VLMeeting>&));
    QList<std::shared_ptr<VLAttachmentItem>> chosenAttachments() const;
    // Shows the shared popover of the row's detail beside the row when the detail is of the
    // data type; the focus stays where it was.
    void showDetailPopover(const QModelIndex& row, qint32 dataType);
    // The clicked row, else the first selected row.
    QModelIndex popoverRow() const;
    // A participant's card or an agenda item's popover; nothing on other rows.
    void onMeetingTableDoubleClicked(const QModelIndex& index);

    // Entry commands.
    enum class EntryRefresh { List, Rows, Nothing };
    void addAttachmentFiles(const QList<QUrl>& urls, const QList<qint64>& rows,
                            VLAttachmentItem::FileIntake intake);
    // The entries of the rows in row order, headers and rows beyond the list left out.
    QList<std::shared_ptr<VLMeetingEntry>> entriesAtRows(const QList<qint64>& rows) const;
    // Runs the change on each entry of the rows as one undo step, notifications off; the
    // change answers whether it changed the entry. When one did, names the step and
    // refreshes. Answers the changed entries.
    QList<std::shared_ptr<VLMeetingEntry>>
    changeEntries(const QList<qint64>& rows, const QString& undoKey, EntryRefresh refresh,
                  const std::function<bool(const std::shared_ptr<VLMeetingEntry>&)>& change);
    void setEntryValueForEntriesAtIndexes(const QVariant& value, const QString& key,
                                          const QString& undoKey, const QList<qint64>& rows);
    // The entry commands of the menus and the Touch Bar.
    enum class EntryCommand {
        NewEntry,
        Edit,
        Duplicate,
        Delete,
        Refresh,
        Print,
        Export,
        ShowChangeLog,
        ClearChangeLog,
        SetType,
        SetState,
        SetPriority,
        SetFollowUp,
        Appearence
    };
    void setupEntryMenus();
    QAction* addEntryCommand(QMenu& menu, const QString& title, EntryCommand command, int tag = 0,
                             const QIcon& image = {});
    // An item per value, tagged with the value: the titles' keys in the table, and images.
    void addEntryValueItems(QMenu& menu, EntryCommand command, const QString& table,
                            const QStringList& titleKeys, const QStringList& imageNames);
    void showEntriesContextMenu(const QPoint& position);
    bool canRunEntryCommand(EntryCommand command) const;
    // Runs the command, with the sender's tag, on the chosen rows when it can run now.
    void runEntryCommand(EntryCommand command, int tag);
    std::unique_ptr<TouchBarItem> makeTouchBarItem(const QString& identifier);
    // Runs the range sheet titled by the key's text and hands the chosen rows to the act.
    void runEntriesRangeSheet(const QString& titleKey,
                              void (VLPerformController::*act)(const QList<qint64>& rows));
    // A window-modal save dialog for a CSV file proposed under the name; `done` learns the
    // chosen path, empty when the user cancelled.
    void runCsvSaveDialog(const QString& proposedName,
                          std::function<void(const QString& path)> done);

    // The entries list.
    void entriesSelectionDidChange();
    void updateEntryButtons();
    void showEntriesOrStatus();
    void refreshEntryRow(const VLMeetingEntry& entry);
    // What the entries list shows now.
    VLEntriesListQuery entriesQuery() const;
    QList<std::shared_ptr<VLMeetingEntry>> selectedEntries() const;
    // The entry's date changed in a list grouped by date: only its row moves, into its group
    // or out of the list, and the selection follows as after a rebuild. A list that gave up
    // stays as it is; one that cannot tell whether it holds the entry now is built anew.
    void regroupEntry(const std::shared_ptr<VLMeetingEntry>& entry);
    // The row of a new entry, at its measured height: last in a flat list, not sorted in; in a
    // list grouped by date, in its group where a rebuild puts it, under a header that counts
    // it. -1 in a list that gave up, which stays empty.
    int addEntryRow(const std::shared_ptr<VLMeetingEntry>& entry);
    // The entry's group by date on the day the list was built.
    int dateGroupOf(VLMeetingEntry& entry) const;
    // Moves the entry's row into the group of the list grouped by date (out of the list without
    // one) with the height it measures; answers its row, -1 without a group.
    int placeEntryInDateGroup(const std::shared_ptr<VLMeetingEntry>& entry,
                              std::optional<int> group);
    // Selects the entries still listed, else the first, and sets the current entry (that of
    // the one selected row; none while several are selected), the status text and the buttons
    // as a rebuild of the list ends.
    void reselectEntries(const QList<std::shared_ptr<VLMeetingEntry>>& selected);
    // The inspector shows the entry anew when it is the current one and the pane shows.
    void refreshInspector(const VLMeetingEntry& entry);
    // Measures every row again when the list's width changed since the last time.
    void refreshRowHeightsIfWidthChanged();
    // Every row takes its height anew.
    void remeasureEntryRows();
    void resizeEntryRows();
    // The row takes the height the model measures; a row the table inserted has the table's
    // default height until then.
    void resizeEntryRow(int row);
    double entriesWidth() const;
    void selectEntryRows(const QList<qint64>& rows);
    QList<qint64> selectedEntryRows() const;
    void scrollToFirstSelectedEntry();
    void updateMinutesCommands();
    std::shared_ptr<VLEntryFilterViewSettings> ownViewSettings() const;
    template <class Read> auto readOption(Read read) const;
    void writeOption(const QVariant& value, const QString& key);

    QWidget* m_rootView = nullptr;
    RWHorizontalSplitViewController* m_splitViewController = nullptr;
    QWidget* m_leftContainerView = nullptr;
    RWColoredContentView* m_contentContainerView = nullptr;
    QWidget* m_rightContainerView = nullptr;
    VLEntryInspectorController* m_inspectorController = nullptr;
    QWidget* m_projectTitleContainer = nullptr;
    QLabel* m_lblProjectName = nullptr;
    QSplitter* m_spTables = nullptr;
    QWidget* m_filterTableContainerView = nullptr;
    VLSidebarTableView* m_filtersTable = nullptr;
    // The viewports the filter watches, known by pointer: a viewport still sends events while
    // its table is destroyed, when no call may reach the table.
    const QObject* m_filtersViewport = nullptr;
    const QObject* m_toToViewport = nullptr;
    VLFiltersListModel* m_filtersModel = nullptr;
    std::unique_ptr<VLSmartLists> m_smartLists;
    std::unique_ptr<VLFilterCounter> m_filterCounter;
    RWFooterView* m_filtersFooterView = nullptr;
    QAbstractButton* m_btnDeleteFilter = nullptr;
    QMenu* m_filterMenu = nullptr;
    QAction* m_editFilterItem = nullptr;
    QAction* m_deleteFilterItem = nullptr;
    QAction* m_filterDisplaySettingsItem = nullptr;
    // The row right-clicked for the filter menu, while it shows.
    std::optional<qsizetype> m_clickedFilterRow;
    QWidget* m_meetingsTableContainerView = nullptr;
    VLMeetingsOutlineView* m_meetingsTable = nullptr;
    VLMeetingsOutlineModel* m_meetingsModel = nullptr;
    std::unique_ptr<VLMeetingsDragAndDrop> m_meetingsDragAndDrop;
    QMenu* m_meetingsHeaderMenu = nullptr;
    std::unique_ptr<QMenu> m_meetingsMenu;
    std::unique_ptr<QMenu> m_meetingOptionsMenu;
    // The row context-clicked for the outline menu, until its command ran.
    QPersistentModelIndex m_clickedMeetingRow;
    QList<std::shared_ptr<VLMeeting>> m_allMeetings;
    vlmeetingsoutline::Phases m_meetingPhases;
    quint64 m_currentMeetingTypeUid = vlmeetingsoutline::allMeetingTypes;
    QString m_currentMeetingSearchString;
    quint64 m_firstDeletedIndex = vlmeetingsoutline::noIndex;
    bool m_ignoreNumberOfMeetingsChanged = false;
    RWFooterView* m_meetingsFooterView = nullptr;
    QAbstractButton* m_btnCloseMeeting = nullptr;
    QWidget* m_titleContainer = nullptr;
    QLabel* m_lbMeetingTitle = nullptr;
    QLabel* m_lblMeetingDate = nullptr;
    QWidget* m_inspectorContainer = nullptr;
    QWidget* m_searchContainer = nullptr;
    QLineEdit* m_edtFilterName = nullptr;
    VLPredicateEditor* m_predicateEditor = nullptr;
    // The filter the editor strip shows and edits.
    std::weak_ptr<VLMeetingEntryFilter> m_editedFilter;
    // Open from showPredicateEditor() until hidePredicateEditor(), slides included.
    bool m_predicateEditorOpen = false;
    QStackedWidget* m_entriesStack = nullptr;
    QWidget* m_entriesContainerView = nullptr;
    VLEntriesTable* m_toToTable = nullptr;
    RWFooterView* m_contentFooterView = nullptr;
    QAbstractButton* m_btnDeleteEntry = nullptr;
    QLabel* m_statusLabel = nullptr;
    VLEntriesListModel* m_entriesModel = nullptr;
    std::unique_ptr<VLEntriesDragAndDrop> m_entriesDragAndDrop;
    std::unique_ptr<VLEntryDisplayOptionsPopover> m_displayOptions;
    std::unique_ptr<QMenu> m_itemsMenu;
    FileDialogRunner m_fileDialogRunner = openFileDialogWindowModal;
    std::unique_ptr<QMenu> m_entriesMenu;
    std::unique_ptr<QMenu> m_addEntryMenu;
    QHash<const QAction*, EntryCommand> m_entryCommands;
    // The row a context click hit, until the chosen command has run; -1 when none.
    qint64 m_clickedEntryRow = -1;
    std::unique_ptr<TouchBar> m_touchBar;
    // Made with the Touch Bar's items, owned by them.
    QList<TouchBarButtonItem*> m_touchBarStateButtons;
    // The Touch Bar's close button, once made.
    TouchBarButtonItem* m_btnTouchBarClose = nullptr;

    std::shared_ptr<VLMeetingEntryFilter> m_currentFilter;
    std::shared_ptr<VLMeeting> m_currentMeeting;
    std::shared_ptr<VLMeetingEntry> m_currentEntry;
    QString m_currentSearchString;
    QList<std::shared_ptr<VLParticipant>> m_projectParticipants;
    qint64 m_sortOrder = 0;
    double m_lastEntriesWidth = 0;
    bool m_inAnimation = false;
    bool m_ignoreNumberOfEntriesDidChange = false;
    // An undo or redo step under way added or removed entries.
    bool m_entriesChangedInUndoStep = false;
    // The rebuild chooses the current entry itself.
    bool m_reloadingEntries = false;
    // The day the shown list's date groups were worked out from; none for a flat list.
    std::optional<VLDateGroupDay> m_entriesGroupDay;
    // The shown list gave up (VLEntriesList::gaveUp()): no entry goes into it until it is built
    // anew.
    bool m_entriesListGaveUp = false;

    // Row heights by entry uid, for the width and options they were measured with, and the
    // number of meeting lines they hold: meetings that go or come back change it for the
    // entries linked to them, without a change of those entries.
    struct MeasuredRow
    {
        double height;
        qsizetype meetingLines;
    };
    mutable QHash<quint64, MeasuredRow> m_rowHeights;
    mutable double m_rowHeightsWidth = -1;
    mutable VLEntryCellOptions m_rowHeightsOptions;

    // Held while the workspace is shown.
    std::vector<ObserverToken> m_observers;
    QMetaObject::Connection m_defaultsConnection;
};
