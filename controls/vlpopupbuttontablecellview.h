#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// A cell that chooses one of a list of titles: it shows the chosen title with a pop-up arrow and
// opens a pop-up button only while the cell is edited. The titles come from TitlesRole, the
// chosen index is the EditRole value; an image as DecorationRole shows beside the title.
class VLPopUpButtonTableCellView : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int TitlesRole = Qt::UserRole + 120; // QStringList

    using QStyledItemDelegate::QStyledItemDelegate;

    // Draws a pop-up button showing the title, with the image beside it, over the cell.
    static void paintButton(QPainter* painter, const QStyleOptionViewItem& option,
                            const QString& title, const QImage& image = {});

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
