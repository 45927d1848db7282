/*
 * Supplies and draws the rows of the news list. The model keeps a copy of the items and answers
 * the title and the formatted date under separate roles; the delegate fetches both through the
 * index and paints them on two lines. paint() and sizeHint() share the margin, the line gap and
 * dateFont(), so a change to the layout must be made in both.
 */
#include "app/webui/kxnewsitemlist.h"

#include "controls/plaintext.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int margin = 6;
constexpr int lineGap = 2;

} // namespace

KXNewsItemsModel::KXNewsItemsModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_longDateFormatter(DocumentDateFormatter::Style::Medium, DocumentDateFormatter::Style::Short,
                          QTimeZone::utc())
{}

void KXNewsItemsModel::setItems(const QList<KXNewsFeedItem>& items)
{
    // The reset makes attached views drop their current row and selection, so the caller has to
    // select a row again afterwards.
    beginResetModel();
    m_items = items;
    endResetModel();
}

QString KXNewsItemsModel::dateText(const KXNewsFeedItem& item) const
{
    return m_longDateFormatter.stringFromDate(kx::dateFromKXDateTime(item.date()));
}

int KXNewsItemsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant KXNewsItemsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const KXNewsFeedItem& item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.title();
    case Qt::ToolTipRole:
        // Qt shows a tool tip that looks like markup as rich text, so the title is not handed over
        // raw.
        return plaintext::asToolTip(item.title());
    case dateTextRole:
        return dateText(item);
    default:
        return {};
    }
}

QFont KXNewsItemDelegate::dateFont(const QFont& font)
{
    QFont smaller = font;
    // A 10 point font gives 8.5 points. The font must be sized in points, since pointSizeF() is -1
    // for one sized in pixels.
    smaller.setPointSizeF(font.pointSizeF() * 0.85);
    return smaller;
}

void KXNewsItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With its text removed, the style draws just the row's background and selection; otherwise it
    // would also print the title, underneath the two lines drawn below.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect area = option.rect.adjusted(margin, margin, -margin, -margin);
    const QFont small = dateFont(option.font);
    const int dateHeight = QFontMetrics(small).height();
    painter->save();
    painter->setFont(small);
    painter->setPen(
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
    painter->drawText(QRect(area.left(), area.top(), area.width(), dateHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(KXNewsItemsModel::dateTextRole).toString());
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect titleRect(area.left(), area.top() + dateHeight + lineGap, area.width(),
                          area.height() - dateHeight - lineGap);
    // drawText() would not shorten a long title by itself, so it is cut to the width with an
    // ellipsis first.
    const QString title =
        QFontMetrics(option.font)
            .elidedText(index.data().toString(), Qt::ElideRight, titleRect.width());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignTop, title);
    painter->restore();
}

QSize KXNewsItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a date line of 12 pixels and a title line of 16 this is 12 + 2 + 16 + 12 = 42; paint()
    // takes off the margins, the date and the gap and has 16 left for the title. The height
    // ignores the index, as a list with uniform item sizes requires.
    const int height = QFontMetrics(dateFont(option.font)).height() + lineGap +
                       QFontMetrics(option.font).height() + 2 * margin;
    return {200, height};
}
