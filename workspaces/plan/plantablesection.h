#pragma once

#include "controls/rwtablekeydelegate.h"
#include "document/vlchangebatch.h"
#include "workspaces/plan/plansection.h"

#include <QList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class PlanRowEditorPopover;
class QAction;
class QAbstractItemModel;
class QMenu;
class QPoint;
class QToolButton;
class RWDeleteKeyEnabledTableView;
class RWFooterView;
class VLDataObject;

// The base of the Plan sections that list records of the current meeting in a table (agenda,
// objectives, participants, attachments): the table at the full height of its rows above a
// footer bar, the selection kept through reloads, the records of dragged rows, the rows a command
// acts on, the batch that makes several changes one undo step, and the editor popover that follows
// the selection.
//
// A section builds its model and calls loadTable() once; reloadRows() fills the model from
// currentMeeting(). It observes its count notification (calling reloadData()) and others in
// an override of viewDidAppear(). Its editor is a PlanRowEditorPopover made by makeEditor().
class PlanTableSection : public PlanSection, protected RWTableKeyDelegate
{
    Q_OBJECT

public:
    static constexpr int minimumTableContainerHeight = 60;
    static constexpr int editorOpeningDelayMs = 100;

    ~PlanTableSection() override;

    RWDeleteKeyEnabledTableView& tableView() const { return *m_table; }
    // Whether an event filter's watched object is the table's viewport. It asks nothing of the
    // table: the viewport still sends events while the table is destroyed.
    bool isTableViewport(const QObject* watched) const
    {
        return watched && watched == m_tableViewport;
    }
    RWFooterView& footerView() const { return *m_footer; }

    // Nothing while a batch runs. Otherwise the model is filled again and the selection kept:
    // row 0 after a pending first deleted row 0 (as on the first reload after the section was
    // made), the row before any other pending first deleted row, else the rows selected before,
    // as far as they exist. Then the editor follows and the footer draws its line when there
    // are rows.
    void reloadData() override;
    bool ignoresReload() const { return m_ignoreReload; }
    // The row the next reload selects from, as set by a deletion; 0 when the section is made.
    std::optional<int> firstDeletedIndex() const { return m_firstDeletedIndex; }

    // Ascending.
    QList<int> selectedRows() const;
    // Replaces the selection; rows that do not exist are left out.
    void selectRows(const QList<int>& rows);
    // What a command acts on: the right-clicked row alone while the context menu it opened
    // runs and that row lies outside the selection, else the selected rows.
    QList<int> targetRows() const;

    // The record shown in a row; null outside the rows.
    virtual std::shared_ptr<VLDataObject> recordAtRow(int row) const = 0;
    // The section's add and delete commands, which its editor's buttons run as well.
    virtual void addRow() = 0;
    virtual void removeRows(const QList<int>& rows) = 0;
    // Whether the command of a menu item (its tag) can act on the target rows now; every
    // command can in the base.
    virtual bool validateMenuItem(const QAction&) const { return true; }
    // The delete command: the table takes the focus and the target rows are removed.
    void onDeleteRows();
    // The edit command: the editor for the first target row, which becomes the only selected
    // row when it was not selected.
    void onEditRows();
    // Whether the rows are one row that can move a row up (direction -1) or down (1).
    bool canMoveRow(const QList<int>& rows, int direction) const;

    // Opens the section's editor beside the row (the shared one when it is open), the row
    // scrolled into the workspace's view first; a row outside the table beeps.
    void showEditorForRow(int row);
    // The same after a short delay, for a row just added: the editor selects the record's new
    // name as its name field takes the keyboard, so that typing replaces it.
    void showEditorForNewRowLater(int row);
    QTimer& editorOpeningTimer() { return m_editorOpeningTimer; }
    // The open editor working for this section, or null.
    PlanRowEditorPopover* openEditor() const;

    void viewDidAppear() override;
    void viewDidDisappear() override;
    // With a selection state key, the selected rows are kept in the view state under it.
    QVariantMap viewState() const override;
    void setViewState(const QVariantMap& state) override;

protected:
    PlanTableSection(VLDocument& document, QObject* parent);

    // Builds the panel once: the table over the model (owned by the caller), named for screen
    // readers by the section's title (set before), the footer bar and an optional view below
    // it, all in the content view given (a plain one when null).
    void loadTable(QAbstractItemModel* model, QWidget* below = nullptr, QWidget* content = nullptr);
    // For sections whose rows move with their records (sorted lists): a reload selects the rows
    // now holding the records selected before; only when none is left does it go by rows.
    void setKeepsSelectedRecords(bool keeps) { m_keepsSelectedRecords = keeps; }
    // Fills the model from currentMeeting() (no rows without one).
    virtual void reloadRows() = 0;
    // A new editor for this section's rows, made with PlanRowEditorPopover::create().
    virtual PlanRowEditorPopover* makeEditor() = 0;
    // Scrolls the scroll area around the section as little as brings the row into sight.
    void scrollRowIntoView(int row);
    // The table's context menu, or null; targetRows() names its rows while it runs.
    virtual QMenu* tableContextMenu() { return nullptr; }
    // A double click with a current meeting and rows has selected the clicked row (when it
    // hit one); the base opens the editor for the first selected row.
    virtual void rowDoubleClicked(const QModelIndex& index);
    // Height of the panel below the footer bar.
    virtual int extraContentHeight() const { return 17; }

