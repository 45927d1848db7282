/*
 * Draws list cells and answers the view's questions about them: row height, cut-title tooltip and
 * the picture shown while dragging. Painting, tooltip, wrapped height and drag picture all take
 * their rectangles from layout(), so what is measured is also what is drawn. These paths first
 * copy the option and run initStyleOption on the copy, because layout() measures with the option's
 * font and the index can bring its own. Subclasses vary the result through the wrapping mode,
 * imageForRow and draggingImageComponents. The group cell stands apart and paints its text
 * directly.
 */
#include "controls/vltablecellview.h"

#include "controls/kitcolors.h"
#include "controls/wholetexttooltip.h"
#include "kit/kximage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QTableView>
#include <QTreeView>

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves as the left inset, as the gap beside the index, image and number, and as the space under
// the last text of a wrapping row.
constexpr int padding = 3;

// Measuring and drawing share these flags; if they differed, lines could break in other places
// than the height was worked out for.
int textFlags(bool wraps)
{
    return Qt::AlignLeft | Qt::AlignTop | (wraps ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Emphasis wins over the model's colour. The model's colour is used only if the variant converts
// to QColor, so a row that gives none falls back to the palette's text colour.
QColor textColor(const QStyleOptionViewItem& option, const QVariant& modelColor)
{
    if (VLTableCellView::isEmphasized(option))
        return option.palette.color(QPalette::Active, QPalette::HighlightedText);
    return modelColor.canConvert<QColor>() ? modelColor.value<QColor>()
                                           : option.palette.color(QPalette::Text);
}

// The width a wrapping cell has in its list, from the column rather than from visualRect: an
// outline's visualRect asks the delegate for the row height and would come back here.
int columnWidthFor(const QWidget* widget, const QModelIndex& index)
{
    if (const auto* table = qobject_cast<const QTableView*>(widget))
        return table->columnWidth(index.column());
    // Zero means that the width is unknown, and sizeHint() then keeps the width of the option it
    // was given.
    const auto* outline = qobject_cast<const QTreeView*>(widget);
    if (!outline)
        return 0;
    int width = outline->columnWidth(index.column());
    // Only the first column is indented. With an indentation of 20 and a decorated root, a child
    // of a top-level row has depth 2, so a column of 200 leaves 160 for its cell.
    if (index.column() == 0) {
        int depth = outline->rootIsDecorated() ? 1 : 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        width -= depth * outline->indentation();
    }
    return width;
}

} // namespace

// The places of a cell's parts, in the same coordinates as the option's rectangle. A part the row
// lacks keeps a null rectangle, which the callers test instead of asking the model again.
struct VLTableCellView::Layout
{
    QRect image, index, title, text2, notes, number;
};

VLTableCellView::VLTableCellView(QObject* parent)
    : VLTableCellView(Wrapping::None, parent)
{}

VLTableCellView::VLTableCellView(Wrapping wrapping, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_wrapping(wrapping)
{}

// An option without a widget counts as active. The test looks at the window, not at which widget
// in it holds the keyboard focus.
bool VLTableCellView::isEmphasized(const QStyleOptionViewItem& option)
{
    const bool active = !option.widget || option.widget->isActiveWindow();
    return (option.state & QStyle::State_Selected) && active;
}

// A null image makes layout() reserve no room, so the title moves left. An icon is rendered at 16,
// the largest side layout() gives an image.
QImage VLTableCellView::imageForRow(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.canConvert<QImage>())
        return decoration.value<QImage>();
    if (decoration.canConvert<QIcon>())
        return decoration.value<QIcon>().pixmap(16).toImage();
    return {};
}

// The index and image take their space from the left of the free area and the number from its
// right; the texts then share what remains. This order matters, since the height of a wrapped text
// depends on the final free width.
VLTableCellView::Layout VLTableCellView::layout(const QStyleOptionViewItem& option,
                                                const QModelIndex& index) const
{
    Layout result;
    const QFontMetrics metrics(option.font);
    QRect free = option.rect.adjusted(padding, 0, 0, 0);
    const QString indexText = index.data(IndexRole).toString();
    if (!indexText.isEmpty()) {
        result.index = QRect(free.left(), free.top(),
                             metrics.horizontalAdvance(indexText) + padding, metrics.height());
        // QRect's right() is the last column inside the rectangle, so the next part starts one
        // past it.
        free.setLeft(result.index.right() + 1);
    }
    if (!imageForRow(option, index).isNull()) {
        // The image is a square centred in the row, shrunk when the row is lower than 16.
        const int side = qMin(16, option.rect.height());
        result.image =
            QRect(free.left(), free.top() + (option.rect.height() - side) / 2, side, side);
        free.setLeft(result.image.right() + 1 + padding);
    }
    const QString number = index.data(NumberRole).toString();
    if (!number.isEmpty()) {
        const int width = metrics.horizontalAdvance(number) + padding;
        // In a cell spanning 0 to 199 with a number 20 wide, the field is 23 wide and runs from
        // 160 to 182, leaving 17 columns free at its right. The texts then end at 157.
        result.number = QRect(option.rect.right() - numberFieldRightMargin - width + 1, free.top(),
                              width, metrics.height());
        free.setRight(result.number.left() - padding);
    }
    const bool wraps = m_wrapping == Wrapping::Words;
    // The height of 100000 leaves wrapped text room to grow, and the minimum width of 1 keeps the
    // measuring rectangle valid when the other parts use up a narrow column.
    const auto textHeight = [&](const QString& text) {
        return metrics
            .boundingRect(QRect(0, 0, qMax(1, free.width()), 100000), textFlags(wraps), text)
            .height();
    };
    result.title = QRect(free.left(), free.top(), free.width(),
                         textHeight(index.data(Qt::DisplayRole).toString()));
    const QString text2 = index.data(Text2Role).toString();
    if (!text2.isEmpty())
        result.text2 =
            QRect(free.left(), result.title.bottom() + 1, free.width(), textHeight(text2));
    const QString notes = index.data(NotesRole).toString();
    if (!notes.isEmpty()) {
        // Notes go under the second text, or directly under the title when there is none.
        const int top = (result.text2.isNull() ? result.title : result.text2).bottom() + 1;
        result.notes = QRect(free.left(), top, free.width(), textHeight(notes));
    }
    return result;
}

// Only the item panel comes from the style, giving background and selection; image and texts are
// then drawn over it, so the style's own text never appears twice.
void VLTableCellView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

    const Layout parts = layout(opt, index);
    const bool wraps = m_wrapping == Wrapping::Words;
    painter->save();
    painter->setFont(opt.font);
    if (!parts.image.isNull())
        painter->drawImage(parts.image, imageForRow(opt, index));
    const QFontMetrics metrics(opt.font);
    const auto drawText = [&](const QRect& rect, const QString& text, const QVariant& color,
                              int flags) {
        // Skips the parts layout() left out.
        if (rect.isNull() || text.isEmpty())
            return;
        painter->setPen(textColor(opt, color));
        // A line ends in "…" where it would run under the number or past the row.
        const bool oneLine = flags & Qt::TextSingleLine;
        painter->drawText(rect, flags,
                          oneLine ? metrics.elidedText(text, Qt::ElideRight, rect.width()) : text);
    };
    drawText(parts.index, index.data(IndexRole).toString(), index.data(IndexColorRole),
             textFlags(false));
    drawText(parts.title, index.data(Qt::DisplayRole).toString(), index.data(Qt::ForegroundRole),
             textFlags(wraps));
    drawText(parts.text2, index.data(Text2Role).toString(), index.data(Text2ColorRole),
             textFlags(wraps));
    // Notes have no colour role of their own and share that of the second text.
    drawText(parts.notes, index.data(NotesRole).toString(), index.data(Text2ColorRole),
             textFlags(wraps));
    // The field is wider than its text by the padding, so right alignment leaves that gap on the
    // left.
    drawText(parts.number, index.data(NumberRole).toString(), index.data(Qt::ForegroundRole),
             Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine);
    painter->restore();
}

