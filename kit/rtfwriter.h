#pragma once

#include <QByteArray>

class QTextDocument;

// Writes a text document as RTF: font and colour tables, bold, italic, underline,
// strike-through, size, colour, paragraph alignment, tabs and line breaks. Every character
// beyond ASCII is written as a Unicode escape, so the output is plain ASCII.
class RtfWriter
{
public:
    // What becomes of an attachment (an object replacement character).
    enum class Attachments { Omitted, AsBracketedString };

    static QByteArray write(const QTextDocument& document, Attachments attachments);
};
