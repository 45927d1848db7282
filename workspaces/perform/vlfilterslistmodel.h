#pragma once

#include "controls/vltabledataitem.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>

#include <optional>

// The rows of the filters list: the fixed lists, a separator and the user's filters, each
// filter row with its image and the number of entries it holds once counted (also in its
// accessible name), and why it cannot show what it defines, when it cannot (tooltip and
// accessible description).
class VLFiltersListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // CountRole: nothing while the row is counted.
    enum Role { ImageNameRole = Qt::UserRole + 1, CountRole, SeparatorRole, WarningRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<VLTableDataItem>& rows() const { return m_rows; }
    void setRows(const QList<VLTableDataItem>& rows);
    // Counts, one a row, none for a row being counted; a changed count redraws its row.
    void setCounts(const QList<std::optional<quint64>>& counts);
    // Warnings, one a row, empty for none; a changed warning redraws its row.
    void setWarnings(const QStringList& warnings);
    // Retitles the row.
    void setTitle(qsizetype row, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QString accessibleName(qsizetype row) const;

    QList<VLTableDataItem> m_rows;
    QList<bool> m_counted;
    QStringList m_warnings;
};

// Paints a filter row (image, title, a warning sign when it has a warning, count when not 0)
// or a separator line.
class VLFilterItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
