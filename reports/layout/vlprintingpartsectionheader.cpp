/*
 * Measures and paints a filled band with a title and an optional image. The height is that of the
 * title's text plus two points, and the band is filled before image and title are drawn over it.
 * Text colour follows from the background, so both are set together, starting with the palette's
 * highlight colour.
 */
#include "reports/layout/vlprintingpartsectionheader.h"

#include "kit/kxcolor.h"
#include "reports/layout/imagecell.h"
#include "reports/layout/printdrawcontext.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

using namespace Qt::Literals::StringLiterals;

VLPrintingPartSectionHeader::VLPrintingPartSectionHeader()
{
    setBackgroundColor(QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

void VLPrintingPartSectionHeader::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    // This replaces any text colour set before, so a caller wanting another one must set it after
    // the background.
    setTextColor(kx::contrastingLabelColor(color));
}

QSizeF VLPrintingPartSectionHeader::sizeForRemainingRectContentRect(const QRectF& remaining,
                                                                    const QRectF& content)
{
    return VLPrintingPartText::sizeForRemainingRectContentRect(remaining, content) + QSizeF(0, 2);
}

void VLPrintingPartSectionHeader::drawInRect(const QRectF& rect,
                                             const PrintDrawContext& context) const
{
    const QRectF inner = innerRect(rect);
    context.painter.fillRect(inner, m_backgroundColor);
    const qreal imageX = inner.x() + m_textInset;
    drawImageInCell(context.painter, m_image, QRectF(imageX, inner.y() + 1, imageSide, imageSide));
    container().draw(context.painter, titleOrigin(rect));
}

QPointF VLPrintingPartSectionHeader::titleOrigin(const QRectF& rect) const
{
    const QRectF inner = innerRect(rect);
    // With the default inset of 13, the title starts 13 points into the band, or 31 when an image
    // precedes it.
    return {inner.x() + m_textInset + (m_image.isNull() ? 0 : imageAdvance), inner.y()};
}

QString VLPrintingPartSectionHeader::kindName() const
{
    return u"SectionHeader"_s;
}

QRectF VLPrintingPartSectionHeader::innerRect(const QRectF& rect) const
{
    return rect.adjusted(marginLeft(), marginTop(), -marginRight(), -marginBottom());
}
