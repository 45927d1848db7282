#pragma once

#include "app/web/kxnewsfeeditem.h"
#include "document/documentdateformatter.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The rows of the news window's item list: a snapshot of the feed's items, taken again by
// setItems().
class KXNewsItemsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The item's date as the list shows it (the title is the display role).
    static constexpr int dateTextRole = Qt::UserRole + 1;

    explicit KXNewsItemsModel(QObject* parent = nullptr);

    void setItems(const QList<KXNewsFeedItem>& items);
    const KXNewsFeedItem& item(int row) const { return m_items.at(row); }
    // The date as the list and the item's page show it; empty without a date.
    QString dateText(const KXNewsFeedItem& item) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<KXNewsFeedItem> m_items;
    DocumentDateFormatter m_longDateFormatter;
};

// Draws a row of the item list: the date in small grey type above the title.
class KXNewsItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static QFont dateFont(const QFont& font);
};