bool VLTableCellView::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Wrapping titles are never cut.
    if (m_wrapping == Wrapping::None) {
        // The title's laid-out width is the one paint() shortens to, so the tooltip is judged
        // against the same limit. If it isn't shown, the base class handles the event.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        if (wholetexttooltip::showWhenCut(event, view, opt.rect,
                                          index.data(Qt::DisplayRole).toString(), opt.font,
                                          layout(opt, index).title.width()))
            return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize VLTableCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Wrapped height depends on width, so the column's width replaces the one in the option before
    // layout() runs.
    if (m_wrapping == Wrapping::Words)
        if (const int width = columnWidthFor(opt.widget, index); width > 0)
            opt.rect.setWidth(width);
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    if (m_wrapping == Wrapping::None)
        return base;
    const Layout parts = layout(opt, index);
    // The texts are stacked, so the last one present marks the lowest edge.
    const int textBottom = (!parts.notes.isNull()   ? parts.notes
                            : !parts.text2.isNull() ? parts.text2
                                                    : parts.title)
                               .bottom();
    // With the row's top at 0 and two lines of 16, the bottom is 31 and the height 31 + 1 + 3 =
    // 35, unless the base hint is taller.
    return {base.width(), qMax(base.height(), textBottom - opt.rect.top() + 1 + padding)};
}

