#pragma once

#include "reports/layout/textattributes.h"

#include <QtGlobal>
#include <QVarLengthArray>

#include <memory>
#include <utility>
#include <vector>

class QString;
class QTextDocument;
class TextLines;
struct TextParagraph;

// A text of a report, laid out in lines on the report layout device. The lines for a width
// are made once and kept, so measuring again at the same width costs nothing; containers
// then take runs of them (textcontainer.h).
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
    std::vector<TextParagraph> m_paragraphs;
    // Few widths are ever asked for: usually one, and a second for a measure of the width a
    // text needs.
    mutable QVarLengthArray<std::pair<qreal, std::shared_ptr<const TextLines>>, 2> m_linesByWidth;
};
