#pragma once

#include <QStyledItemDelegate>

class QFont;
class QHelpEvent;
class QRect;
class QString;

// Where a list cuts a name with an ellipsis, resting the pointer on it shows the whole name as
// a tooltip, as written; a name that fits shows no such tooltip.
namespace wholetexttooltip {

// Whether the text, on one line in the font, ends in an ellipsis at the width.
bool isCut(const QString& text, const QFont& font, int width);
// For a tooltip event over the cell: shows the text whole when it is cut at the width and
// answers true; answers false, showing nothing, when it fits.
bool showWhenCut(QHelpEvent* event, QAbstractItemView* view, const QRect& cell, const QString& text,
                 const QFont& font, int width);

} // namespace wholetexttooltip

// A plain cell, drawn as the style draws one, whose text shows whole as a tooltip where the cell
// cuts it; elsewhere the model's tooltip, if any.
class WholeTextToolTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};
