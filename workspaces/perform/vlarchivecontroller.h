#pragma once

#include "app/vlviewcontroller.h"
#include "controls/rwtablekeydelegate.h"
#include "kit/notificationcenter.h"
#include "model/vlpredicate.h"
#include "workspaces/perform/vlarchivecards.h"

#include <QList>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QListView;
class QMenu;
class QStackedWidget;
class QToolButton;
class RWDeleteKeyEnabledTableView;
class RWFilterField;
class RWHorizontalSplitViewController;
class TouchBar;
class VLArchiveEntriesModel;
class VLArchiveMeetingsModel;
class VLMeeting;
class VLMeetingEntry;
class VLPredicateEditor;
class VLViewConfigArchive;

// The Archive workspace: the archived meetings in the left pane, narrowed by meeting type and
// name, and the chosen meeting's card with its entries' cards as a read-only report in the
// centre. The window's search and a predicate editor search the entries of the chosen meeting
// or of all archived meetings. Deleting archived meetings is the only change it makes.
class VLArchiveController : public VLViewController, public RWTableKeyDelegate
{
    Q_OBJECT

public:
    // The view state's keys.
    static const QString leftContainerWidthKey;
    static const QString meetingSelectionKey;
    // The type filter of all meeting types.
    static constexpr quint64 allMeetingTypes = std::numeric_limits<qint64>::max();
    // The height of the search container's header above the predicate editor.
    static constexpr int searchHeaderHeight = 30;

    explicit VLArchiveController(VLDocument& document);
    ~VLArchiveController() override;

    // Appearance: observers, type filter and lists while shown.
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& viewState) override;
    VLViewConfigArchive& viewConfig() const;
    void displayConfigDidChange() override;
    void updateDisplayConfigIsActiveView(bool isActiveView) override;
    bool isLeftSidebarVisible() const override;
    void setIsLeftSidebarVisible(bool visible) override;
    void reloadData() override;

    // The window's commands.
    void searchFor(const QString& value) override;
    void performSearch() override;
    bool offersSearch() const override { return true; }
    // The delete command needs rows to act on; everything else is enabled.
    bool validateMenuItem(const QAction& item) const override;
    bool validateToolbarItem(const VLToolbarItem& item) const override;
    TouchBar* touchBar() override;

    // The meetings list.
    // Collects the archived meetings of the chosen type, sorted by start and name, then
    // filterMeetings().
    void reloadMeetings();
    // Narrows the meetings by the name filter and selects the current meeting's row, else the
    // neighbour of the first deleted meeting, else clears the current meeting.
    void filterMeetings();
    const QList<std::shared_ptr<VLMeeting>>& allMeetings() const { return m_allMeetings; }
    const QList<std::shared_ptr<VLMeeting>>& meetings() const;
    std::shared_ptr<VLMeeting> currentMeeting() const { return m_currentMeeting; }
    void setCurrentMeeting(const std::shared_ptr<VLMeeting>& meeting);
    quint64 currentMeetingTypeUid() const { return m_currentMeetingTypeUid; }
    // The type menu of the meetings header: its items carry their type's uid.
    QMenu& meetingTypeMenu() const { return *m_typeMenu; }
    // Deletes the meetings of the rows as one undo step and selects the row before the first.
    void deleteMeetingsAtIndexes(QList<qsizetype> rows);
    void deleteMeeting();
    // The rows a meeting command acts on: a row right-clicked outside the selection alone,
    // else the selected rows.
    QList<qsizetype> chosenMeetingRows() const;
    RWDeleteKeyEnabledTableView& meetingsTable() const { return *m_meetingsTable; }
    RWFilterField& meetingsFilterField() const { return *m_meetingsFilterField; }
    QAction& deleteMeetingItem() const { return *m_deleteMeetingItem; }

    // The entries list.
    // Collects the entries of all listed meetings, then filterEntries().
    void reloadEntries();
    // The rows: each run of matching entries headed by its meeting's card.
    void filterEntries();
    // The AND of the scope, the search and the editor's predicate; none without any of them.
    std::optional<VLPredicate> entryFilterPredicate() const;
    const VLArchiveEntriesModel& entriesModel() const { return *m_entriesModel; }
    QListView& entriesList() const { return *m_entriesList; }
    // The status text shown in place of the entries; empty while entries show.
    QString statusText() const;
    int rowHeight(int row) const;
    // The attachments of the card at the row while it is on screen; null otherwise.
    QWidget* cardAttachments(int row) const;
    const VLArchiveCardMetrics& cardMetrics() const { return m_cardMetrics; }

    // The search.
    QString currentEntrySearchString() const { return m_currentEntrySearchString; }
    std::optional<VLPredicate> currentEntryFilterPredicate() const
    {
        return m_currentEntryFilterPredicate;
    }
    void showPredicateEditor();
    void hidePredicateEditor();
    // The search bar's close button: the search ends, its text and predicate filter no more
    // and the scope is the current meeting again.
    void onHideSearchClicked();
    bool isPredicateEditorShown() const { return m_predicateEditorShown; }
    VLPredicateEditor& predicateEditor() const { return *m_predicateEditor; }
    QToolButton& allMeetingsButton() const { return *m_btnAllMeetings; }
    QToolButton& currentMeetingButton() const { return *m_btnCurrentMeeting; }
    void onSearchPresetsClicked(QAbstractButton* sender);
    void onAddPredicatesClicked();

