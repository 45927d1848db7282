#pragma once

#include "controls/vltabledataitem.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The rows of the filters list: the fixed lists, a separator and the user's filters, each
// filter row with its image and the number of entries it holds.
class VLFiltersListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ImageNameRole = Qt::UserRole + 1, CountRole, SeparatorRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<VLTableDataItem>& rows() const { return m_rows; }
    void setRows(const QList<VLTableDataItem>& rows);
    // Counts, one a row; a changed count redraws its row.
    void setCounts(const QList<quint64>& counts);
    // Retitles the row.
    void setTitle(qsizetype row, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<VLTableDataItem> m_rows;
};

// Paints a filter row (image, title, count when not 0) or a separator line.
class VLFilterItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
