/*
 * Feeds list views with rows held as VLTableDataItems and draws the separators among them.
 * setRows() replaces the whole list; the view then asks data() and flags() row by row, and both
 * read the same item fields, so a row's look and behaviour agree. The delegate learns through
 * SeparatorRole whether to draw a line.
 */
#include "workspaces/common/tabledataitemlistmodel.h"

#include "controls/plaintext.h"
#include "controls/rwsimpletablerowview.h"

#include <QFont>
#include <QPainter>
#include <QSize>

void TableDataItemListModel::setRows(QList<VLTableDataItem> rows)
{
    // A reset makes attached views drop their selection and current row, so a caller that wants
    // one selects it again afterwards.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int TableDataItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TableDataItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VLTableDataItem& row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::ToolTipRole:
        return plaintext::asToolTip(row.title);
    case Qt::FontRole:
        if (row.isGroup) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    case Qt::SizeHintRole:
        // An unset height gives no hint, and the delegate then measures the row itself.
        return row.rowHeight > 0 ? QVariant(QSize(0, int(row.rowHeight))) : QVariant();
    case RWSimpleTableRowView::GroupRowRole:
        return row.isGroup;
    case SeparatorRole:
        return row.isSeparator;
    default:
        return {};
    }
}

Qt::ItemFlags TableDataItemListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return Qt::NoItemFlags;
    const VLTableDataItem& row = m_rows.at(index.row());
    if (row.isGroup || row.isSeparator)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The record is held weakly: once it is gone, the row can still be selected but no longer
    // dragged.
    if (!row.representedObject.expired())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

void TableDataItemGroupsCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    if (!index.data(TableDataItemListModel::SeparatorRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int y = option.rect.center().y();
    // The painter is shared with the other cells, so its pen is put back.
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawLine(option.rect.left() + 6, y, option.rect.right() - 6, y);
    painter->restore();
}
