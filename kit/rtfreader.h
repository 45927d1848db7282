#pragma once

#include <QByteArrayView>

#include <memory>

class QTextDocument;

// Reads RTF into a text document: fonts, colours, bold, italic, underline, strike-through,
// size, paragraph alignment, tabs, line breaks, and hexadecimal and Unicode escapes in the
// document's code pages. Destinations that hold no text (style sheets, pictures, document
// information, ignorable groups) are skipped, and so is any control word it does not know.
class RtfReader
{
public:
    // Null when the data does not start as RTF.
    static std::unique_ptr<QTextDocument> read(QByteArrayView data);
};
