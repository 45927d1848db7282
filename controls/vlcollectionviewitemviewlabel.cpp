/*
 * Lays out a caption once, in the constructor, and keeps the results for painting. The wrapping
 * helper's result decides between one line and two; each line is centred in the given width, and
 * the outline is built from the line rectangles. Coordinates start at the caption's top left
 * corner.
 */
#include "controls/vlcollectionviewitemviewlabel.h"

#include "kit/textmeasuring.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

QPainterPath roundedRect(const QRectF& rect)
{
    QPainterPath path;
    path.addRoundedRect(rect, 3, 3);
    return path;
}

} // namespace

VLCollectionViewItemViewLabel::VLCollectionViewItemViewLabel(const QString& caption,
                                                             const QFont& font, qreal width)
{
    // An empty caption leaves the texts, rectangles and path empty, and height() then returns 1.
    if (caption.isEmpty())
        return;
    const qreal lineHeight = std::ceil(QFontMetricsF(font).lineSpacing());
    const auto lineWidth = [&](const QString& line) {
        return kx::widthForHeightFont(line, lineHeight, font);
    };
    const auto centred = [&](qreal lineWidth, qreal y, qreal height) {
        return QRectF((width - lineWidth) / 2, y, lineWidth, height);
    };
    const QString wrapped = kx::stringByWrappingAndTruncatingWithFontWidth(caption, font, width);
    const qsizetype lineBreak = wrapped.indexOf(u'\n');
    if (lineBreak < 0) {
        m_firstLine = caption;
        m_firstLineRect = centred(lineWidth(caption), 0, lineHeight + 1);
        m_selectionPath = roundedRect(m_firstLineRect.translated(0, 1));
        return;
    }
    m_firstLine = wrapped.left(lineBreak);
    m_secondLine = wrapped.sliced(lineBreak + 1);
    m_firstLineRect = centred(lineWidth(m_firstLine), 0, lineHeight);
    m_secondLineRect = centred(lineWidth(m_secondLine), lineHeight, lineHeight);
    const QRectF first = m_firstLineRect.translated(0, 1);
    const QRectF second = m_secondLineRect.translated(0, 1);
    // Widths of 80 and 60 differ by 20, more than 12, so the outline follows each line. With 80
    // and 72 one rounded rectangle covers both.
    if (std::abs(first.width() - second.width()) > steppedOutlineThreshold)
        m_selectionPath = roundedRect(first).united(roundedRect(second)).simplified();
    else
        m_selectionPath = roundedRect(first.united(second));
    // Moved after the outline is built, so only the text goes up by one and the highlight keeps
    // its place.
    m_secondLineRect.translate(0, -1);
}

qreal VLCollectionViewItemViewLabel::height() const
{
    // With a line height of 16, one line gives 17 + 1 = 18 and two lines give 31 + 1 = 32.
    return (m_secondLineRect.isEmpty() ? m_firstLineRect : m_secondLineRect).bottom() + 1;
}
