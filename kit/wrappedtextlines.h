#pragma once

#include "kit/textmeasuring.h"

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPointF;
class QTextLayout;

namespace kx {

// A plain text wrapped within a width as a painter draws word-wrapped text, a word wider than the
// line broken anywhere (in linear time: LineBreaker), laid out only as far down as a height: the
// lines below it are never laid out, and no more of the text is shaped than a few times what the
// lines above it hold. A row that shows three lines of a long note costs three lines, not the
// note, and they are the lines the whole note has. Line breaks in the text start new lines. A
// width of zero or less takes a character a line.
class WrappedTextLines
{
public:
    WrappedTextLines(const QString& text, const QFont& font, qreal width,
                     qreal maxHeight = unboundedLength);
    ~WrappedTextLines();

    // The height of the lines, never above maxHeight; zero for an empty text.
    qreal height() const { return m_height; }
    // How many characters of the text the lines laid out hold.
    qsizetype laidOutLength() const { return m_laidOutLength; }
    // Draws the lines with their top left at the point, in the painter's font and pen.
    void draw(QPainter& painter, const QPointF& topLeft) const;

private:
    // Lays out the first length characters; true when the lines above maxHeight came out as
    // they do in the whole text.
    bool layOutPrefix(const QString& text, qsizetype length, const QFont& font, qreal width,
                      qreal maxHeight);

    std::unique_ptr<QTextLayout> m_layout;
    int m_lineCount = 0;
    qreal m_height = 0;
    qsizetype m_laidOutLength = 0;
};

} // namespace kx
