#pragma once

#include <QTextLayout>
#include <QTextOption>

#include <vector>

namespace kx {

// Qt's word wrapping scans a run of characters without a break opportunity to its end for every
// line the run fills, so its cost grows with the square of the run's length. Runs longer than
// this are laid out otherwise where that cost matters.
inline constexpr qsizetype longestWordWrappedRun = 256;

// A run of characters from a break opportunity to the next, the blanks that end it included.
struct TextRun
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// The runs of the text longer than longest, in order.
std::vector<TextRun> longRuns(const QString& text, qsizetype longest = longestWordWrappedRun);

// Makes the lines of a QTextLayout one at a time, between its beginLayout() and endLayout(), as
// its text option wraps them. Where that is at word boundaries, a word wider than the line
// broken anywhere, the lines are Qt's, laid out in time linear in the text's length: a line that
// starts within a long run is filled anywhere, as word wrapping fills it, and laid out again at
// word boundaries only when it reaches past the run's end.
class LineBreaker
{
public:
    explicit LineBreaker(QTextLayout& layout);

    // The next line, filled within the width; an invalid line past the text's end.
    QTextLine createLine(qreal width);

private:
    QTextLayout& m_layout;
    QTextOption m_atWords;
    QTextOption m_anywhere;
    std::vector<TextRun> m_longRuns;
    std::size_t m_nextRun = 0;
};

} // namespace kx
