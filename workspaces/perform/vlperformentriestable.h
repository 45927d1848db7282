#pragma once

#include "controls/vlentriestable.h"

#include <functional>
#include <memory>

class QDrag;
class QMimeData;

// The Perform entries table: each row takes the height its entries list model measured, so
// sizing thousands of rows asks no delegate. Its selected entries are dragged out and records
// and files are dropped onto its entry rows, as its drag delegate decides.
class VLPerformEntriesTable : public VLEntriesTable
{
    Q_OBJECT

public:
    // What the table asks of its owner for drags out of it and drops onto it.
    class DragDelegate
    {
    public:
        virtual ~DragDelegate() = default;
        // The data of a drag of the rows (ascending); the owner holds what is dragged until
        // dragEnded(). Null when none of the rows can be dragged.
        virtual std::unique_ptr<QMimeData> dragWillBegin(const QList<int>& rows) = 0;
        virtual void dragEnded() = 0;
        // Whether the data would be taken on the row, and taking it.
        virtual bool validateDrop(int row, const QMimeData& data) = 0;
        virtual bool acceptDrop(int row, const QMimeData& data) = 0;
    };
    // Runs a drag until it ends; the standard runner is QDrag::exec. Tests answer at once.
    using DragRunner = std::function<void(QDrag& drag)>;

    using VLEntriesTable::VLEntriesTable;

    void setDragDelegate(DragDelegate* delegate) { m_dragDelegate = delegate; }
    void setDragRunner(DragRunner runner);

    // True when the drag's source is a widget of another window than the widget's; a drag
    // from another program has no source here.
    static bool comesFromAnotherWindow(const QObject* source, const QWidget& target);
    // Drags the data out of the source through the runner, or execDrag() without one.
    static void runDrag(QWidget& source, std::unique_ptr<QMimeData> data,
                        const DragRunner& runner);
    // The row a drag over the table would drop onto, outlined while the drag lasts; -1 when
    // none.
    int dropHighlightRow() const { return m_dropHighlightRow; }

protected:
    int sizeHintForRow(int row) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The row a drop at the point lands on; -1 between rows or below the last.
    int dropRowAt(const QPoint& point) const;
    // The row the drop event would be taken on; -1 when it is refused.
    int acceptingRow(const QDropEvent& event) const;
    void setDropHighlightRow(int row);

    DragDelegate* m_dragDelegate = nullptr;
    DragRunner m_dragRunner;
    int m_dropHighlightRow = -1;
};
