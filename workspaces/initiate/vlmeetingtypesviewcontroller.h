#pragma once

#include "controls/rwtablekeydelegate.h"
#include "controls/vldisclosureviewcontroller.h"
#include "kit/notificationcenter.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

class MeetingTypesTableModel;
class QAction;
class QMenu;
class QMimeData;
class QPoint;
class QToolButton;
class RWDeleteKeyEnabledTableView;
class RWFooterView;
class ReportTiles;
class VLCollectionView;
class VLMeetingType;

// The meeting types panel of the Initiate workspace ("PrefsMeetingtypes"): the project's
// meeting types in their order, added, renamed in place, deleted and reordered by dragging,
// each one undo step; beside them the report tiles, which open a report's layout in the
// window's print preview.
class VLMeetingTypesViewController : public VLDisclosureViewController, protected RWTableKeyDelegate
{
    Q_OBJECT

public:
    static const QString stringsTable;
    static const QString selectionStateKey;
    static constexpr int minimumTableContainerHeight = 68;

    // The commands of the context menu, as the items' tags.
    enum Command { NewMeetingType = 1, DeleteMeetingType };

    explicit VLMeetingTypesViewController(VLDocument* document, QObject* parent = nullptr);
    ~VLMeetingTypesViewController() override;

    MeetingTypesTableModel& model() const { return *m_model; }
    RWDeleteKeyEnabledTableView& tableView() const { return *m_table; }
    QWidget& tableContainer() const { return *m_tableContainer; }
    RWFooterView& footerView() const { return *m_footer; }
    VLCollectionView& documentsView() const { return *m_cvDocuments; }
    QMenu& contextMenu() const { return *m_contextMenu; }
    QToolButton& addButton() const { return *m_btnAdd; }
    QToolButton& removeButton() const { return *m_btnRemove; }

    // Nothing while a deletion runs. Otherwise the rows are filled again from the project;
    // after a deletion the row before the first deleted one (row 0 for row 0) is selected.
    void reloadData() override;
    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& state) override;
    // Observes the document, the table's size and the window's focus until it disappears.
    void viewDidAppear();
    void viewDidDisappear();

    // Ascending.
    QList<int> selectedRows() const;
    // What a command acts on: the right-clicked row alone while the context menu it opened
    // runs and that row lies outside the selection, else the selected rows.
    QList<int> targetRows() const;

    // Appends a type, as the add button, the menu and the workspace's add command do.
    void onButtonAddClicked();
    // A new type named after "NewMeetingType" at the row, one undo step, selected alone
    // with its name open for editing.
    void addItemAtIndex(int row);
    void onButtonRemoveClicked();
    // One undo step, highest row first.
    void removeItemAtIndexes(const QList<int>& rows);
    // The name typed in the row: an unchanged name records nothing, a blank one keeps the
    // name as it was (still as an undo step).
    void onNameDidChange(int row, const QString& name);
    bool validateMenuItem(const QAction& item) const;

    // Rows dragged from this table only, each an existing row, landing between rows.
    bool acceptsDrop(const QMimeData& data, const QPoint& position, const QObject* source) const;
    // Moves the dragged types there as one undo step; false when the drop is not taken.
    bool dropRows(const QMimeData& data, const QPoint& position, const QObject* source);

protected:
    bool insertAfter(QAbstractItemView* sender) override;
    bool insertBefore(QAbstractItemView* sender) override;
    bool deleteSelection(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildView();
    void selectRows(const QList<int>& rows);
    // Enabled exactly while rows are selected.
    void updateRemoveButton();
    void focusTable();
    void beginDrag();
    void endDrag();
    void meetingTypesPropsDidChange(const Notification& notification);
    void firstResponderDidChange(const Notification& notification);
    // The table container follows the rows, the panel and the tiles the container.
    void tableFrameDidChange();
    void showContextMenu(const QPoint& position);
    void setUndoActionName(const QString& key);

    MeetingTypesTableModel* m_model;
    std::unique_ptr<ReportTiles> m_tiles;
    RWDeleteKeyEnabledTableView* m_table = nullptr;
    // Known by pointer for the event filter: the viewport still sends events while the table
    // is destroyed.
    const QObject* m_tableViewport = nullptr;
    QWidget* m_tableContainer = nullptr;
    RWFooterView* m_footer = nullptr;
    VLCollectionView* m_cvDocuments = nullptr;
    QMenu* m_contextMenu = nullptr;
    QToolButton* m_btnAdd = nullptr;
    QToolButton* m_btnRemove = nullptr;
    std::vector<ObserverToken> m_observations;
    std::optional<int> m_firstDeletedIndex;
    std::optional<int> m_clickedRow;
    bool m_ignoreReload = false;
};
