/*
 * Holds the filters list's rows, serves them to the view through roles, and paints them from those
 * same roles. Three lists run side by side under one row number: the rows, whether each is
 * counted, and its warning. setRows replaces them together; the other setters then change single
 * rows and announce just the roles affected. The delegate reads everything through the index, so a
 * value reaches the screen only by way of data().
 */
#include "workspaces/perform/vlfilterslistmodel.h"

#include "controls/plaintext.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QApplication>
#include <QPainter>

using namespace Qt::Literals::StringLiterals;

// Earlier counted flags and warnings are dropped, so setCounts and setWarnings have to follow for
// the new rows. All three lists change inside the reset, so a view can't read them while their
// lengths differ.
void VLFiltersListModel::setRows(const QList<VLTableDataItem>& rows)
{
    beginResetModel();
    m_rows = rows;
    m_counted = QList<bool>(rows.size(), false);
    m_warnings = QStringList(rows.size());
    endResetModel();
}

void VLFiltersListModel::setCounts(const QList<std::optional<quint64>>& counts)
{
    // A shorter list leaves the remaining rows as they were; surplus counts are ignored.
    for (qsizetype row = 0; row < m_rows.size() && row < counts.size(); ++row) {
        const quint64 count = counts[row].value_or(0);
        // The number alone can't tell "being counted" from "counted, 0 entries", as both store 0.
        // When a row goes from no count to 0, only the flag changes, yet its accessible name has
        // to be announced again.
        if (m_rows[row].itemCount == count && m_counted[row] == counts[row].has_value())
            continue;
        m_rows[row].itemCount = count;
        m_counted[row] = counts[row].has_value();
        emit dataChanged(index(int(row)), index(int(row)), {CountRole, Qt::AccessibleTextRole});
    }
}

void VLFiltersListModel::setWarnings(const QStringList& warnings)
{
    for (qsizetype row = 0; row < m_warnings.size() && row < warnings.size(); ++row) {
        if (m_warnings[row] == warnings[row])
            continue;
        m_warnings[row] = warnings[row];
        emit dataChanged(index(int(row)), index(int(row)),
                         {WarningRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
    }
}

void VLFiltersListModel::setTitle(qsizetype row, const QString& title)
{
    // The row is used as an index directly, so it has to be in range.
    if (m_rows[row].title == title)
        return;
    m_rows[row].title = title;
    emit dataChanged(index(int(row)), index(int(row)), {Qt::DisplayRole, Qt::AccessibleTextRole});
}

int VLFiltersListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VLFiltersListModel::data(const QModelIndex& index, int role) const
{
    // This one check covers the counted flags and warnings too, since setRows gives them the same
    // length as the rows.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const VLTableDataItem& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case Qt::AccessibleTextRole:
        return accessibleName(index.row());
    case ImageNameRole:
        return row.imageName;
    case CountRole:
        // The invalid QVariant reads as 0 in the delegate, so a row being counted shows no badge,
        // just like an empty one.
        return m_counted[index.row()] ? QVariant(row.itemCount) : QVariant();
    case SeparatorRole:
        return row.isSeparator;
    case WarningRole:
    case Qt::AccessibleDescriptionRole:
        return m_warnings[index.row()];
    case Qt::ToolTipRole:
        return plaintext::asToolTip(m_warnings[index.row()]);
    case Qt::SizeHintRole:
        // Only the height counts here; the delegate's sizeHint takes the width from the option.
        return QSize(0, int(row.rowHeight));
    default:
        return {};
    }
}

QString VLFiltersListModel::accessibleName(qsizetype row) const
{
    const VLTableDataItem& item = m_rows[row];
    if (item.isSeparator)
        return item.title;
    const auto text = [](const QString& key) {
        return Strings::text(u"VLPerformViewStrings"_s, key);
    };
    // Tested before the number, because an uncounted row holds 0 and would otherwise be announced
    // as having no entries.
    if (!m_counted[row])
        return text(u"FilterRowCountingFormat"_s).arg(item.title);
    if (item.itemCount < 2) {
        return text(item.itemCount == 0 ? u"FilterRowNoEntriesFormat"_s
                                        : u"FilterRowOneEntryFormat"_s)
            .arg(item.title);
    }
    // In one pass, so that a title holding "%2" stays as it is.
    return text(u"FilterRowEntriesFormat"_s).arg(item.title, QString::number(item.itemCount));
}

Qt::ItemFlags VLFiltersListModel::flags(const QModelIndex& index) const
{
    // Without flags a separator can be neither selected nor activated.
    if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()].isSeparator)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void VLFilterItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    const QRect rect = option.rect;
    // The view's painter goes on to other rows, so pen, brush, font and render hint must not leak.
    // The separator branch returns early and needs its own restore.
    painter->save();
    if (index.data(VLFiltersListModel::SeparatorRole).toBool()) {
        painter->setPen(option.palette.color(QPalette::Mid));
        const int y = rect.center().y();
        painter->drawLine(rect.left() + 10, y, rect.right() - 10, y);
        painter->restore();
        return;
    }
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected)
        painter->fillRect(rect, option.palette.highlight());
    const QColor textColor =
        option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    constexpr int margin = 8;
    constexpr int imageSide = 16;
    const QImage image = kx::imageNamed(index.data(VLFiltersListModel::ImageNameRole).toString());
    // The 1 makes up for center() rounding down: in a row 24 high with top 0 the centre is 11, so
    // the image starts at 4 and leaves 4 pixels above and below.
    const QRect imageRect(rect.left() + margin, rect.center().y() - imageSide / 2 + 1, imageSide,
                          imageSide);
    if (!image.isNull())
        painter->drawImage(imageRect, image);

    // The right edge still free for the title; each sign drawn moves it left. With rect.right() at
    // 199 it starts at 191, and a warning sign at 175 moves it to 171.
    int textRight = rect.right() - margin;
    if (!index.data(VLFiltersListModel::WarningRole).toString().isEmpty()) {
        const QRect warningRect(textRight - imageSide, imageRect.top(), imageSide, imageSide);
        painter->drawImage(warningRect, kx::imageNamed(u"WarningIcon"_s));
        textRight = warningRect.left() - 4;
    }
    const quint64 count = index.data(VLFiltersListModel::CountRole).toULongLong();
    if (count > 0) {
        const QString number = QString::number(count);
        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 0.85);
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(number) + 10;
        const QRect badge(textRight - width, rect.center().y() - metrics.height() / 2, width,
                          metrics.height());
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QColor fill = textColor;
        fill.setAlphaF(0.15);
        painter->setBrush(fill);
        // A radius of half the height makes both ends of the badge half circles.
        painter->drawRoundedRect(badge, badge.height() / 2.0, badge.height() / 2.0);
        painter->setFont(font);
        painter->setPen(textColor);
        painter->drawText(badge, Qt::AlignCenter, number);
        textRight = badge.left() - 4;
    }
    painter->setFont(option.font);
    painter->setPen(textColor);
    const QRect textRect(imageRect.right() + 6, rect.top(), textRight - imageRect.right() - 6,
                         rect.height());
    // Elided to the width left over, so a long title gives way to the warning and badge instead of
    // running under them.
    const QString title = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight,
                                                        textRect.width());
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, title);
    painter->restore();
}

QSize VLFilterItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    return QSize(option.rect.width(), index.data(Qt::SizeHintRole).toSize().height());
}
