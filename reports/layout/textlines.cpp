/*
 * Breaks paragraphs into lines and answers questions about runs of those lines. The constructor
 * lays out the paragraphs one after another and keeps a record per line; measuring, fitting and
 * text extraction read these records alone, while drawing lays a paragraph out again. pourLines()
 * cuts the lines into consecutive ranges by height, and a TextContainer pairs one such range with
 * the shared lines and forwards to them.
 */
#include "reports/layout/textlines.h"

#include "kit/linebreaker.h"
#include "reports/layout/layoutdevice.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QStringList>
#include <QTextOption>

#include <algorithm>

namespace {

// Sums of fractional line heights may miss a height they equal by a rounding error.
constexpr qreal heightTolerance = 1e-6;

QTextOption textOption(const TextParagraph& paragraph)
{
    // A word wider than the line is broken inside the word rather than left to overflow.
    QTextOption option(paragraph.alignment);
    option.setWrapMode(paragraph.wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                       : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

} // namespace

TextLines::TextLines(std::vector<TextParagraph> paragraphs, qreal width)
    : m_paragraphs(std::move(paragraphs))
    , m_width(width)
{
    // Most paragraphs of a report take one line.
    m_lines.reserve(m_paragraphs.size());
    // Runs on across paragraphs, whereas the positions inside a layout start again at 0 for each
    // paragraph; draw() converts between the two.
    qreal top = 0;
    for (int paragraph = 0; paragraph < int(m_paragraphs.size()); ++paragraph) {
        TextParagraph& shown = m_paragraphs[paragraph];
        std::unique_ptr<QTextLayout> layout = layOut(shown);
        // The shortened text replaces the paragraph's own, so that text() returns it and a later
        // layOut() yields the recorded line again. The paragraphs are this object's copy, so the
        // flow still has the full text for another width.
        if (!shown.wraps && layout->lineAt(0).naturalTextWidth() > width) {
            shown.text = QFontMetricsF(shown.font, reportLayoutDevice())
                             .elidedText(shown.text, Qt::ElideRight, width);
            layout = layOut(shown);
        }
        for (int index = 0; index < layout->lineCount(); ++index) {
            const QTextLine line = layout->lineAt(index);
            m_lines.push_back({paragraph, index, line.textStart(), line.textLength(), top,
                               line.height(), line.naturalTextWidth()});
            top += line.height();
        }
    }
}

TextLines::~TextLines() = default;

// Reads m_width, and must give the same breaks for the same paragraph at any time: the recorded
// line indexes are used on layouts made later.
std::unique_ptr<QTextLayout> TextLines::layOut(const TextParagraph& paragraph) const
{
    auto layout =
        std::make_unique<QTextLayout>(paragraph.text, paragraph.font, reportLayoutDevice());
    layout->setTextOption(textOption(paragraph));
    // Keeps the glyphs shaped for breaking the lines: without the cache, endLayout() drops
    // them and drawing the paragraph would shape every line a second time.
    layout->setCacheEnabled(true);
    if (!paragraph.formats.isEmpty())
        layout->setFormats(paragraph.formats);
    qreal top = 0;
    layout->beginLayout();
    kx::LineBreaker breaker(*layout);
    for (QTextLine line = breaker.createLine(m_width); line.isValid();
         line = breaker.createLine(m_width)) {
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout->endLayout();
    return layout;
}

// The reference holds until another paragraph is asked for, which replaces the layout.
const QTextLayout& TextLines::layoutOfParagraph(int paragraph) const
{
    if (paragraph != m_drawnParagraph) {
        m_drawnLayout = layOut(m_paragraphs[paragraph]);
        m_drawnParagraph = paragraph;
    }
    return *m_drawnLayout;
}

qreal TextLines::height(TextLineRange range) const
{
    if (range.count <= 0)
        return 0;
    return bottom(range.first + range.count - 1) - m_lines[range.first].top;
}

qreal TextLines::usedWidth(TextLineRange range) const
{
    const auto begin = m_lines.begin() + range.first;
    const auto widest = std::max_element(
        begin, begin + range.count, [](const Line& a, const Line& b) { return a.width < b.width; });
    return widest == begin + range.count ? 0 : widest->width;
}

int TextLines::countFitting(int first, qreal height) const
{
    if (first >= count())
        return 0;
    const qreal limit = m_lines[first].top + height + heightTolerance;
    const auto end =
        std::partition_point(m_lines.begin() + first, m_lines.end(),
                             [limit](const Line& line) { return line.top + line.height <= limit; });
    return int(end - m_lines.begin()) - first;
}

void TextLines::draw(QPainter& painter, const QPointF& origin, TextLineRange range) const
{
    if (range.count <= 0)
        return;
    const qreal top = m_lines[range.first].top;
    const QPen pen = painter.pen();
    for (int index = range.first; index < range.first + range.count; ++index) {
        const Line& line = m_lines[index];
        const QTextLine textLine = layoutOfParagraph(line.paragraph).lineAt(line.index);
        painter.setPen(m_paragraphs[line.paragraph].color);
        textLine.draw(&painter, origin + QPointF(0, line.top - top - textLine.y()));
    }
    painter.setPen(pen);
}

QString TextLines::text(TextLineRange range) const
{
    QStringList lines;
    for (int index = range.first; index < range.first + range.count; ++index) {
        const Line& line = m_lines[index];
        // Trimming drops the space at which a line was broken.
        lines << m_paragraphs[line.paragraph].text.mid(line.start, line.length).trimmed();
    }
    return lines.join(u'\n');
}

std::vector<TextLineRange> pourLines(const TextLines& lines, qreal firstHeight, qreal pageHeight)
{
    std::vector<TextLineRange> ranges{{0, lines.countFitting(0, firstHeight)}};
    for (int next = ranges.front().count; next < lines.count(); next += ranges.back().count)
        ranges.push_back({next, std::max(1, lines.countFitting(next, pageHeight))});
    return ranges;
}

TextContainer::TextContainer(std::shared_ptr<const TextLines> lines, TextLineRange range)
    : m_lines(std::move(lines))
    , m_range(range)
{}

qreal TextContainer::usedHeight() const
{
    return m_lines ? m_lines->height(m_range) : 0;
}

qreal TextContainer::usedWidth() const
{
    return m_lines ? m_lines->usedWidth(m_range) : 0;
}

void TextContainer::draw(QPainter& painter, const QPointF& origin) const
{
    if (m_lines)
        m_lines->draw(painter, origin, m_range);
}

QString TextContainer::text() const
{
    return m_lines ? m_lines->text(m_range) : QString();
}
