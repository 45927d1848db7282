#pragma once

#include "reports/layout/textattributes.h"

#include <QtGlobal>

#include <map>
#include <memory>
#include <vector>

class QString;
class QTextDocument;
class QTextLayout;
class TextLines;

// A text of a report, laid out in lines on the report layout device. The lines for a width
// are made once and kept, so measuring again at the same width costs nothing; containers
// then take runs of them (textlines.h).
class TextFlow
{
public:
    // A plain text in the attributes; each line break starts a paragraph, and a line break at
    // the end adds no empty one.
    TextFlow(const QString& text, const TextAttributes& attributes);
    // An attributed text with its own fonts, colours and alignments, its paragraphs wrapping.
    // Embedded objects are left out.
    explicit TextFlow(const QTextDocument& text);
    ~TextFlow();
    TextFlow(const TextFlow&) = delete;
    TextFlow& operator=(const TextFlow&) = delete;

    bool isEmpty() const;
    // The text broken into lines at the width.
    std::shared_ptr<const TextLines> linesForWidth(qreal width) const;

    // The height of one line in the font, rounded up to whole points.
    static qreal lineHeightOfFont(const QFont& font);

private:
    struct Paragraph;

    static std::unique_ptr<QTextLayout> layOut(const Paragraph& paragraph, qreal width);
    static std::unique_ptr<QTextLayout> layOutTruncated(const Paragraph& paragraph, qreal width);

    std::vector<Paragraph> m_paragraphs;
    mutable std::map<qreal, std::shared_ptr<const TextLines>> m_linesByWidth;
};
