/*
 * Gives the defaults a layout block falls back on, with no height and nothing drawn, and the
 * horizontal rule built on them. The rule reserves one point between its margins when measured and
 * is stroked along the bottom of that point when drawn.
 */
#include "reports/layout/vlprintingpart.h"

#include "reports/layout/printdrawcontext.h"

#include <QPainter>

using namespace Qt::Literals::StringLiterals;

VLPrintingPart::~VLPrintingPart() = default;

QSizeF VLPrintingPart::sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF&)
{
    return {remaining.width(), 0};
}

void VLPrintingPart::drawInRect(const QRectF&, const PrintDrawContext&) const
{}

bool VLPrintingPart::hasOverflow() const
{
    return m_wraps && !m_overflowParts.empty();
}

QString VLPrintingPart::kindName() const
{
    return u"Part"_s;
}

QString VLPrintingPart::text() const
{
    return {};
}

QSizeF VLPrintingPartLine::sizeForRemainingRectContentRect(const QRectF& remaining, const QRectF&)
{
    return {remaining.width(), marginTop() + 1 + marginBottom()};
}

void VLPrintingPartLine::drawInRect(const QRectF& rect, const PrintDrawContext& context) const
{
    QPainter& painter = context.painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(170, 170, 170),
                        context.output == PrintOutput::Screen ? screenWidth : paperWidth));
    // With margins of 4 above and 6 below, the measured height is 11 and the rule lies 5 points
    // below the top.
    const qreal y = rect.bottom() - marginBottom();
    painter.drawLine(QPointF(rect.left() + marginLeft(), y),
                     QPointF(rect.right() - marginRight(), y));
    painter.restore();
}

QString VLPrintingPartLine::kindName() const
{
    return u"Line"_s;
}
