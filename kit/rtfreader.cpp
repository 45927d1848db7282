/*
 * Parses RTF bytes in one pass and builds a QTextDocument through a single cursor. An opening
 * brace saves the current state on a stack and the closing one brings it back, which is how
 * formatting and destinations end with their group. Plain bytes are collected first and decoded
 * together when a brace or control word arrives, with the code page of the font then in force. The
 * font and colour tables have to come before the text that uses them, since a run's format is
 * looked up at the moment the run is inserted.
 */
#include "kit/rtfreader.h"

#include "kit/attributedstring.h"
#include "kit/rtfcharacterformat.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>

#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ansiCodePage = 1252;

// Where the bytes of the current group go: into the document, into the font or colour entry being
// read, or nowhere.
enum class Destination { Text, FontTable, ColourTable, Skipped };

// Groups whose content is no text of the document.
bool isSkippedDestination(QByteArrayView word)
{
    // Built on the first call and kept. Of a field, only the instruction (fldinst) is listed, so
    // the text of its result is still read.
    static const QSet<QByteArray> words = [] {
        const QByteArray names = "annotation atnauthor atnid bkmkend bkmkstart colorschememapping "
                                 "datastore falt filetbl fldinst footer footerf footerl footerr "
                                 "footnote generator header headerf headerl headerr info "
                                 "latentstyles listoverridetable listtable nonshppict object "
                                 "panose pgdsctbl pict revtbl rsidtbl shp stylesheet themedata "
                                 "xmlnstbl";
        const QList<QByteArray> list = names.split(' ');
        return QSet<QByteArray>(list.cbegin(), list.cend());
    }();
    return words.contains(word.toByteArray());
}

