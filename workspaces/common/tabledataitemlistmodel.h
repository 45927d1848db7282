#pragma once

#include "controls/vltabledataitem.h"

#include <QAbstractListModel>
#include <QList>
#include <QStyledItemDelegate>

// The rows of a list of groups or participants as VLTableDataItems: titles, letter (group) rows
// in bold and separators, neither of which can be selected, rows as high as their rowHeight
// when it is set, and rows with a record that can be dragged.
class TableDataItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SeparatorRole = Qt::UserRole + 111, // bool
    };

    using QAbstractListModel::QAbstractListModel;

    const QList<VLTableDataItem>& rows() const { return m_rows; }
    void setRows(QList<VLTableDataItem> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<VLTableDataItem> m_rows;
};

// A row of a groups list: its title, or the separator's line.
class TableDataItemGroupsCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};
