/*
 * Measures and draws the cells of a table row, as text or as a picture. A text cell turns its
 * value into a flow, breaks that into lines for the width given at measuring, and keeps a
 * container with the lines of the current page, which drawing and text() read. Text too tall for
 * the room is split into pieces that carry their own frames for the following pages. An image cell
 * has no flow and makes no pieces when measured.
 */
#include "reports/layout/vlprintingparttablecolumn.h"

#include "reports/layout/imagecell.h"
#include "reports/layout/printdrawcontext.h"
#include "reports/layout/textflow.h"
#include "reports/layout/textflowcache.h"
#include "reports/layout/textlines.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include <cmath>

VLPrintingPartTableColumnOverflow::~VLPrintingPartTableColumnOverflow() = default;

VLPrintingPartTableColumnTextOverflow::VLPrintingPartTableColumnTextOverflow(
    TextContainer container)
    : m_container(std::move(container))
{}

void VLPrintingPartTableColumnTextOverflow::drawInRect(const QRectF& rect,
                                                       const PrintDrawContext& context) const
{
    m_container.draw(context.painter, rect.topLeft());
}

QString VLPrintingPartTableColumnTextOverflow::text() const
{
    return m_container.text();
}

VLPrintingPartTableColumn::~VLPrintingPartTableColumn() = default;

VLPrintingPartTableColumnText::VLPrintingPartTableColumnText() = default;

VLPrintingPartTableColumnText::~VLPrintingPartTableColumnText() = default;

// The attributes are read when setObjectValue fetches the flow, and neither this nor setWraps
// fetches it again, so both must come before the value.
void VLPrintingPartTableColumnText::setFont(const QFont& font)
{
    setLineHeight(TextFlowCache::lineHeightOfFont(font));
    m_attributes.font = font;
}

void VLPrintingPartTableColumnText::setWraps(bool wraps)
{
    VLPrintingPartTableColumn::setWraps(wraps);
    m_attributes.wraps = wraps;
}

void VLPrintingPartTableColumnText::setObjectValue(const QVariant& value)
{
    const bool isText = value.typeId() == QMetaType::QString && !value.toString().isEmpty();
    m_flow = isText ? TextFlowCache::flow(value.toString(), m_attributes) : nullptr;
    // The old container still holds the previous value's lines; until the next measurement the
    // cell shows no text.
    m_container = {};
}

QSizeF VLPrintingPartTableColumnText::sizeForRemainingRectContentRect(const QRectF& remaining,
                                                                      const QRectF& content)
{
    mutableOverflowColumns().clear();
    if (!m_flow) {
        m_container = {};
        return {remaining.width(), 0};
    }
    auto lines = m_flow->linesForWidth(remaining.width());
    m_container = TextContainer(lines, lines->all());
    const qreal usedHeight = std::ceil(m_container.usedHeight());
    // Text is cut only if it wraps, is too tall and has more than one line's room. With lines of
    // 14, a text of 70 is cut in a room of 40; in a room of 14 it stays whole and the full 70 is
    // returned, more than the room.
    if (usedHeight > remaining.height() && remaining.height() > lineHeight() && wraps())
        return calculateOverflowForRemainingRectContentRect(remaining, content, std::move(lines));
    return {remaining.width(), usedHeight};
}

QSizeF VLPrintingPartTableColumnText::calculateOverflowForRemainingRectContentRect(
    const QRectF& remaining, const QRectF& content, std::shared_ptr<const TextLines> lines)
{
    const std::vector<TextLineRange> pieces =
        pourLines(*lines, remaining.height(), content.height());
    // The column keeps the first piece, and the other containers share the same lines, so the text
    // is not broken again for following pages.
    m_container = TextContainer(lines, pieces.front());
    for (size_t index = 1; index < pieces.size(); ++index) {
        TextContainer container(lines, pieces[index]);
        // Of three pieces, the second takes the full content height and the third only the height
        // of its lines. Both start at the top of the content rect and keep the column's left edge
        // and width.
        const bool last = index + 1 == pieces.size();
        const qreal height = last ? std::ceil(container.usedHeight()) : content.height();
        auto piece = std::make_shared<VLPrintingPartTableColumnTextOverflow>(std::move(container));
        piece->setFrame(QRectF(remaining.x(), content.y(), remaining.width(), height));
        mutableOverflowColumns().push_back(std::move(piece));
    }
    return {remaining.width(), std::ceil(m_container.usedHeight())};
}

void VLPrintingPartTableColumnText::drawInRect(const QRectF& rect,
                                               const PrintDrawContext& context) const
{
    m_container.draw(context.painter, rect.topLeft());
}

// Leaves the container and the pieces of the last measurement alone, and counts only the lines
// that fit the height of the bounds.
QSizeF VLPrintingPartTableColumnText::neededSizeForBounds(const QRectF& bounds) const
{
    if (!m_flow)
        return {0, 0};
    auto lines = m_flow->linesForWidth(bounds.width());
    const TextContainer fitting(lines, {0, lines->countFitting(0, bounds.height())});
    return {fitting.usedWidth(), fitting.usedHeight()};
}

bool VLPrintingPartTableColumnText::hasOverflow() const
{
    return wraps() && !overflowColumns().empty();
}

QString VLPrintingPartTableColumnText::text() const
{
    return m_container.text();
}

void VLPrintingPartTableColumnImage::setObjectValue(const QVariant& value)
{
    m_image = value.typeId() == QMetaType::QImage ? value.value<QImage>() : QImage();
}

QSizeF VLPrintingPartTableColumnImage::sizeForRemainingRectContentRect(const QRectF&, const QRectF&)
{
    // The table centres a column by its line height, so the picture counts as one line as tall as
    // itself.
    setLineHeight(m_image.isNull() ? 0 : imageSize().height());
    return m_image.isNull() ? QSizeF(0, 0) : imageSize();
}

void VLPrintingPartTableColumnImage::drawInRect(const QRectF& rect,
                                                const PrintDrawContext& context) const
{
    if (m_image.isNull())
        return;
    const qreal offset = std::round((rect.height() - imageSize().height()) / 2);
    const QRectF imageRect(QPointF(rect.x(), rect.y() + offset), imageSize());
    QPainter& painter = context.painter;
    painter.save();
    if (shouldMaskImage()) {
        QPainterPath oval;
        oval.addEllipse(imageRect);
        painter.setRenderHint(QPainter::Antialiasing);
        // Intersecting keeps a clip already set on the painter, and the restore below lifts the
        // oval so that it does not cut what is drawn next.
        painter.setClipPath(oval, Qt::IntersectClip);
    }
    drawImageInCell(painter, m_image, imageRect);
    painter.restore();
}
