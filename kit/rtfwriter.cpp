/*
 * Turns a QTextDocument into RTF by walking its blocks and their fragments. The body is written
 * first, and a font or colour gets its table index when the body first meets it; after that the
 * two tables are written and put in front of the body. Control words for character formatting
 * appear where a fragment differs from the one before, and the last written format is carried from
 * block to block. Escaping, and the space that parts a control word from text, are left to the
 * output class.
 */
#include "kit/rtfwriter.h"

#include "kit/attributedstring.h"
#include "kit/rtfcharacterformat.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>
#include <optional>

namespace {

constexpr qreal defaultPointSize = 12;

// RTF source under construction: control words and escaped text.
class RtfOutput
{
public:
    void controlWord(const char* word, std::optional<int> parameter = std::nullopt)
    {
        m_bytes += '\\';
        m_bytes += word;
        if (parameter)
            m_bytes += QByteArray::number(*parameter);
        // The next plain character has to be parted from the word by a space, or \b followed by x
        // would read as the word bx. Another control word needs none, as its backslash ends this
        // one.
        m_needsDelimiter = true;
    }

    // Appends bytes unescaped and without a delimiter, so they must be able to follow a control
    // word directly, as a brace, a question mark or a line break can.
    void raw(const QByteArray& bytes)
    {
        m_bytes += bytes;
        m_needsDelimiter = false;
    }

    void text(QStringView text)
    {
        for (const QChar c : text) {
            const char16_t unit = c.unicode();
            if (unit == u'\t') {
                controlWord("tab");
            } else if (unit == QChar::LineSeparator) {
                // Has to be tested before the general case below, which would write U+2028 as a
                // Unicode escape.
                controlWord("line");
            } else if (unit >= 0x80) {
                // A signed 16-bit value and the one fallback character \uc1 announces.
                controlWord("u", int16_t(unit));
                raw("?");
            } else if (unit >= 0x20) {
                if (m_needsDelimiter)
                    m_bytes += ' ';
                if (unit == u'\\' || unit == u'{' || unit == u'}')
                    m_bytes += '\\';
                raw(QByteArray(1, char(unit)));
            }
        }
    }

    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_needsDelimiter = false;
};

// The entries of the font or colour table in the order of their first use; an entry is
// found by its value at once, so documents with many fonts or colours are written quickly.
template <typename T> class EntryTable
{
public:
    // Gives the entry's position, counted from 0, and adds it at the end when it is new. Positions
    // do not change afterwards, so numbers already written into the body stay right.
    qsizetype indexAppending(const T& entry)
    {
        const auto found = m_indexes.constFind(entry);
        if (found != m_indexes.cend())
            return *found;
        m_entries.append(entry);
        m_indexes.insert(entry, m_entries.size() - 1);
        return m_entries.size() - 1;
    }

    const QList<T>& entries() const { return m_entries; }

private:
    QList<T> m_entries;
    QHash<T, qsizetype> m_indexes;
};

const char* alignmentWord(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return "qc";
    if (alignment & Qt::AlignRight)
        return "qr";
    if (alignment & Qt::AlignJustify)
        return "qj";
    // Also the answer for an alignment without a horizontal flag.
    return "ql";
}

// Writes one document once: a second write() would add to the body already collected. It holds a
// reference to the document, which must outlive it.
class DocumentWriter
{
public:
    DocumentWriter(const QTextDocument& document, RtfWriter::Attachments attachments)
        : m_document(document)
        , m_attachments(attachments)
    {}

    QByteArray write()
    {
        // This loop has to finish before the tables are built, because runFormat() fills them on
        // the way.
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            writeBlock(block);
            if (block.next().isValid()) {
                // \par stands between blocks and not after the last one, where RtfReader would
                // take it as the start of a further, empty paragraph.
                m_body.controlWord("par");
                m_body.raw("\n");
            }
        }
        return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n" + fontTable() + colourTable() +
               m_body.bytes() + "}";
    }

private:
    void writeBlock(const QTextBlock& block)
    {
        // Written for each block, so that none takes over the alignment of the one before. \pard
        // leaves character formatting alone, which is why m_current carries on across blocks.
        m_body.controlWord("pard");
        m_body.controlWord(alignmentWord(block.blockFormat().alignment()));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            writeFragment(it.fragment());
    }