// Control words that stand for one character; null for any other word. A cell ends in a tab, and
// textWord() ends the paragraph at \row, so a simple table row becomes one line of tabbed text.
std::optional<char16_t> specialCharacter(QByteArrayView word)
{
    static const QHash<QByteArray, char16_t> characters = {
        {"emdash", u'\u2014'},    {"endash", u'\u2013'},  {"bullet", u'\u2022'},
        {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
        {"rdblquote", u'\u201D'}, {"emspace", u'\u2003'}, {"enspace", u'\u2002'},
        {"line", u'\u2028'},      {"tab", u'\t'},         {"cell", u'\t'}};
    const auto found = characters.constFind(word.toByteArray());
    if (found == characters.cend())
        return std::nullopt;
    return *found;
}

// Turns a font's \fcharset number into a code page: 204 gives 1251. A number outside the table,
// such as 0, gives the document's own code page.
int codePageOfCharset(int charset, int documentCodePage)
{
    static const QHash<int, int> codePages = {{77, 10000}, {128, 932},  {129, 949},  {134, 936},
                                              {136, 950},  {161, 1253}, {162, 1254}, {163, 1258},
                                              {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251},
                                              {222, 874},  {238, 1250}, {255, 437}};
    return codePages.value(charset, documentCodePage);
}

QStringDecoder decoderOfCodePage(int codePage)
{
    static const QHash<int, QByteArray> names = {
        {10000, "macintosh"}, {932, "Shift_JIS"}, {936, "GBK"},   {949, "windows-949"},
        {950, "Big5"},        {437, "IBM437"},    {850, "IBM850"}};
    // A code page without an entry above is named by its number, so 1251 becomes "windows-1251".
    // If Qt does not know the name, the decoder is invalid and CodePageDecoders has to deal with
    // it.
    const QByteArray name = names.value(codePage, "windows-" + QByteArray::number(codePage));
    return QStringDecoder(name.constData());
}

// The decoders of the code pages a document uses, each made once: made for every run of
// text, they took a large share of the reading time.
class CodePageDecoders
{
public:
    QString decode(const QByteArray& bytes, int codePage)
    {
        auto found = m_decoders.find(codePage);
        // An invalid decoder is kept as well, so its name is not looked up again for the next run;
        // the bytes are then read as Latin-1.
        if (found == m_decoders.end())
            found = m_decoders.emplace(codePage, decoderOfCodePage(codePage)).first;
        QStringDecoder& decoder = found->second;
        if (!decoder.isValid())
            return QString::fromLatin1(bytes);
        // Each run is decoded on its own; a sequence cut off at its end is dropped.
        decoder.resetState();
        return decoder.decode(bytes);
    }

private:
    std::map<int, QStringDecoder> m_decoders;
};

struct FontEntry
{
    QString family;
    bool bold = false;
    bool italic = false;
    int charset = 0;
};

// The font of a table name; a PostScript name such as "Helvetica-BoldOblique" gives its
// family and its style.
FontEntry fontEntryFromName(const QString& name, int charset)
{
    FontEntry entry{name.trimmed(), false, false, charset};
    const qsizetype dash = entry.family.indexOf(u'-');
    // A name with a space is kept whole, and so is one that begins with a dash, which would leave
    // no family. "Times-Roman" becomes the family "Times" with neither flag set.
    if (dash > 0 && !entry.family.contains(u' ')) {
        const QString style = entry.family.sliced(dash + 1);
        entry.bold = style.contains(u"Bold"_s);
        entry.italic = style.contains(u"Italic"_s) || style.contains(u"Oblique"_s);
        entry.family.truncate(dash);
    }
    return entry;
}

// What a group carries and restores at its end.
struct GroupState
{
    Destination destination = Destination::Text;
    RtfCharacterFormat character;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1;
};

// Reads one document and can be used once, because parse() moves the finished document out. It
// keeps a view of the data, not a copy, so the bytes must outlive it.
class Parser
{
public:
    explicit Parser(QByteArrayView data)
        : m_data(data)
        , m_document(std::make_unique<QTextDocument>())
        , m_cursor(m_document.get())
    {}

    std::unique_ptr<QTextDocument> parse()
    {
        // Within one edit block the cursor does not lay out the paragraph after every
        // insertion, which would take time growing with the square of its length.
        m_cursor.beginEditBlock();
        while (m_position < m_data.size() && !m_finished) {
            const char c = m_data[m_position++];
            if (c == '{') {
                flushBytes();
                m_stack.append(m_state);
                m_skipCount = 0;
            } else if (c == '}') {
                closeGroup();
            } else if (c == '\\') {
                readControl();
            } else if (c != '\r' && c != '\n') {
                textByte(c);
            }
        }
        // Also reached when the data ends before the outermost group is closed; what was read
        // until then is returned.
        finishDocument();
        return std::move(m_document);
    }

private:
    void closeGroup()
    {
        // The flush comes before the state is restored, since the bytes belong to the group that
        // ends here: in {\b x} the x has to be inserted while bold is still on.
        flushBytes();
        m_skipCount = 0;
        // The end of the outermost group ends the document, and anything after it is ignored. Its
        // state stays in place, because finishDocument() still takes the last paragraph's
        // alignment from it.
        if (m_stack.size() == 1) {
            m_finished = true;
            return;
        }
        if (!m_stack.isEmpty())
            m_state = m_stack.takeLast();
    }

    // Reads what follows a backslash: a letter starts a control word with an optional signed
    // number, anything else is a symbol of one character. In \fs24 the word is fs and the
    // parameter 24.
    void readControl()
    {
        if (m_position >= m_data.size())
            return;
        const char first = m_data[m_position];
        if (!isLetter(first)) {
            ++m_position;
            controlSymbol(first);
            return;
        }
        const qsizetype wordStart = m_position;
        while (m_position < m_data.size() && isLetter(m_data[m_position]))
            ++m_position;
        const QByteArrayView word = m_data.sliced(wordStart, m_position - wordStart);
        std::optional<int> parameter;
        const qsizetype numberStart = m_position;
        if (m_position < m_data.size() && m_data[m_position] == '-')
            ++m_position;
        while (m_position < m_data.size() && isDigit(m_data[m_position]))
            ++m_position;
        if (m_position > numberStart) {
            // A number too large for an int leaves the parameter empty, so the word acts as if
            // none had been written.
            bool ok = false;
            const int value = m_data.sliced(numberStart, m_position - numberStart).toInt(&ok);
            if (ok)
                parameter = value;
        }
        // One space after a control word belongs to the word and is no text; a second one would be
        // inserted.
        if (m_position < m_data.size() && m_data[m_position] == ' ')
            ++m_position;
        controlWord(word, parameter);
    }

    void controlSymbol(char symbol)
    {
        // \'e9 becomes the single byte 0xE9. It joins the collected bytes instead of being decoded
        // here, so a character of two bytes, such as \'82\'a0 in code page 932, reaches the
        // decoder whole.
        if (symbol == '\'') {
            // Exactly two hexadecimal digits; a cut-off escape is dropped.
            const QByteArrayView digits =
                m_data.sliced(m_position).first(std::min<qsizetype>(2, m_data.size() - m_position));
            m_position += digits.size();
            bool ok = false;
            const int value = digits.toInt(&ok, 16);
            if (ok && digits.size() == 2)
                textByte(char(value));
            return;
        }
        if (symbol == '\\' || symbol == '{' || symbol == '}') {
            textByte(symbol);
            return;
        }
        flushBytes();
        if (consumeSkippedCharacter())
            return;
        switch (symbol) {
        case '*':
            // Skips the rest of the group, whatever word follows; the closing brace brings the
            // outer destination back.
            m_state.destination = Destination::Skipped;
            break;
        case '~':
            appendText(u"\u00A0"_s);
            break;
        case '_':
            appendText(u"\u2011"_s);
            break;
        case '\n':
        case '\r':
            endParagraph();
            break;
        default:
            break;
        }
    }

    void controlWord(QByteArrayView word, std::optional<int> parameter)
    {
        // Done before the word is looked at, because it may change the font, the code page or the
        // destination for which the collected bytes are to be decoded.
        flushBytes();
        // Handled ahead of the skip and destination tests, since the data must be stepped over in
        // a skipped picture too. The clamp keeps the position within the data when the count is
        // negative or larger than what is left.
        if (word == "bin") {
            // Raw binary data, which may hold braces and backslashes.
            m_position +=
                std::clamp<qsizetype>(parameter.value_or(0), 0, m_data.size() - m_position);
            return;
        }
        if (word == "u") {
            // The number is a signed 16-bit value: -4064 plus 65536 is 61472, which is U+F020. A
            // character beyond U+FFFF comes as two such words, one for each surrogate.
            const int value = parameter.value_or(0);
            appendText(QString(QChar(char16_t(value < 0 ? value + 0x10000 : value))));
            m_skipCount = m_state.unicodeSkip;
            return;
        }
        if (consumeSkippedCharacter())
            return;
        // A word inside a skipped group may not choose another destination or change the
        // formatting; the group stays skipped up to its closing brace.
        if (m_state.destination == Destination::Skipped)
            return;
        if (isSkippedDestination(word)) {
            m_state.destination = Destination::Skipped;
            return;
        }
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
            return;
        }
        if (word == "colortbl") {
            m_state.destination = Destination::ColourTable;
            return;
        }
        if (m_state.destination == Destination::FontTable) {
            fontTableWord(word, parameter);
        } else if (m_state.destination == Destination::ColourTable) {
            colourTableWord(word, parameter);
        } else {
            textWord(word, parameter);
        }
    }

    void textWord(QByteArrayView word, std::optional<int> parameter)
    {
        // A toggle is on without a number and off with 0, as in \b and \b0.
        const bool on = parameter.value_or(1) != 0;
        if (const std::optional<char16_t> character = specialCharacter(word)) {
            appendText(QString(QChar(*character)));
        } else if (word == "par" || word == "sect" || word == "page" || word == "row") {
            endParagraph();
        } else if (word == "plain") {
            // The font returns to -1, which currentFont() takes as the document's default font.
            m_state.character = {};
        } else if (word == "b") {
            m_state.character.bold = on;
        } else if (word == "i") {
            m_state.character.italic = on;
        } else if (word == "strike") {
            m_state.character.strikeOut = on;
        } else if (word == "ulnone") {
            // Tested before the general ul prefix below, which would read ulnone as switching
            // underlining on.
            m_state.character.underline = false;
        } else if (word.startsWith("ul") && word != "ulc") {
            // Variants such as uldb and ulw all become a plain underline; ulc is left out because
            // it gives a colour.
            m_state.character.underline = on;
        } else if (word == "f") {
            m_state.character.font = parameter.value_or(m_defaultFont);
        } else if (word == "fs") {
            if (parameter.value_or(0) > 0)
                m_state.character.halfPoints = *parameter;
        } else if (word == "cf") {
            // Stored unchecked; charFormat() tests the index against the table when text is
            // inserted.
            m_state.character.colour = parameter.value_or(0);
        } else if (word == "pard") {
            m_state.alignment = Qt::AlignLeft;
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            m_state.alignment = word == "qc"   ? Qt::AlignHCenter
                                : word == "qr" ? Qt::AlignRight
                                : word == "qj" ? Qt::AlignJustify
                                               : Qt::AlignLeft;
        } else if (word == "uc") {
            m_state.unicodeSkip = std::max(0, parameter.value_or(1));
        } else if (word == "ansicpg") {
            m_codePage = parameter.value_or(ansiCodePage);
        } else if (word == "mac") {
            m_codePage = 10000;
        } else if (word == "pc") {
            m_codePage = 437;
        } else if (word == "pca") {
            m_codePage = 850;
        } else if (word == "deff") {
            m_defaultFont = parameter.value_or(0);
        }
    }

    void fontTableWord(QByteArrayView word, std::optional<int> parameter)
    {
        if (word == "f") {
            // A new entry begins, so the charset and name of the one before must not carry over.
            m_fontNumber = parameter.value_or(0);
            m_fontCharset = 0;
            m_fontName.clear();
        } else if (word == "fcharset") {
            m_fontCharset = parameter.value_or(0);
        }
    }

    void colourTableWord(QByteArrayView word, std::optional<int> parameter)
    {
        // Components are held to the range QColor accepts: \red300 counts as 255.
        const int value = std::clamp(parameter.value_or(0), 0, 255);
        if (word == "red")
            m_colourComponents.setRed(value);
        else if (word == "green")
            m_colourComponents.setGreen(value);
        else if (word == "blue")
            m_colourComponents.setBlue(value);
        else
            return;
        m_colourHasComponents = true;
    }

    void textByte(char byte)
    {
        if (m_state.destination == Destination::Skipped || consumeSkippedCharacter())
            return;
        // In a table a semicolon ends an entry; in the text it is an ordinary character. Other
        // bytes in the colour table carry nothing and are dropped.
        if (byte != ';' || m_state.destination == Destination::Text) {
            if (m_state.destination != Destination::ColourTable)
                m_pendingBytes += byte;
            return;
        }
        if (m_state.destination == Destination::FontTable) {
            // The last bytes of the name may still be undecoded, so they have to reach m_fontName
            // before the entry is made from it.
            flushBytes();
            m_fonts.insert(m_fontNumber, fontEntryFromName(m_fontName, m_fontCharset));
            m_fontName.clear();
        } else {
            // An entry without components is stored as null rather than left out, which keeps the
            // later indexes right: ;\red255\green0\blue0; gives null at 0 and red at 1.
            m_colours.append(m_colourHasComponents ? std::optional(m_colourComponents)
                                                   : std::nullopt);
            m_colourComponents = QColor(Qt::black);
            m_colourHasComponents = false;
        }
    }

    // After \u, the fallback characters of readers without Unicode are passed over.
    bool consumeSkippedCharacter()
    {
        // Bytes, symbols and control words each use up one character of the fallback, so an escape
        // such as \'3f counts once and not four times.
        if (m_skipCount <= 0)
            return false;
        --m_skipCount;
        return true;
    }

    void flushBytes()
    {
        if (m_pendingBytes.isEmpty())
            return;
        const QByteArray bytes = std::exchange(m_pendingBytes, {});
        // A name in the font table is decoded by the charset of the entry being read, other text
        // by that of the current font.
        const bool fontName = m_state.destination == Destination::FontTable;
        appendText(m_decoders.decode(bytes, fontName ? fontCodePage() : textCodePage()));
    }

    void appendText(const QString& text)
    {
        // Text for the colour table or a skipped group matches neither branch and is dropped, so
        // callers need not check the destination.
        if (m_state.destination == Destination::FontTable)
            m_fontName += text;
        else if (m_state.destination == Destination::Text && !text.isEmpty())
            m_cursor.insertText(text, charFormat());
    }

    void endParagraph()
    {
        if (m_state.destination != Destination::Text)
            return;
        // The alignment in force at the end of a paragraph counts for the whole of it, so it is
        // set on the block before the cursor moves on to a new one.
        applyBlockFormat();
        m_cursor.insertBlock();
    }

    void applyBlockFormat()
    {
        QTextBlockFormat format = m_cursor.blockFormat();
        format.setAlignment(m_state.alignment);
        m_cursor.setBlockFormat(format);
    }

    void finishDocument()
    {
        // The last paragraph needs no \par: its bytes are inserted and its alignment is set here,
        // before the edit block is closed.
        flushBytes();
        applyBlockFormat();
        m_cursor.endEditBlock();
    }

    QTextCharFormat charFormat() const
    {
        const RtfCharacterFormat& character = m_state.character;
        const FontEntry* font = currentFont();
        QTextCharFormat format;
        if (font && !font->family.isEmpty()) {
            format.setFontFamilies({font->family});
            format.setProperty(kx::fontFamilyKeyProperty, font->family);
        }
        // Half points allow sizes such as 12.5 points, written as \fs25.
        format.setFontPointSize(character.halfPoints / 2.0);
        // Bold may come from \b or from the font's table name, so \b0 does not undo the weight of
        // a font listed as bold.
        const bool bold = character.bold || (font && font->bold);
        format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(character.italic || (font && font->italic));
        format.setFontUnderline(character.underline);
        format.setFontStrikeOut(character.strikeOut);
        // Index 0, an index outside the table and a null entry all leave the foreground unset.
        if (character.colour > 0 && character.colour < m_colours.size() &&
            m_colours[character.colour])
            format.setForeground(*m_colours[character.colour]);
        return format;
    }

    // The font table's entry of the current font; null when the table lacks it.
    const FontEntry* currentFont() const
    {
        const int number = m_state.character.font < 0 ? m_defaultFont : m_state.character.font;
        const auto found = m_fonts.constFind(number);
        // The pointer leads into m_fonts and must not be kept across an insertion there.
        return found == m_fonts.cend() ? nullptr : &*found;
    }

    int textCodePage() const
    {
        const FontEntry* font = currentFont();
        return font ? codePageOfCharset(font->charset, m_codePage) : m_codePage;
    }

    int fontCodePage() const { return codePageOfCharset(m_fontCharset, m_codePage); }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    QByteArrayView m_data;
    qsizetype m_position = 0;
    bool m_finished = false;
    std::unique_ptr<QTextDocument> m_document;
    // Declared after m_document, because members are initialised in this order and the cursor is
    // made from the document.
    QTextCursor m_cursor;
    QList<GroupState> m_stack;
    GroupState m_state;
    QByteArray m_pendingBytes;
    // Not part of GroupState: a brace sets it to 0 instead of saving it.
    int m_skipCount = 0;
    int m_codePage = ansiCodePage;
    int m_defaultFont = 0;
    // Keyed by the number given with \f, since the numbers in a font table may have gaps.
    QHash<int, FontEntry> m_fonts;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    QString m_fontName;
    QList<std::optional<QColor>> m_colours;
    CodePageDecoders m_decoders;
    QColor m_colourComponents = Qt::black;
    bool m_colourHasComponents = false;
};

bool startsAsRtf(QByteArrayView data)
{
    return data.trimmed().startsWith("{\\rtf");
}

} // namespace

std::unique_ptr<QTextDocument> RtfReader::read(QByteArrayView data)
{
    if (!startsAsRtf(data))
        return nullptr;
    // Trimmed as in the test above, so that the parser starts at the opening brace.
    return Parser(data.trimmed()).parse();
}