    // Row heights: a row whose measuring text is not empty is as high as that text wrapped in
    // the measured column's cells needs; any other row has the table's standard height.
    virtual QString measuringText(int row) const;
    // The measured column; the rows are measured again at its new width whenever it is
    // resized. Set once, after the table's header is in place.
    void setMeasuredColumn(int column);
    void measureRow(int row);
    void measureRows();

    // Several changes as one undo step named by actionName (only when they changed
    // something), the section's reloads held back meanwhile and done once at the end, unless
    // the section redraws what changed itself. With notifications off no one else hears of
    // the single changes either. An exception from the document ends the work; it is logged
    // and the batch is closed as after a normal end.
    enum class ReloadAfterBatch { Yes, No };
    void runBatch(const QString& actionName, VLChangeBatch::Notifications notifications,
                  const std::function<void()>& work,
                  ReloadAfterBatch reload = ReloadAfterBatch::Yes);
    // Removes the records of the rows with remove(), the last row first, as one batch named
    // actionName; the next reload selects the row before the first of them.
    void
    removeRecordsAtRows(const QList<int>& rows, const QString& actionName,
                        const std::function<void(const std::shared_ptr<VLDataObject>&)>& remove);
    // The move up and move down commands: the one target row goes a row up (-1) or down (1)
    // through move(), given the row and the index it goes to as counted before the move, and
    // is then the only selected row.
    void moveTargetRow(int direction, const std::function<void(int row, int toIndex)>& move);
    // The first row of a deletion, from which the next reload chooses the selection.
    void setFirstDeletedIndex(int row) { m_firstDeletedIndex = row; }
    // The table container follows the rows, the panel the container and the view below.
    void updatePanelHeight();
    // Closes the open editor of this section, if any.
    void hideEditor();
    // A button appended to the footer bar, named by its tooltip; with a menu, a press opens it.
    QToolButton* addFooterButton(const QString& title, const QString& tooltip,
                                 QMenu* menu = nullptr);
    // The footer's standard buttons, as far as the section has them.
    struct FooterButtons
    {
        QToolButton* add = nullptr;
        QToolButton* remove = nullptr;
        QToolButton* up = nullptr;
        QToolButton* down = nullptr;
    };
    void setFooterButtons(const FooterButtons& buttons);
    const FooterButtons& footerButtons() const { return m_buttons; }
    // Appends the add (+) and delete (\u2212) buttons, tooltips from the section's strings
    // table, and with MoveButtons::Yes the move up and down buttons, and makes them the footer
    // buttons. The delete button runs onDeleteRows(); the section connects the others.
    enum class MoveButtons { No, Yes };
    const FooterButtons& addStandardFooterButtons(const QString& stringsTable, MoveButtons moves);
    // The menu's items, separators aside, are enabled by validateMenuItem() as it opens.
    void validateItemsWhenShown(QMenu& menu);
    // After the record of the row changed: an open editor on that row (the first selected one)
    // shows it anew.
    void editorFollowsChangedRow(int row);
    // Add with a current meeting, delete with selected rows, up and down with one selected row
    // that can move that way; done after each change of the meeting or the selection. A button
    // going disabled with the keyboard hands it to the nearest enabled one of the footer.
    void updateButtons();
    // The table takes the keyboard focus, ending the edit in progress.
    void focusTable();
    // The view state entry of the selected rows (QList<qint64>); restoring selects the stored
    // rows when they differ from the selection.
    void setSelectionStateKey(const QString& key) { m_selectionStateKey = key; }

    void currentMeetingDidChange() override;
    bool deleteSelection(QAbstractItemView* sender) override;
    bool cancelOperation(QAbstractItemView* sender) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The table is at least as wide as its columns that keep their widths and the least widths
    // of those that stretch, so the workspace scrolls sideways rather than cut a column.
    void keepColumnsWhole();
    void measureRowInColumnOfWidth(int row, int columnWidth);
    void measureRowsInColumnOfWidth(int columnWidth);
    QList<int> rowsToSelectAfterReload(const QList<int>& remembered,
                                       const QList<std::shared_ptr<VLDataObject>>& records);
    void tableSelectionChanged();
    void editorFollowsSelection();
    // While rows are dragged the editor is closed and the document's dragged items are the
    // selected rows' records, in row order; the end of the drag empties them.
    void dragWillBegin();
    void showContextMenu(const QPoint& position);

    RWDeleteKeyEnabledTableView* m_table = nullptr;
    const QObject* m_tableViewport = nullptr;
    QWidget* m_tableContainer = nullptr;
    RWFooterView* m_footer = nullptr;
    QWidget* m_below = nullptr;
    FooterButtons m_buttons;
    QString m_selectionStateKey;
    int m_measuredColumn = 0;
    QTimer m_editorOpeningTimer;
    int m_pendingEditorRow = -1;
    std::optional<int> m_firstDeletedIndex = 0;
    std::optional<int> m_clickedRow;
    bool m_ignoreReload = false;
    bool m_keepsSelectedRecords = false;
    bool m_selectionMuted = false;
};
