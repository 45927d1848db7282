#include "reports/layout/textflow.h"

#include "reports/layout/layoutdevice.h"
#include "reports/layout/textlines.h"

#include <QFontMetricsF>
#include <QList>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Line widths beyond this stand for "no limit": the text engine counts in fixed point.
constexpr qreal maximumLineWidth = 1e6;

QTextOption textOption(Qt::Alignment alignment, bool wraps)
{
    QTextOption option(alignment);
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    return option;
}

// Breaks the layout's text into lines of the width, one below the other.
void breakLines(QTextLayout& layout, qreal width)
{
    qreal top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
}

// The formats that still apply to the first `length` characters.
QList<QTextLayout::FormatRange> formatsUpTo(const QList<QTextLayout::FormatRange>& formats,
                                            int length)
{
    QList<QTextLayout::FormatRange> kept;
    for (QTextLayout::FormatRange range : formats) {
        if (range.start >= length)
            continue;
        range.length = std::min(range.length, length - range.start);
        kept << range;
    }
    return kept;
}

} // namespace

struct TextFlow::Paragraph
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    Qt::Alignment alignment;
    bool wraps;
};

TextFlow::TextFlow(const QString& text, const TextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList paragraphs = text.split(lineBreak);
    if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    for (const QString& paragraph : std::as_const(paragraphs)) {
        QTextLayout::FormatRange colour;
        colour.start = 0;
        colour.length = int(paragraph.size());
        colour.format.setForeground(attributes.color);
        m_paragraphs.push_back(
            {paragraph, {colour}, attributes.font, attributes.alignment, attributes.wraps});
    }
}

TextFlow::TextFlow(const QTextDocument& text)
{
    if (text.isEmpty())
        return;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph{{}, {}, text.defaultFont(), block.blockFormat().alignment(), true};
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
                continue;
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                format.setForeground(QColor(Qt::black));
            const QString characters = fragment.text();
            paragraph.formats.append({int(paragraph.text.size()), int(characters.size()), format});
            paragraph.text += characters;
        }
        m_paragraphs.push_back(std::move(paragraph));
    }
}

TextFlow::~TextFlow() = default;

bool TextFlow::isEmpty() const
{
    return m_paragraphs.empty();
}

std::shared_ptr<const TextLines> TextFlow::linesForWidth(qreal width) const
{
    width = std::clamp(width, qreal(0), maximumLineWidth);
    auto& lines = m_linesByWidth[width];
    if (!lines) {
        std::vector<std::unique_ptr<QTextLayout>> layouts;
        layouts.reserve(m_paragraphs.size());
        for (const Paragraph& paragraph : m_paragraphs)
            layouts.push_back(layOut(paragraph, width));
        lines = std::make_shared<const TextLines>(std::move(layouts));
    }
    return lines;
}

qreal TextFlow::lineHeightOfFont(const QFont& font)
{
    return std::ceil(QFontMetricsF(font, reportLayoutDevice()).height());
}

std::unique_ptr<QTextLayout> TextFlow::layOut(const Paragraph& paragraph, qreal width)
{
    auto layout =
        std::make_unique<QTextLayout>(paragraph.text, paragraph.font, reportLayoutDevice());
    layout->setTextOption(textOption(paragraph.alignment, paragraph.wraps));
    layout->setFormats(paragraph.formats);
    breakLines(*layout, width);
    if (!paragraph.wraps && layout->lineAt(0).naturalTextWidth() > width)
        return layOutTruncated(paragraph, width);
    return layout;
}

std::unique_ptr<QTextLayout> TextFlow::layOutTruncated(const Paragraph& paragraph, qreal width)
{
    const QString shown = QFontMetricsF(paragraph.font, reportLayoutDevice())
                              .elidedText(paragraph.text, Qt::ElideRight, width);
    auto layout = std::make_unique<QTextLayout>(shown, paragraph.font, reportLayoutDevice());
    layout->setTextOption(textOption(paragraph.alignment, false));
    layout->setFormats(formatsUpTo(paragraph.formats, int(shown.size())));
    breakLines(*layout, width);
    return layout;
}
