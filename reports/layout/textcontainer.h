#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

class QPainter;
class QPointF;
class TextLines;

// A run of lines: the index of the first and how many there are.
struct TextLineRange
{
    int first = 0;
    int count = 0;
};

// A run of a text's lines that one part or piece of a report draws.
class TextContainer
{
public:
    TextContainer() = default;
    TextContainer(std::shared_ptr<const TextLines> lines, TextLineRange range);

    qreal usedHeight() const;
    qreal usedWidth() const;
    void draw(QPainter& painter, const QPointF& origin) const;
    QString text() const;

private:
    std::shared_ptr<const TextLines> m_lines;
    TextLineRange m_range;
};