    void writeFragment(const QTextFragment& fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        writeFormatChanges(runFormat(format));
        const QString text = fragment.text();
        const QString attachment = format.stringProperty(kx::attachmentStringProperty);
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != QChar::ObjectReplacementCharacter)
                continue;
            // The text before the attachment goes out first. For "ab", an attachment named x.png
            // and "cd", the result is ab[x.png]cd, or abcd when attachments are omitted.
            m_body.text(QStringView(text).sliced(start, i - start));
            if (m_attachments == RtfWriter::Attachments::AsBracketedString && !attachment.isEmpty())
                m_body.text(QString(u'[' + attachment + u']'));
            start = i + 1;
        }
        m_body.text(QStringView(text).sliced(start));
    }

    RtfCharacterFormat runFormat(const QTextCharFormat& format)
    {
        // Attributes that the fragment leaves unset come from the document's default font.
        const QFont font = format.font().resolve(m_document.defaultFont());
        RtfCharacterFormat run;
        run.font = int(m_fonts.indexAppending(font.family()));
        // A font sized in pixels reports -1 here and is written with 12 points. A size of 10.5
        // points becomes 21 half points.
        const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : defaultPointSize;
        run.halfPoints = int(std::lround(points * 2));
        if (format.foreground().style() != Qt::NoBrush) {
            // Entry 0 of the table is the automatic colour; table colours are opaque.
            const QRgb colour = format.foreground().color().rgb() | 0xFF000000u;
            // The first colour has position 0 in m_colours and is therefore written as \cf1.
            run.colour = int(m_colours.indexAppending(colour)) + 1;
        }
        run.bold = font.bold();
        run.italic = font.italic();
        run.underline = font.underline();
        run.strikeOut = font.strikeOut();
        return run;
    }

    void writeFormatChanges(const RtfCharacterFormat& format)
    {
        // m_current starts with font -1, which is no table position, so the first run always
        // writes its \f.
        if (format.font != m_current.font)
            m_body.controlWord("f", format.font);
        if (format.halfPoints != m_current.halfPoints)
            m_body.controlWord("fs", format.halfPoints);
        if (format.colour != m_current.colour)
            m_body.controlWord("cf", format.colour);
        writeToggle("b", format.bold, m_current.bold);
        writeToggle("i", format.italic, m_current.italic);
        if (format.underline != m_current.underline)
            m_body.controlWord(format.underline ? "ul" : "ulnone");
        writeToggle("strike", format.strikeOut, m_current.strikeOut);
        m_current = format;
    }

    void writeToggle(const char* word, bool on, bool wasOn)
    {
        if (on != wasOn)
            m_body.controlWord(word, on ? std::nullopt : std::optional<int>(0));
    }

    QByteArray fontTable() const
    {
        RtfOutput table;
        table.raw("{\\fonttbl");
        const QList<QString>& fonts = m_fonts.entries();
        for (qsizetype i = 0; i < fonts.size(); ++i) {
            table.raw("{");
            // A finished entry reads {\f0\fnil\fcharset0 Arial;}, where the number is the position
            // runFormat() put into the run.
            table.controlWord("f", int(i));
            table.controlWord("fnil");
            table.controlWord("fcharset", 0);
            table.text(fonts[i]);
            table.raw(";}");
        }
        table.raw("}\n");
        return table.bytes();
    }

    QByteArray colourTable() const
    {
        // The semicolon straight after the word is the empty entry 0, which moves the first real
        // colour to index 1.
        QByteArray table = "{\\colortbl;";
        for (const QRgb colour : m_colours.entries()) {
            table += "\\red" + QByteArray::number(qRed(colour)) + "\\green" +
                     QByteArray::number(qGreen(colour)) + "\\blue" +
                     QByteArray::number(qBlue(colour)) + ';';
        }
        return table + "}\n";
    }

    const QTextDocument& m_document;
    RtfWriter::Attachments m_attachments;
    EntryTable<QString> m_fonts;
    EntryTable<QRgb> m_colours;
    RtfCharacterFormat m_current;
    RtfOutput m_body;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document, Attachments attachments)
{
    return DocumentWriter(document, attachments).write();
}
