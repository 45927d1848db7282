/*
 * Measures texts by laying them out in a QTextDocument and taking the extent of the lines that fit
 * a box, and builds caption wrapping and gradient text on the same documents. The measuring
 * functions narrow down to usedSize(): font variants become attribute variants, and those asking
 * for one side pass unboundedLength for the other and keep one component of the size. Captions are
 * measured one line at a time through CaptionMeasure. The eliding functions stand apart, using
 * only QFontMetrics and no document. Nothing is kept between calls.
 */
#include "kit/textmeasuring.h"

#include "kit/attributedstring.h"
#include "kit/kxstring.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGradient>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include <memory>

namespace kx {
namespace {

// Text layout works in fixed point; a larger width means "do not wrap".
constexpr qreal largestLayoutWidth = 1.0e6;
// Rounding slack when deciding whether a line's bottom still lies inside the box.
constexpr qreal heightTolerance = 0.01;

// The box the lines of the document use when laid out in width x height: lines whose
// bottom falls below the height are left out (the first line always counts), and so is
// the empty paragraph after a trailing line break.
QSizeF usedSize(QTextDocument& document, qreal width, qreal height)
{
    // The margin would shift every line's position and so be counted in the size.
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    // A document with another wrap mode, such as no wrapping, keeps it.
    if (option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere) {
        option.setWrapMode(wrapModeForText(document.toPlainText()));
        document.setDefaultTextOption(option);
    }
    // A text width of -1 makes QTextDocument break lines only where the text does. unboundedLength
    // ends up here too, as it is far beyond what fixed-point positions can hold.
    document.setTextWidth(width >= largestLayoutWidth ? -1 : width);
    // Called for its effect: asking for the size finishes the layout of all blocks, so the line
    // counts and positions read below are complete.
    document.documentLayout()->documentSize();

    qreal usedWidth = 0;
    qreal usedHeight = 0;
    bool anyLine = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // A block's length counts its separator, so 1 means an empty paragraph. Only the last is
        // skipped, and not when it is also the first: paragraphs "a" and "" measure one line,
        // while "a", "" and "" measure two.
        const bool extraLineFragment =
            block.length() == 1 && !block.next().isValid() && block != document.begin();
        if (extraLineFragment)
            break;
        const QTextLayout* layout = block.layout();
        // Lines are placed relative to their block, so its position is added to compare them with
        // the height of the whole box.
        const QPointF origin = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const qreal bottom = origin.y() + line.y() + line.height();
            if (anyLine && bottom > height + heightTolerance)
                return {usedWidth, usedHeight};
            // The natural width is that of the line's text, not of the room it was given, so a
            // short text in a wide box measures narrow.
            usedWidth = std::max(usedWidth, origin.x() + line.x() + line.naturalTextWidth());
            usedHeight = bottom;
            anyLine = true;
        }
    }
    return {usedWidth, usedHeight};
}

QTextCharFormat fontAttributes(const QFont& font)
{
    QTextCharFormat attributes;
    attributes.setFont(font);
    return attributes;
}

// Measures single lines of a caption in one font.
class CaptionMeasure
{
public:
    explicit CaptionMeasure(const QFont& font)
        : m_font(font)
    {
        const QFontMetricsF metrics(font);
        m_lineHeight = metrics.ascent() + metrics.descent();
    }

    qreal widthOf(const QString& text) const
    {
        // One line's height with no width limit measures the first line alone: a line after a
        // break ends below that height and is left out.
        return widthForHeightFont(text, m_lineHeight, m_font);
    }

    // The line shortened in the middle around "…" until it fits; unchanged when it fits
    // already, is shorter than 3 units, or no shortening fits.
    QString truncatedInMiddle(const QString& line, qreal width) const
    {
        if (line.size() < 3 || widthOf(line) <= width)
            return line;
        // Each step drops one more character on both sides of the middle. For "abcdefghi" half is
        // 4, so the candidates are "abc…fghi", "ab…ghi", "a…hi" and "…i". The tail ends at 2 *
        // half, which is below the length, so sliced() stays in range.
        const qsizetype half = (line.size() - 1) / 2;
        qsizetype tail = half + 1;
        for (qsizetype head = half - 1; head >= 0; --head, ++tail) {
            const QString candidate = line.left(head) + u'\u2026' + line.sliced(tail);
            if (widthOf(candidate) <= width)
                return candidate;
        }
        return line;
    }

private:
    QFont m_font;
    qreal m_lineHeight = 0;
};

