/*
 * Lays out a text's lines so that unbreakable runs over a length limit break anywhere and other
 * text follows the layout's own option. The constructor collects the long runs once, and
 * createLine() passes through them with an index that only moves forward, so lines must be made in
 * text order.
 */
#include "kit/linebreaker.h"

#include <QTextBoundaryFinder>

namespace kx {

std::vector<TextRun> longRuns(const QString& text, qsizetype longest)
{
    std::vector<TextRun> runs;
    if (text.size() <= longest)
        return runs;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype next = breaks.toNextBoundary(); next >= 0; next = breaks.toNextBoundary()) {
        // A run of exactly the longest length still counts as short.
        if (next - start > longest)
            runs.push_back({start, next});
        start = next;
    }
    return runs;
}

LineBreaker::LineBreaker(QTextLayout& layout)
    : m_layout(layout)
    , m_atWords(layout.textOption())
    , m_anywhere(layout.textOption())
{
    if (m_atWords.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere)
        m_longRuns = longRuns(layout.text());
    m_anywhere.setWrapMode(QTextOption::WrapAnywhere);
}

QTextLine LineBreaker::createLine(qreal width)
{
    QTextLine line = m_layout.createLine();
    if (!line.isValid())
        return line;
    const qsizetype start = line.textStart();
    while (m_nextRun < m_longRuns.size() && m_longRuns[m_nextRun].end <= start)
        ++m_nextRun;
    if (m_nextRun == m_longRuns.size() || m_longRuns[m_nextRun].start > start) {
        line.setLineWidth(width);
        return line;
    }
    // The option is read as each line is laid out.
    m_layout.setTextOption(m_anywhere);
    line.setLineWidth(width);
    m_layout.setTextOption(m_atWords);
    // Breaking anywhere ran past the long run, so the line is laid out again under the restored
    // option, lest a word after the run be split.
    if (line.textStart() + line.textLength() > m_longRuns[m_nextRun].end)
        line.setLineWidth(width);
    return line;
}

} // namespace kx
