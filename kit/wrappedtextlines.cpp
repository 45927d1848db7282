#include "kit/wrappedtextlines.h"

#include "kit/linebreaker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kx {
namespace {

// Lines past the last one asked for that a prefix must hold: the end of a prefix may cut a word
// or a run that the whole text breaks differently, which changes at most its last two lines.
constexpr int trustedLinesMargin = 2;

// The first prefix laid out: twice what the lines asked for hold with characters of average
// width. Each prefix that proves too short is doubled.
qsizetype firstPrefixLength(const QFont& font, qreal width, qreal maxHeight)
{
    if (maxHeight >= unboundedLength)
        return std::numeric_limits<qsizetype>::max();
    const QFontMetricsF metrics(font);
    const qreal lines = std::ceil(maxHeight / metrics.lineSpacing()) + trustedLinesMargin + 1;
    // A line holds a character at least, however narrow.
    const qreal perLine =
        std::max<qreal>(1, std::ceil(width / std::max<qreal>(1, metrics.averageCharWidth())));
    return qsizetype(std::min<qreal>(2 * lines * perLine, std::numeric_limits<int>::max()));
}

} // namespace

WrappedTextLines::WrappedTextLines(const QString& text, const QFont& font, qreal width,
                                   qreal maxHeight)
{
    if (text.isEmpty())
        return;
    for (qsizetype length = std::min(text.size(), firstPrefixLength(font, width, maxHeight));;
         length = std::min(text.size(), 2 * length)) {
        if (layOutPrefix(text, length, font, width, maxHeight))
            return;
    }
}

WrappedTextLines::~WrappedTextLines() = default;

bool WrappedTextLines::layOutPrefix(const QString& text, qsizetype length, const QFont& font,
                                    qreal width, qreal maxHeight)
{
    const bool whole = length == text.size();
    QString shown = text.left(length);
    shown.replace(u'\n', QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout->setTextOption(option);

    // Lines sit on whole pixels one leading apart, as in a painter's wrapped text.
    const qreal leading = QFontMetricsF(font).leading();
    qreal bottom = -leading;
    int asked = -1;
    int lines = 0;
    m_layout->beginLayout();
    LineBreaker breaker(*m_layout);
    for (QTextLine line = breaker.createLine(width); line.isValid();
         line = breaker.createLine(width)) {
        const qreal top = std::ceil(bottom + leading);
        line.setPosition(QPointF(0, top));
        bottom = top + line.height();
        ++lines;
        if (asked < 0 && bottom >= maxHeight) {
            asked = lines;
            m_height = maxHeight;
        }
        if (asked >= 0 && (whole || lines >= asked + trustedLinesMargin))
            break;
    }
    m_layout->endLayout();
    if (asked < 0) {
        if (!whole)
            return false;
        asked = lines;
        m_height = bottom;
    }
    if (!whole && lines < asked + trustedLinesMargin)
        return false;
    m_lineCount = asked;
    const QTextLine last = m_layout->lineAt(asked - 1);
    m_laidOutLength = last.textStart() + last.textLength();
    return true;
}

void WrappedTextLines::draw(QPainter& painter, const QPointF& topLeft) const
{
    for (int index = 0; index < m_lineCount; ++index)
        m_layout->lineAt(index).draw(&painter, topLeft);
}

} // namespace kx
