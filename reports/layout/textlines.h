#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class QPainter;
class QPointF;
class QTextLayout;

// A run of lines: the index of the first and how many there are.
struct TextLineRange
{
    int first = 0;
    int count = 0;
};

// A text broken into lines at one width, stacked from the top without gaps. Made by a
// TextFlow; it never changes once made, so the containers that hold runs of it stay valid.
class TextLines
{
public:
    // The laid-out paragraphs, each line already broken at the width.
    explicit TextLines(std::vector<std::unique_ptr<QTextLayout>> paragraphs);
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
        qreal top;
        qreal height;
        qreal width;
    };

    qreal bottom(int line) const { return m_lines[line].top + m_lines[line].height; }

    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    std::vector<Line> m_lines;
};

// Pours lines into a chain of containers: the first `firstHeight` high, then as many of
// `pageHeight` as the rest needs, each taking the lines that fit. Every container after the
// first takes at least one line, so that a line taller than a page still gets one and pouring
// always ends. The first range may be empty.
std::vector<TextLineRange> pourLines(const TextLines& lines, qreal firstHeight, qreal pageHeight);

// A run of a text's lines that one part or piece of a report draws.
class TextContainer
{
public:
    TextContainer() = default;
    TextContainer(std::shared_ptr<const TextLines> lines, TextLineRange range);

    bool isEmpty() const { return m_range.count == 0; }
    TextLineRange range() const { return m_range; }
    qreal usedHeight() const;
    qreal usedWidth() const;
    void draw(QPainter& painter, const QPointF& origin) const;
    QString text() const;

private:
    std::shared_ptr<const TextLines> m_lines;
    TextLineRange m_range;
};
