#pragma once

#include "controls/rwdeletekeyenabledoutlineview.h"
#include "workspaces/perform/vlperformentriestable.h"

#include <QItemSelectionModel>
#include <QStyledItemDelegate>

#include <memory>

class QMimeData;
class VLMeetingDetailsTableCellView;
class VLMeetingPresenceTableCellView;
class VLSimpleTableGroupCell;
class VLTableCellView;

// The Perform meetings outline. Tab reaches it, but a click leaves the keyboard where it is
// (in the entries list, mostly); it expands nothing by itself: a click on a meeting's disclosure
// control asks its owner (disclosureClicked). Its detail rows are dragged out and entries dropped
// onto its rows as its drag delegate decides; a drop near a row's edge falls between rows and is
// refused.
class VLMeetingsOutlineView : public RWDeleteKeyEnabledOutlineView
{
    Q_OBJECT

public:
    class DragDelegate
    {
    public:
        virtual ~DragDelegate() = default;
        // The data of a drag of these rows, in outline order; null refuses the drag. The
        // owner holds what is dragged until dragEnded().
        virtual std::unique_ptr<QMimeData> dragWillBegin(const QModelIndexList& rows) = 0;
        virtual void dragEnded() = 0;
        virtual bool validateDrop(const QModelIndex& row, const QMimeData& data) = 0;
        virtual bool acceptDrop(const QModelIndex& row, const QMimeData& data) = 0;
    };
    using DragRunner = VLPerformEntriesTable::DragRunner;

    explicit VLMeetingsOutlineView(QWidget* parent = nullptr);

    void setDragDelegate(DragDelegate* delegate) { m_dragDelegate = delegate; }
    void setDragRunner(DragRunner runner);
    // The row a drop at the point lands on; invalid between rows and below the last.
    QModelIndex dropIndexAt(const QPoint& point) const;
    // The selected rows in outline order.
    QModelIndexList selectedRowsInOrder() const;

signals:
    void disclosureClicked(const QModelIndex& index);
    // The viewport's width changed: detail rows measure again.
    void columnWidthChanged(int width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void drawBranches(QPainter* painter, const QRect& rect,
                      const QModelIndex& index) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QModelIndex acceptingIndex(const QDropEvent& event) const;

    DragDelegate* m_dragDelegate = nullptr;
    DragRunner m_dragRunner;
};

// Paints each row of the outline with its cell: a meeting, a caption or a detail record;
// each row is as high as the model tells.
class VLMeetingsOutlineDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit VLMeetingsOutlineDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    QStyledItemDelegate& cellFor(const QModelIndex& index) const;

    VLTableCellView* m_meetingCell;
    VLSimpleTableGroupCell* m_captionCell;
    VLMeetingDetailsTableCellView* m_detailCell;
    VLMeetingPresenceTableCellView* m_presenceCell;
};

// Keeps the outline's selection to what may be chosen together: several meetings, one
// meeting with details of it, or details together; captions never. A proposal of one caption
// leaves the selection as it is.
class VLMeetingsSelectionModel : public QItemSelectionModel
{
    Q_OBJECT

public:
    using QItemSelectionModel::QItemSelectionModel;
    using QItemSelectionModel::select;

    void select(const QItemSelection& selection, SelectionFlags command) override;

    // The row's kind (a meeting or a detail row's data type).
    static qint32 kindOf(const QModelIndex& index);
    // Orders rows as the outline shows them: a meeting, then its details, then the next.
    static bool isBefore(const QModelIndex& left, const QModelIndex& right);
};
