#pragma once

#include "kit/linebreaker.h"

#include <QTextOption>
#include <QtGlobal>

#include <limits>

class QFont;
class QFontMetrics;
class QGradient;
class QPainter;
class QRectF;
class QSizeF;
class QString;
class QTextCharFormat;
class QTextDocument;

// Measuring texts laid out in a box, fitting captions of icon tiles into two lines, and
// drawing a text filled with a gradient. The size of a text is the box its lines use; a
// trailing line break adds no empty line. For use on the main thread.
namespace kx {

// Stands for "no limit" in the measuring functions.
inline constexpr qreal unboundedLength = std::numeric_limits<qreal>::max();

// A document, laid out by Qt's own line layout, wraps at word boundaries while the runs of its
// text longer than longestWordWrappedRun hold no more characters than this in all, which keeps
// their cost below that of laying out a few thousand lines.
inline constexpr qsizetype longestWordWrappedRuns = 4096;

// How a document wraps its text within a width: at word boundaries, a word wider than the line
// broken anywhere; anywhere when the text's long runs hold more than longestWordWrappedRuns
// characters (a pasted key, lists of addresses without spaces). A QTextLayout whose lines are
// made by a LineBreaker wraps at word boundaries whatever its text holds.
QTextOption::WrapMode wrapModeForText(const QString& text);

// Zero for an empty text. A document that wraps at word boundaries wraps as wrapModeForText
// says for its text.
QSizeF sizeForWidthHeight(const QTextDocument& text, qreal width, qreal height);
qreal heightForWidth(const QTextDocument& text, qreal width);
qreal widthForHeight(const QTextDocument& text, qreal height);

QSizeF sizeForWidthHeightAttributes(const QString& text, qreal width, qreal height,
                                    const QTextCharFormat& attributes);
qreal heightForWidthAttributes(const QString& text, qreal width, const QTextCharFormat& attributes);
qreal widthForHeightAttributes(const QString& text, qreal height,
                               const QTextCharFormat& attributes);

QSizeF sizeForWidthHeightFont(const QString& text, qreal width, qreal height, const QFont& font);
qreal heightForWidthFont(const QString& text, qreal width, const QFont& font);
qreal widthForHeightFont(const QString& text, qreal height, const QFont& font);

// The length of the longest prefix of the caption narrower than width, found by bisection;
// always shorter than the caption.
qsizetype getMaximumLengthOfFirstLineWithFontCaptionWidth(const QFont& font, const QString& caption,
                                                          qreal width);
// The text unchanged when it fits one line, else two lines: the first broken after its last
// character that is not a letter or digit, the second shortened in the middle with "…"
// when it does not fit.
QString stringByWrappingAndTruncatingWithFontWidth(const QString& text, const QFont& font,
                                                   qreal width);
// Shortens the second line of a two-line caption in the middle when it does not fit.
QString middleTruncatedCaptionWithFontWidth(const QString& caption, const QFont& font, qreal width);

// The text cut at its end with "…" to fit the width, as QFontMetrics::elidedText() cuts it, but
// shaping no more of a long text than a start already wider than the width.
QString elidedAtTheEnd(const QString& text, const QFontMetrics& metrics, int width);

// The e-mail address shortened with "…" to fit the width, its domain kept: the local part cut at
// its end ("anna.ber…@example.com"), or, where the domain leaves no room for a character of it,
// the address cut in the middle. A text without "@" is cut at its end.
QString elidedAddress(const QString& address, const QFontMetrics& metrics, int width);

// Draws the text with the attributes into rect, its glyphs filled with the gradient running
// from the rectangle's bottom (its top when flipped) to the other edge.
void drawInRectWithAttributesAndGradientFlipped(QPainter& painter, const QString& text,
                                                const QRectF& rect,
                                                const QTextCharFormat& attributes,
                                                const QGradient& gradient, bool flipped);

} // namespace kx
