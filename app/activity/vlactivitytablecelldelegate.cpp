#include "app/activity/vlactivitytablecelldelegate.h"

#include "app/activity/vlactivitylistmodel.h"
#include "app/activity/vlactivitylistview.h"
#include "app/tasks/vltask.h"
#include "controls/plaintext.h"
#include "kit/kximage.h"
#include "kit/strings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int margin = 8;
constexpr int imageSide = 32;
constexpr int iconSide = 16;

QString popoverText(const QString& key)
{
    return Strings::text(u"VLActivityListPopoverStrings"_s, key);
}

// The row as the list shows it. A list lays its rows out as wide as their size hint says,
// which is as wide as the list was then (before it first showed, its default width), and cuts
// them to its viewport as it paints them: the row's buttons lie at that edge.
QRect shownRow(const QStyleOptionViewItem& option)
{
    QRect row = option.rect;
    if (const auto* list = qobject_cast<const QAbstractItemView*>(option.widget))
        row.setWidth(std::min(row.width(), list->viewport()->width()));
    return row;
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

// Where a row's title, progress bar and status lie, and the fonts of the two texts. A failed
// row has no progress bar: its reason takes two lines where the bar and status are.
struct RowTexts
{
    QFont titleFont;
    QFont statusFont;
    QRect title;
    QRect bar;
    QRect status;
};

RowTexts rowTexts(const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const QRect row = shownRow(option);
    const int left = row.left() + margin + imageSide + margin;
    const int width = textRight(row, index) - left;
    RowTexts texts;
    texts.titleFont = option.font;
    texts.titleFont.setBold(true);
    texts.title = QRect(left, row.top() + 6, width, QFontMetrics(texts.titleFont).height());
    texts.bar = QRect(left, texts.title.bottom() + 4, width, 8);
    texts.statusFont = option.font;
    texts.statusFont.setPointSizeF(texts.statusFont.pointSizeF() * 0.85);
    const int statusHeight = QFontMetrics(texts.statusFont).height();
    texts.status = QRect(left, texts.bar.bottom() + 4, width, statusHeight);
    if (isFailed(index))
        texts.status = QRect(left, texts.bar.top(), width, 2 * statusHeight);
    return texts;
}

// The text as it shows in the width: cut, it ends in an ellipsis.
QString shownText(const QString& text, const QFont& font, int width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, width);
}

// The lines of a status as they show in its rectangle: one, or two for a failed row, the last
// ending in an ellipsis where it cuts the text.
struct StatusLines
{
    QStringList shown;
    bool cut = false;
};

StatusLines statusLines(const QString& status, const QFont& font, const QRect& rect)
{
    QString rest = status;
    QStringList shown;
    if (rect.height() >= 2 * QFontMetrics(font).height()) {
        QTextLayout layout(status, font);
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (first.isValid()) {
            first.setLineWidth(rect.width());
            const qsizetype end = first.textStart() + first.textLength();
            shown << status.left(end).trimmed();
            rest = status.mid(end).trimmed();
        }
        layout.endLayout();
    }
    if (!rest.isEmpty() || shown.isEmpty())
        shown << shownText(rest, font, rect.width());
    return {shown, shown.last() != rest && !rest.isEmpty()};
}

// The whole text of the title or status line under the pointer when the line cuts it, as
// written; else nothing.
QString cutTextAt(const QPoint& position, const QStyleOptionViewItem& option,
                  const QModelIndex& index)
{
    const RowTexts texts = rowTexts(option, index);
    const bool onTitle = texts.title.contains(position);
    if (!onTitle && !texts.status.contains(position))
        return {};
    if (!onTitle) {
        const QString status = index.data(VLActivityListModel::StatusRole).toString();
        return statusLines(status, texts.statusFont, texts.status).cut ? status : QString();
    }
    const QString title = index.data().toString();
    return shownText(title, texts.titleFont, texts.title.width()) == title ? QString() : title;
}

// The frame around the row, or around its button, that has the keyboard.
void drawFocus(QPainter* painter, const QStyleOptionViewItem& option, const QRect& row)
{
    const auto* view = qobject_cast<const VLActivityListView*>(option.widget);
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.rect = view && view->isButtonFocused()
                     ? VLActivityTableCellDelegate::buttonRect(row).adjusted(-3, -3, 3, 3)
                     : row.adjusted(1, 1, -1, -1);
    focus.backgroundColor = option.palette.color(QPalette::Base);
    // Styles draw the frame only where the keyboard moved, and it always did to come here.
    focus.state |= QStyle::State_KeyboardFocusChange;
    QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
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
    const QRect row = shownRow(option);
    painter->save();
    const QIcon image = index.data(Qt::DecorationRole).value<QIcon>();
    if (!image.isNull()) {
        image.paint(painter, QRect(row.left() + margin, row.center().y() - imageSide / 2, imageSide,
                                   imageSide));
    }

    const RowTexts texts = rowTexts(option, index);
    painter->setFont(texts.titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(texts.title, Qt::AlignLeft | Qt::AlignVCenter,
                      shownText(index.data().toString(), texts.titleFont, texts.title.width()));

    const bool failed = isFailed(index);
    // A failed task's bar would stand as far as it came, often full, as if it were done.
    if (!failed) {
        QStyleOptionProgressBar bar;
        bar.rect = texts.bar;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = qRound(index.data(VLActivityListModel::ProgressRole).toDouble());
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.palette = option.palette;
        QApplication::style()->drawControl(QStyle::CE_ProgressBar, &bar, painter);
    }

    painter->setFont(texts.statusFont);
    painter->setPen(option.palette.color(failed ? QPalette::Text : QPalette::PlaceholderText));
    const QString status = index.data(VLActivityListModel::StatusRole).toString();
    painter->drawText(texts.status, Qt::AlignLeft | Qt::AlignVCenter,
                      statusLines(status, texts.statusFont, texts.status).shown.join(u'\n'));

    if (failed)
        painter->drawImage(warningRect(row), kx::imageNamed(u"WarningIcon"_s));
    buttonIcon(index).paint(painter, buttonRect(row));
    if (option.state & QStyle::State_HasFocus)
        drawFocus(painter, option, row);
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
    const QRect row = shownRow(option);
    if (buttonRect(row).contains(position)) {
        if (auto* rows = qobject_cast<VLActivityListModel*>(model))
            rows->clickButton(index.row());
        return true;
    }
    if (isFailed(index) && warningRect(row).contains(position)) {
        Q_EMIT warningClicked(index, warningRect(row));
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
    const QRect row = shownRow(option);
    if (buttonRect(row).contains(event->pos()))
        tip = popoverText(showsRestart(index) ? u"RestartTask"_s : u"CancelTask"_s);
    else if (isFailed(index) && warningRect(row).contains(event->pos()))
        tip = popoverText(u"ClickToShowLog"_s);
    else
        tip = plaintext::asToolTip(cutTextAt(event->pos(), option, index));
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}
