#include "app/activity/vlactivitytablecelldelegate.h"

#include "app/activity/vlactivitylistmodel.h"
#include "app/tasks/vltask.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int margin = 8;
constexpr int imageSide = 32;
constexpr int iconSide = 16;

QString popoverText(const QString& key)
{
    return Strings::text(u"VLActivityListPopoverStrings"_s, key);
}

bool isFailed(const QModelIndex& index)
{
    return index.data(VLActivityListModel::StateRole).toInt() == VLTask::Error;
}

bool showsRestart(const QModelIndex& index)
{
    return index.data(VLActivityListModel::ButtonRole).toInt() ==
           VLActivityListModel::RestartButton;
}

QIcon buttonIcon(const QModelIndex& index)
{
    return QApplication::style()->standardIcon(showsRestart(index) ? QStyle::SP_BrowserReload
                                                                   : QStyle::SP_BrowserStop);
}

// Where title, progress and status end on the right: before the warning sign of a failed
// row, else before the button.
int textRight(const QRect& row, const QModelIndex& index)
{
    const QRect beside = isFailed(index) ? VLActivityTableCellDelegate::warningRect(row)
                                         : VLActivityTableCellDelegate::buttonRect(row);
    return beside.left() - margin;
}

} // namespace

QRect VLActivityTableCellDelegate::buttonRect(const QRect& row)
{
    return {row.right() - margin - iconSide + 1, row.center().y() - iconSide / 2, iconSide,
            iconSide};
}

QRect VLActivityTableCellDelegate::warningRect(const QRect& row)
{
    return buttonRect(row).translated(-(iconSide + margin), 0);
}

QSize VLActivityTableCellDelegate::sizeHint(const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    return {option.rect.width(), rowHeight};
}

void VLActivityTableCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    const QRect row = option.rect;
    painter->save();
    const QIcon image = index.data(Qt::DecorationRole).value<QIcon>();
    if (!image.isNull()) {
        image.paint(painter, QRect(row.left() + margin, row.center().y() - imageSide / 2, imageSide,
                                   imageSide));
    }

    const int left = row.left() + margin + imageSide + margin;
    const int width = textRight(row, index) - left;
    QFont titleFont = option.font;
    titleFont.setBold(true);
    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QFontMetrics titleMetrics(titleFont);
    const QRect titleRect(left, row.top() + 6, width, titleMetrics.height());
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data().toString(), Qt::ElideRight, width));

    QStyleOptionProgressBar bar;
    bar.rect = QRect(left, titleRect.bottom() + 4, width, 8);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = qRound(index.data(VLActivityListModel::ProgressRole).toDouble());
    bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    bar.palette = option.palette;
    QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);

    QFont statusFont = option.font;
    statusFont.setPointSizeF(statusFont.pointSizeF() * 0.85);
    painter->setFont(statusFont);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    const QFontMetrics statusMetrics(statusFont);
    const QString status = index.data(VLActivityListModel::StatusRole).toString();
    painter->drawText(QRect(left, bar.rect.bottom() + 4, width, statusMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      statusMetrics.elidedText(status, Qt::ElideRight, width));

    if (isFailed(index))
        painter->drawImage(warningRect(row), kx::imageNamed(u"WarningIcon"_s));
    buttonIcon(index).paint(painter, buttonRect(row));
    painter->restore();
}

bool VLActivityTableCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                              const QStyleOptionViewItem& option,
                                              const QModelIndex& index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint position = mouse->position().toPoint();
    if (buttonRect(option.rect).contains(position)) {
        if (auto* rows = qobject_cast<VLActivityListModel*>(model))
            rows->clickButton(index.row());
        return true;
    }
    if (isFailed(index) && warningRect(option.rect).contains(position)) {
        Q_EMIT warningClicked(index, warningRect(option.rect));
        return true;
    }
    return false;
}

bool VLActivityTableCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                            const QStyleOptionViewItem& option,
                                            const QModelIndex& index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip;
    if (buttonRect(option.rect).contains(event->pos()))
        tip = popoverText(showsRestart(index) ? u"RestartTask"_s : u"CancelTask"_s);
    else if (isFailed(index) && warningRect(option.rect).contains(event->pos()))
        tip = popoverText(u"ClickToShowLog"_s);
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