protected:
    bool deleteSelection(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupViews();
    QWidget* makeLeftPane();
    QWidget* makeContentPane();
    QWidget* makeSearchContainer();
    void fillTypeMenu();
    void onMeetingsPopUpMenuItemClicked(QAction* item);
    void meetingsSelectionDidChange();
    void selectMeetingRows(const QList<qsizetype>& rows);
    QList<qsizetype> selectedMeetingRows() const;
    void setScopeButtons(bool hasMeeting);
    void showStatus(const QString& text);
    void onPredicateEditorChanged();
    void predicateEditorRowsDidChange();
    int predicateEditorHeight() const;
    void measureWidths();
    // Gives the cards on screen their attachments and takes them from the others.
    void updateCardAttachments();
    void observeDocument();
    void showMeetingsContextMenu(const QPoint& position);
    void updateTouchBar();

    bool m_inAnimation = false;
    bool m_ignoreNumberOfMeetingsChanged = false;
    bool m_predicateEditorShown = false;
    std::optional<qsizetype> m_firstDeletedIndex;
    QList<std::shared_ptr<VLMeetingEntry>> m_allEntries;
    QList<std::shared_ptr<VLMeeting>> m_allMeetings;
    int m_meetingNameWidth = 0;
    int m_meetingLocationWidth = 0;
    int m_entryEditsWidth = 0;
    std::shared_ptr<VLMeeting> m_currentMeeting;
    QString m_currentMeetingSearchString;
    quint64 m_currentMeetingTypeUid = allMeetingTypes;
    QString m_currentEntrySearchString;
    std::optional<VLPredicate> m_currentEntryFilterPredicate;
    // The row a context menu was asked for; -1 when none.
    qsizetype m_clickedRow = -1;
    VLArchiveCardMetrics m_cardMetrics;

    QWidget* m_rootView = nullptr;
    RWHorizontalSplitViewController* m_splitViewController = nullptr;
    QWidget* m_leftContainerView = nullptr;
    QWidget* m_projectTitleContainer = nullptr;
    QLabel* m_lblProjectName = nullptr;
    RWDeleteKeyEnabledTableView* m_meetingsTable = nullptr;
    VLArchiveMeetingsModel* m_meetingsModel = nullptr;
    RWFilterField* m_meetingsFilterField = nullptr;
    std::unique_ptr<QMenu> m_typeMenu;
    std::unique_ptr<QMenu> m_meetingsContextMenu;
    QAction* m_deleteMeetingItem = nullptr;
    QWidget* m_searchContainer = nullptr;
    QToolButton* m_btnAllMeetings = nullptr;
    QToolButton* m_btnCurrentMeeting = nullptr;
    VLPredicateEditor* m_predicateEditor = nullptr;
    QStackedWidget* m_contentStack = nullptr;
    QLabel* m_statusLabel = nullptr;
    QListView* m_entriesList = nullptr;
    // Known by pointer for the event filter: the viewport still sends events while the list
    // is destroyed.
    const QObject* m_entriesViewport = nullptr;
    VLArchiveEntriesModel* m_entriesModel = nullptr;
    std::unique_ptr<TouchBar> m_touchBar;
    std::vector<ObserverToken> m_observers;
};
