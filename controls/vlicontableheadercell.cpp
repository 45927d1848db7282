/*
 * Paints header sections with an optional image before the title. layoutForFrame() decides where
 * both go from the section's frame alone, and paintSection() draws the empty section first, then
 * the image and the label into those rectangles.
 */
#include "controls/vlicontableheadercell.h"

#include <QPainter>

VLIconTableHeaderCell::VLIconTableHeaderCell(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{}

// A null image takes the section back to a plain title, since paintSection() tests isNull().
void VLIconTableHeaderCell::setHeaderImage(int logicalIndex, const QImage& image)
{
    m_images.insert(logicalIndex, image);
    viewport()->update();
}

// For a frame at x 100, 24 high and 80 wide, the side is 22: the image starts at 103, the text at
// 125 with 55 left, so the title is drawn. At 25 wide the image is centred at 101.5 and no width
// remains for the title.
VLIconTableHeaderCell::Layout VLIconTableHeaderCell::layoutForFrame(const QRectF& frame,
                                                                    bool hasImage)
{
    Layout layout;
    layout.text = frame;
    if (hasImage && frame.x() > 0) {
        const qreal side = frame.height() - 2;
        const qreal x =
            frame.width() <= 25 ? frame.x() + (frame.width() - side) / 2 : frame.x() + 3;
        layout.image = QRectF(x, frame.y() + 1, side, side);
        layout.text.setLeft(frame.x() + side + 3);
    }
    layout.drawsTitle = layout.text.width() > 21;
    return layout;
}

void VLIconTableHeaderCell::paintSection(QPainter* painter, const QRect& rect,
                                         int logicalIndex) const
{
    const QImage image = headerImage(logicalIndex);
    // The frame's x is the section's place in the header, so the first section has none.
    const QRectF frame(sectionViewportPosition(logicalIndex), rect.y(), rect.width(),
                       rect.height());
    const Layout layout = layoutForFrame(frame, !image.isNull());

    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
    if (!layout.image.isEmpty())
        painter->drawImage(layout.image.translated(rect.x() - frame.x(), 0), image);
    if (layout.drawsTitle) {
        option.rect = layout.text.translated(rect.x() - frame.x(), 0).toRect();
        option.text =
            model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
    }
}
