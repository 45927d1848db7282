/*
 * Shows a cell's text whole as a tooltip where the cell cuts it. The delegate works out the width
 * left for the text, and showWhenCut() shows the tooltip if isCut() finds the text too long;
 * otherwise the base delegate handles the event.
 */
#include "controls/wholetexttooltip.h"

#include "controls/plaintext.h"
#include "kit/textmeasuring.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

namespace wholetexttooltip {

bool isCut(const QString& text, const QFont& font, int width)
{
    return kx::elidedAtTheEnd(text, QFontMetrics(font), width) != text;
}

bool showWhenCut(QHelpEvent* event, QAbstractItemView* view, const QRect& cell, const QString& text,
                 const QFont& font, int width)
{
    if (event->type() != QEvent::ToolTip || !view || !isCut(text, font, width))
        return false;
    // The tooltip hides once the pointer leaves the cell, whose rectangle is in viewport
    // coordinates.
    QToolTip::showText(event->globalPos(), plaintext::asToolTip(text), view->viewport(), cell);
    return true;
}

} // namespace wholetexttooltip

bool WholeTextToolTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    if (view) {
        QStyleOptionViewItem cell = option;
        // Fills the copy with the index's text and font, which the measuring below needs.
        initStyleOption(&cell, index);
        const QWidget* widget = cell.widget ? cell.widget : view;
        const QStyle* style = widget->style();
        // The style draws the text inside these margins, and cuts it to what is left.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // With a metric of 2 the margin is 3, so a text rectangle 100 wide leaves 94.
        const int width =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).width() - 2 * margin;
        if (wholetexttooltip::showWhenCut(event, view, cell.rect, cell.text, cell.font, width))
            return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}
