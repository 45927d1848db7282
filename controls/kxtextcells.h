#pragma once

#include <QPointer>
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

// A cell whose cut-off text, when the mouse rests on it, expands over the cell into a window as
// wide as the cell that shows the whole text wrapped. The window takes no input and closes when
// the mouse leaves the cell, a button or key is pressed, or the list scrolls.
class RWExpansionTextFieldCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int textMargin = 2;

    // The frame of the expansion for a cell frame: at the cell's place and of its width, as high
    // as the text wrapped at words (or anywhere within a longer word) needs; empty when the
    // text fits on one line.
    static QRect expansionFrameWithFrame(const QRect& frame, const QString& text,
                                         const QFont& font);

    // The expansion window while it shows, else null.
    QWidget* expansionWindow() const { return m_expansion; }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showExpansion(QAbstractItemView* view, const QRect& cellFrame, const QRect& frame,
                       const QString& text, const QFont& font);
    void closeExpansion();

    QPointer<QWidget> m_expansion;
    QPointer<QWidget> m_watchedViewport;
    QRect m_cellFrame;
};
