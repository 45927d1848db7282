#pragma once

#include <QStyledItemDelegate>

// The common cell of the workspaces' lists: an optional index at the left, the title
// (DisplayRole) with an optional second text below it and an optional number at the right,
// 17 points from the edge. A title cut with an ellipsis shows whole as the cell's tooltip. The
// texts take the model's foreground colours, and the selected text colour while their row is
// selected in an active list; deselecting brings the model's colours back.
class VLTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        Text2Role = Qt::UserRole + 100, // QString, the second text
        Text2ColorRole,                 // QColor of the second text
        NumberRole,                     // QString shown at the right
        IndexRole,                      // QString shown at the left
        IndexColorRole,                 // QColor of the index
        ImageNameRole,                  // QString, for the alternating cell
        NotesRole,                      // QString below the other texts (agenda and presence rows)
    };

    static constexpr int numberFieldRightMargin = 17;

    explicit VLTableCellView(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // A selected row of a list that has the focus (the emphasised style).
    static bool isEmphasized(const QStyleOptionViewItem& option);

    // One part of the picture a drag of the row shows, placed relative to the cell.
    struct DraggingImageComponent
    {
        QRect rect;
        QImage image;
    };
    // The image and then the title, as far as the row has them.
    virtual QList<DraggingImageComponent>
    draggingImageComponents(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The components drawn at their places in an image of the cell's size.
    QImage draggingImage(const QStyleOptionViewItem& option, const QModelIndex& index) const;

protected:
    enum class Wrapping { None, Words };
    VLTableCellView(Wrapping wrapping, QObject* parent);

    // The image at the left of the title; the model's decoration unless a subclass chooses.
    virtual QImage imageForRow(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    struct Layout;
    Layout layout(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    Wrapping m_wrapping = Wrapping::None;
};

// A cell whose image has a variant for selected rows: the image named by ImageNameRole, and
// the one named with "Selected" appended while the row is emphasised.
class VLAlternatingTableCellView : public VLTableCellView
{
    Q_OBJECT

public:
    using VLTableCellView::VLTableCellView;

protected:
    QImage imageForRow(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The cell of the meeting details: its texts wrap within the column, and the row grows with them.
// An agenda row gives its title as DisplayRole, its times as Text2Role, its duration as
// NumberRole and its notes as NotesRole.
class VLMeetingDetailsTableCellView : public VLTableCellView
{
    Q_OBJECT

public:
    explicit VLMeetingDetailsTableCellView(QObject* parent = nullptr);
};

// The meeting details' participant cell: a drag of its row shows only the first component.
class VLMeetingPresenceTableCellView : public VLMeetingDetailsTableCellView
{
    Q_OBJECT

public:
    using VLMeetingDetailsTableCellView::VLMeetingDetailsTableCellView;

    QList<DraggingImageComponent> draggingImageComponents(const QStyleOptionViewItem& option,
                                                          const QModelIndex& index) const override;
};

// The title of a group row on the control background.
class VLSimpleTableGroupCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
