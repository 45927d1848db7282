#pragma once

#include "reports/layout/textcontainer.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

// A paragraph of a report text as it is to be set. Plain text has no format runs and takes
// its colour from the paragraph; attributed text brings its runs.
struct TextParagraph
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    QFont font;
    QColor color;
    Qt::Alignment alignment;
    bool wraps;
};

// A text broken into lines at one width, stacked from the top without gaps. It keeps where
// each line breaks and how high it is; a paragraph is laid out and shaped again when its
// lines are drawn, once for all of them, and the paragraph drawn last is kept for the next
// piece, so that long reports hold little memory.
// A paragraph that does not wrap shows as one line cut off with an ellipsis. Lines never
// change once made, so the containers that hold runs of them stay valid.
class TextLines
{
public:
    TextLines(std::vector<TextParagraph> paragraphs, qreal width);
    ~TextLines();
    TextLines(const TextLines&) = delete;
    TextLines& operator=(const TextLines&) = delete;

    int count() const { return int(m_lines.size()); }
    TextLineRange all() const { return {0, count()}; }

    // From the top of the range's first line to the bottom of its last; 0 for no lines.
    qreal height(TextLineRange range) const;
    // The width of the widest line of the range.
    qreal usedWidth(TextLineRange range) const;
    // How many lines from `first` on end within `height` below the top of `first`.
    int countFitting(int first, qreal height) const;

    // Draws the lines of the range with the top of the first at the origin.
    void draw(QPainter& painter, const QPointF& origin, TextLineRange range) const;
    // The characters of the range's lines, one line of text for each.
    QString text(TextLineRange range) const;

private:
    struct Line
    {
        int paragraph;
        int index;
        int start;
        int length;
        qreal top;
        qreal height;
        qreal width;
    };

    std::unique_ptr<QTextLayout> layOut(const TextParagraph& paragraph) const;
    const QTextLayout& layoutOfParagraph(int paragraph) const;
    qreal bottom(int line) const { return m_lines[line].top + m_lines[line].height; }

    std::vector<TextParagraph> m_paragraphs;
    std::vector<Line> m_lines;
    qreal m_width;
    mutable int m_drawnParagraph = -1;
    mutable std::unique_ptr<QTextLayout> m_drawnLayout;
};

// Pours lines into a chain of containers: the first `firstHeight` high, then as many of
// `pageHeight` as the rest needs, each taking the lines that fit. Every container after the
// first takes at least one line, so that a line taller than a page still gets one and pouring
// always ends. The first range may be empty.
std::vector<TextLineRange> pourLines(const TextLines& lines, qreal firstHeight, qreal pageHeight);