// Without an image name the model's decoration is used. If the selected variant is missing, the
// normal image serves both states; if the normal one is missing, the row has no image.
QImage VLAlternatingTableCellView::imageForRow(const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    const QString name = index.data(ImageNameRole).toString();
    if (name.isEmpty())
        return VLTableCellView::imageForRow(option, index);
    const QImage normal = kx::imageNamed(name);
    const QImage selected = kx::imageNamed(name + u"Selected"_s);
    if (normal.isNull() || selected.isNull())
        return normal;
    return isEmphasized(option) ? selected : normal;
}

QList<VLTableCellView::DraggingImageComponent>
VLTableCellView::draggingImageComponents(const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // No selection panel lies behind the dragged parts, so they take the colours and image of an
    // unselected row.
    opt.state &= ~QStyle::State_Selected;
    const Layout parts = layout(opt, index);
    // Subtracting the cell's corner makes the places relative to the cell: an image at y 42 in a
    // row starting at 40 ends up at 2.
    const QPoint origin = opt.rect.topLeft();
    QList<DraggingImageComponent> components;
    if (!parts.image.isNull())
        components.append({parts.image.translated(-origin), imageForRow(opt, index)});
    const QString title = index.data(Qt::DisplayRole).toString();
    // A title rectangle without area would give an image that can't be painted on.
    if (!title.isEmpty() && !parts.title.isEmpty()) {
        QImage label(parts.title.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before text is drawn on it.
        label.fill(Qt::transparent);
        QPainter painter(&label);
        painter.setFont(opt.font);
        painter.setPen(textColor(opt, index.data(Qt::ForegroundRole)));
        painter.drawText(label.rect(), textFlags(m_wrapping == Wrapping::Words), title);
        components.append({parts.title.translated(-origin), label});
    }
    return components;
}

// The component list comes from a virtual call, so a subclass that shortens it also changes this
// picture.
QImage VLTableCellView::draggingImage(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const
{
    QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const DraggingImageComponent& component : draggingImageComponents(option, index))
        painter.drawImage(component.rect, component.image);
    return image;
}

VLMeetingDetailsTableCellView::VLMeetingDetailsTableCellView(QObject* parent)
    : VLTableCellView(Wrapping::Words, parent)
{}

QList<VLTableCellView::DraggingImageComponent>
VLMeetingPresenceTableCellView::draggingImageComponents(const QStyleOptionViewItem& option,
                                                        const QModelIndex& index) const
{
    // This is the image when the row has one, otherwise the title; an empty list stays empty.
    return VLMeetingDetailsTableCellView::draggingImageComponents(option, index).mid(0, 1);
}

// The whole cell is filled first and no item panel is drawn, so a selected group row looks like
// any other.
void VLSimpleTableGroupCell::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    painter->fillRect(option.rect, KitColors::controlBackground());
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Text));
    painter->drawText(opt.rect.adjusted(padding, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      opt.text);
    painter->restore();
}
