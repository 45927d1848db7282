#pragma once

#include <QColor>
#include <QFont>

// How a plain text of a report is set: font, colour, alignment, and whether its paragraphs
// wrap at the width or each show as one line cut off with an ellipsis.
struct TextAttributes
{
    QFont font;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wraps = false;

    bool operator==(const TextAttributes&) const = default;
};