// Combining marks count as part of a word, so a caption is not broken between a letter and its
// accent.
bool isAlphanumeric(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

} // namespace

QTextOption::WrapMode wrapModeForText(const QString& text)
{
    qsizetype held = 0;
    // The lengths are added up because many runs together cost as much as one huge run: two
    // reported runs of 2500 characters make 5000, above 4096, and switch the mode, while exactly
    // 4096 does not.
    for (const TextRun& run : longRuns(text))
        held += run.end - run.start;
    return held > longestWordWrappedRuns ? QTextOption::WrapAnywhere
                                         : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

QSizeF sizeForWidthHeight(const QTextDocument& text, qreal width, qreal height)
{
    if (text.isEmpty())
        return {};
    // usedSize() changes margin, wrap mode and width, so it gets a copy that is freed on return,
    // and the caller's document stays as it was.
    const std::unique_ptr<QTextDocument> copy(text.clone());
    return usedSize(*copy, width, height);
}

qreal heightForWidth(const QTextDocument& text, qreal width)
{
    return sizeForWidthHeight(text, width, unboundedLength).height();
}

qreal widthForHeight(const QTextDocument& text, qreal height)
{
    return sizeForWidthHeight(text, unboundedLength, height).width();
}

QSizeF sizeForWidthHeightAttributes(const QString& text, qreal width, qreal height,
                                    const QTextCharFormat& attributes)
{
    if (text.isEmpty())
        return {};
    const std::unique_ptr<QTextDocument> document =
        attributedStringWithStringAttributes(text, attributes);
    return usedSize(*document, width, height);
}

qreal heightForWidthAttributes(const QString& text, qreal width, const QTextCharFormat& attributes)
{
    return sizeForWidthHeightAttributes(text, width, unboundedLength, attributes).height();
}

qreal widthForHeightAttributes(const QString& text, qreal height, const QTextCharFormat& attributes)
{
    return sizeForWidthHeightAttributes(text, unboundedLength, height, attributes).width();
}

QSizeF sizeForWidthHeightFont(const QString& text, qreal width, qreal height, const QFont& font)
{
    return sizeForWidthHeightAttributes(text, width, height, fontAttributes(font));
}

qreal heightForWidthFont(const QString& text, qreal width, const QFont& font)
{
    return sizeForWidthHeightFont(text, width, unboundedLength, font).height();
}

qreal widthForHeightFont(const QString& text, qreal height, const QFont& font)
{
    return sizeForWidthHeightFont(text, unboundedLength, height, font).width();
}

qsizetype getMaximumLengthOfFirstLineWithFontCaptionWidth(const QFont& font, const QString& caption,
                                                          qreal width)
{
    const CaptionMeasure measure(font);
    // low is a length taken as narrow enough and high one taken as too wide; neither starting
    // value is measured, so the caller checks first whether the whole caption fits. With 8
    // characters of which 5 fit, the middles 4, 6 and 5 leave low at 5 and high at 6. This relies
    // on a longer prefix being no narrower.
    qsizetype low = 0;
    qsizetype high = caption.size();
    while (high > low + 1) {
        const qsizetype middle = (low + high) / 2;
        if (measure.widthOf(caption.left(middle)) < width)
            low = middle;
        else
            high = middle;
    }
    return low;
}

QString stringByWrappingAndTruncatingWithFontWidth(const QString& text, const QFont& font,
                                                   qreal width)
{
    const CaptionMeasure measure(font);
    if (measure.widthOf(text) <= width)
        return text;

    const qsizetype fitting = getMaximumLengthOfFirstLineWithFontCaptionWidth(font, text, width);
    // Without a break character in the fitting part the word is cut where the width ends.
    // Otherwise the break character stays on the first line: for "Conference room" with 12
    // characters fitting, the blank at index 10 puts the break at 11, and trimming leaves
    // "Conference" and "room".
    qsizetype lineBreak = fitting;
    for (qsizetype i = fitting - 1; i >= 0; --i) {
        if (!isAlphanumeric(text[i])) {
            lineBreak = i + 1;
            break;
        }
    }
    const QString first = stringByRemovingSurroundingWhitespace(text.left(lineBreak));
    const QString second = stringByRemovingSurroundingWhitespace(text.sliced(lineBreak));
    return first + u'\n' + measure.truncatedInMiddle(second, width);
}

QString middleTruncatedCaptionWithFontWidth(const QString& caption, const QFont& font, qreal width)
{
    // A caption of one line is returned however wide it is, and the first of two lines is not
    // measured either; the break itself is kept with the first line.
    const qsizetype lineBreak = caption.indexOf(u'\n');
    if (lineBreak < 0)
        return caption;
    const CaptionMeasure measure(font);
    return caption.left(lineBreak + 1) +
           measure.truncatedInMiddle(caption.sliced(lineBreak + 1), width);
}

QString elidedAtTheEnd(const QString& text, const QFontMetrics& metrics, int width)
{
    // Characters narrower than half a pixel are rare: a start this long is mostly wider than the
    // width, and is cut where the whole text is, never half a pair of surrogates.
    qsizetype start = 2 * qsizetype(std::max(width, 0)) + 16;
    // The 1 leaves room for the step past a surrogate pair, so left(start) still cuts a proper
    // prefix.
    if (text.size() > start + 1) {
        if (text[start - 1].isHighSurrogate())
            ++start;
        const QString head = text.left(start);
        // When the head is already too wide, the cut falls inside it and the rest need not be
        // shaped. A long head that still fits, as with many zero-width characters, falls through
        // to the whole text.
        if (metrics.horizontalAdvance(head) > width)
            return metrics.elidedText(head, Qt::ElideRight, width);
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QString elidedAddress(const QString& address, const QFontMetrics& metrics, int width)
{
    const QString atTheEnd = elidedAtTheEnd(address, metrics, width);
    // The last "@" starts the domain, since a quoted local part may hold one itself. A position of
    // 0 means there is no local part to shorten, and -1 that there is no "@".
    const qsizetype at = address.lastIndexOf(u'@');
    if (atTheEnd == address || at <= 0)
        return atTheEnd;
    const QString domain = address.sliced(at);
    // For a width of 120 and a domain of 80, the local part gets 40. A domain wider than the whole
    // width makes this negative; the joined text then fails the width check and the address is cut
    // in the middle.
    const QString local =
        elidedAtTheEnd(address.left(at), metrics, width - metrics.horizontalAdvance(domain));
    const QString cut = local + domain;
    // Some of the local part shows before the ellipsis.
    if (local.size() > 1 && metrics.horizontalAdvance(cut) <= width)
        return cut;
    return metrics.elidedText(address, Qt::ElideMiddle, width);
}

void drawInRectWithAttributesAndGradientFlipped(QPainter& painter, const QString& text,
                                                const QRectF& rect,
                                                const QTextCharFormat& attributes,
                                                const QGradient& gradient, bool flipped)
{
    // The images have whole pixels, so a rectangle that rounds to zero on either side draws
    // nothing.
    const QSize size = rect.size().toSize();
    if (size.isEmpty())
        return;

    // The text drawn white on black becomes the alpha of a rectangle filled with the
    // gradient.
    QImage mask(size, QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels; black gives the area outside the glyphs an alpha of
    // zero.
    mask.fill(Qt::black);
    {
        // The colour of the attributes is replaced in a copy, so a pixel's brightness is its glyph
        // coverage alone and smoothed edges become partly transparent.
        QTextCharFormat white = attributes;
        white.setForeground(Qt::white);
        const std::unique_ptr<QTextDocument> document =
            attributedStringWithStringAttributes(text, white);
        document->setDocumentMargin(0);
        document->setTextWidth(rect.width());
        QPainter maskPainter(&mask);
        document->drawContents(&maskPainter);
    }

    QImage filled(size, QImage::Format_ARGB32_Premultiplied);
    {
        // Only the stops of the given gradient are used, not its type or its points. At a height
        // of 40 the first stop lies at y = 40 and the last at y = 0, or the other way round when
        // flipped.
        QLinearGradient vertical(0, flipped ? 0 : size.height(), 0, flipped ? size.height() : 0);
        vertical.setStops(gradient.stops());
        // This painter has to end with the block, because QImage refuses a new alpha channel while
        // it is being painted on.
        QPainter fillPainter(&filled);
        fillPainter.fillRect(filled.rect(), vertical);
    }
    filled.setAlphaChannel(mask);
    painter.drawImage(rect.topLeft(), filled);
}

} // namespace kx
