/*
 * Reads numbers and flags from text without ever failing, and writes text as CDATA that an XML
 * parser accepts. The readers skip leading blanks, take what they can use and ignore the rest.
 */
#include "model/vlxmlvalues.h"

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace vlxml {

namespace {

qsizetype skipSpaces(QStringView text, qsizetype index)
{
    while (index < text.size() && text[index].isSpace())
        ++index;
    return index;
}

bool isAllowedInXml(char32_t ch)
{
    // Surrogates are not judged here; appendCDataSection deals with them before it asks.
    if (ch < 0x20)
        return ch == u'\t' || ch == u'\n' || ch == u'\r';
    return ch != 0xFFFE && ch != 0xFFFF;
}

} // namespace

qint64 integerFromText(QStringView text)
{
    qsizetype i = skipSpaces(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulated as a negative number, whose range reaches the smallest 64-bit value.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tests whether value * 10 - digit would fall below the range, without computing it. At
        // -922337203685477580 a digit 8 gives exactly the lowest value, while a 9 saturates. Later
        // digits are then skipped.
        if (saturated || value < (lowest + digit) / 10) {
            saturated = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (saturated)
        return negative ? lowest : std::numeric_limits<qint64>::max();
    if (negative)
        return value;
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus becomes
    // the maximum.
    return value == lowest ? std::numeric_limits<qint64>::max() : -value;
}

int int32FromText(QStringView text)
{
    const qint64 value = integerFromText(text);
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

bool flagFromText(QStringView text)
{
    qsizetype i = skipSpaces(text, 0);
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    // No number is built, so long digit runs cannot overflow: "007" stops at 7 and is true, "000"
    // runs out and is false.
    while (i < text.size() && text[i] == u'0')
        ++i;
    if (i >= text.size())
        return false;
    const QChar ch = text[i];
    return (ch >= u'1' && ch <= u'9') || ch == u'Y' || ch == u'y' || ch == u'T' || ch == u't';
}

void appendCDataSection(QString& out, QStringView text)
{
    out += u"<![CDATA[";
    // Marks where the new content begins, so that the later search leaves earlier text in out
    // alone.
    const qsizetype sectionStart = out.size();
    // Runs of allowed characters are copied whole; most texts are one such run.
    qsizetype runStart = 0;
    bool hasBracket = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        hasBracket = hasBracket || ch == u']';
        // A valid surrogate pair is stepped over as a unit and stays in the run.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
        } else if (ch.isSurrogate() || !isAllowedInXml(ch.unicode())) {
            // Copies the run up to the forbidden character and starts the next one behind it.
            out += text.sliced(runStart, i - runStart);
            runStart = i + 1;
        }
    }
    out += text.sliced(runStart);
    // "]]>" would end the section: the first section ends after "]]", the next starts with ">".
    // Looked for once the forbidden characters are gone, as they may stand inside one.
    if (hasBracket && QStringView(out).sliced(sectionStart).contains(u"]]>")) {
        // For example, "a]]>b" becomes "a]]]]><![CDATA[>b", which reads back as the original.
        QString section = out.sliced(sectionStart);
        out.truncate(sectionStart);
        out += section.replace(u"]]>"_s, u"]]]]><![CDATA[>"_s);
    }
    out += u"]]>";
}

} // namespace vlxml
