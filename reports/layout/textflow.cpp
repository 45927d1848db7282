#include "reports/layout/textflow.h"

#include "reports/layout/layoutdevice.h"
#include "reports/layout/textlines.h"

#include <QFontMetricsF>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Line widths beyond this stand for "no limit": the text engine counts in fixed point.
constexpr qreal maximumLineWidth = 1e6;

// The paragraphs of a plain text: split at CR LF, CR or LF, without an empty one after a
// break at the end.
QStringList plainParagraphs(const QString& text)
{
    QStringList paragraphs;
    qsizetype start = 0;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar character = text.at(index);
        if (character != u'\n' && character != u'\r')
            continue;
        paragraphs << text.mid(start, index - start);
        if (character == u'\r' && index + 1 < text.size() && text.at(index + 1) == u'\n')
            ++index;
        start = index + 1;
    }
    if (start < text.size() || paragraphs.isEmpty())
        paragraphs << text.mid(start);
    return paragraphs;
}

// Report text is set without ligatures. The PDF writer gives each glyph the character that
// the font's map leads to it, so a ligature would stand in the file's text as its presentation
// form ("\uFB00" for "ff") and a search for the plain letters would miss the word. Qt's shaper
// sets no ligatures where a letter spacing is set, and 100 per cent keeps the letters and their
// kerning where they are; a spacing of the text's own keeps them apart already.
constexpr qreal unchangedSpacing = 100;

QFont fontWithoutLigatures(QFont font)
{
    if (font.letterSpacing() == 0)
        font.setLetterSpacing(QFont::PercentageSpacing, unchangedSpacing);
    return font;
}

// A run's format may set a spacing of nothing, which would bring the ligatures back.
QTextCharFormat formatWithoutLigatures(QTextCharFormat format)
{
    if (format.fontLetterSpacing() == 0) {
        format.setFontLetterSpacingType(QFont::PercentageSpacing);
        format.setFontLetterSpacing(unchangedSpacing);
    }
    return format;
}

} // namespace

TextFlow::TextFlow(const QString& text, const TextAttributes& attributes)
{
    if (text.isEmpty())
        return;
    for (const QString& paragraph : plainParagraphs(text)) {
        m_paragraphs.push_back({paragraph,
                                {},
                                fontWithoutLigatures(attributes.font),
                                attributes.color,
                                attributes.alignment,
                                attributes.wraps});
    }
}

TextFlow::TextFlow(const QTextDocument& text)
{
    if (text.isEmpty())
        return;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        TextParagraph paragraph{{},
                                {},
                                fontWithoutLigatures(text.defaultFont()),
                                QColor(Qt::black),
                                block.blockFormat().alignment(),
                                true};
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QTextFragment fragment = run.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
                continue;
            const QString characters = fragment.text();
            paragraph.formats.append({int(paragraph.text.size()), int(characters.size()),
                                      formatWithoutLigatures(format)});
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
    const auto made = std::find_if(m_linesByWidth.begin(), m_linesByWidth.end(),
                                   [width](const auto& lines) { return lines.first == width; });
    if (made != m_linesByWidth.end())
        return made->second;
    auto lines = std::make_shared<const TextLines>(m_paragraphs, width);
    return m_linesByWidth.emplace_back(width, std::move(lines)).second;
}

qreal TextFlow::lineHeightOfFont(const QFont& font)
{
    return std::ceil(QFontMetricsF(font, reportLayoutDevice()).height());
}
