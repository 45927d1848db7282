#pragma once

#include <QStyledItemDelegate>

// A cell whose text is struck through by a diagonal from its bottom-left to its top-right
// corner, in the text colour.
class KXStrikeThroughTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// A cell that draws its text on a grey capsule; 2 points wider than a plain cell.
class VLBadgeTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QColor badgeColor() { return QColor(100, 100, 100); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A cell whose tooltip for a cut-off text shows the whole text, wrapped.
class RWExpansionTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The tooltip text: the whole text as rich text that wraps.
    static QString expansionText(const QString& text);

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
