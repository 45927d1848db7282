#pragma once

#include <QStyledItemDelegate>

// Draws a row of the activity list (image, title, progress, status, and on the right the
// row's cancel or restart button, with a warning sign before it for a failed task) and
// handles clicks on the button and the warning sign. A title or status cut at the row's edge
// shows whole as the tooltip of the pointer resting on it.
class VLActivityTableCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 62;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Within a row's rectangle.
    static QRect buttonRect(const QRect& row);
    static QRect warningRect(const QRect& row);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    // The warning sign of a failed row was clicked; rect in the view's viewport.
    void warningClicked(const QModelIndex& index, const QRect& rect);
};
