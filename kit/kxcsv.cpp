/*
 * Writes and reads delimited text in which a field may be enclosed in a qualifier. Reading takes
 * two passes: one function cuts the next line out of the text with its qualifiers still in place,
 * and another splits such a line into fields. Both passes carry a position that the caller or the
 * loop hands from call to call, and both use just the first character of the qualifier, while the
 * quoting functions use the whole string.
 */
#include "kit/kxcsv.h"

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

constexpr qsizetype maximumFieldsPerLine = 201;

QChar firstCharacterOr(const QString& qualifier, QChar fallback)
{
    return qualifier.isEmpty() ? fallback : qualifier.front();
}

QString enclosedIn(const QString& text, const QString& qualifier)
{
    // The qualifier must not be empty. Doubling comes before enclosing, otherwise the outer
    // qualifiers would be doubled too.
    QString escaped = text;
    escaped.replace(qualifier, qualifier + qualifier);
    return qualifier + escaped + qualifier;
}

// The platform's newline set: LF, VT, FF, CR, NEL, line and paragraph separators.
bool isNewline(QChar c)
{
    const char16_t unit = c.unicode();
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

} // namespace

QString stringByQuotingAndEscapingQualifier(const QString& text, const QString& delimiter,
                                            const QString& qualifier)
{
    if (!qualifier.isEmpty())
        return enclosedIn(text, qualifier);
    if (!text.contains(delimiter) && !text.contains(u'\n'))
        return text;
    return enclosedIn(text, u"\""_s);
}

QString stringByRemovingQualifiersAnEscapesQualifier(const QString& text, const QString& qualifier)
{
    // An empty qualifier that is not null leaves the text as it is.
    const QString q = qualifier.isNull() ? u"\""_s : qualifier;
    QString result = text;
    if (q.isEmpty())
        return result;
    if (result.startsWith(q))
        result.remove(0, q.size());
    if (result.endsWith(q))
        result.chop(q.size());
    return result.replace(q + q, q);
}

QString parseCSVFieldFromStartDelimiterQualifier(const QString& text, qsizetype& position,
                                                 QChar delimiter, QChar qualifier)
{
    const qsizetype length = text.size();
    const qsizetype start = position + 1;
    // This is the empty field after a trailing delimiter: "a," gives "a" and then "". An empty
    // line likewise gives one empty field.
    if (start >= length) {
        position = length;
        return u""_s;
    }
    if (text[start] != qualifier) {
        const qsizetype next = text.indexOf(delimiter, start);
        position = next < 0 ? length : next;
        return text.sliced(start, position - start);
    }
    // A qualifier as the last character encloses nothing, so it is itself the field's text.
    if (start == length - 1) {
        position = length;
        return QString(qualifier);
    }

    // Looks for the closing qualifier and steps over doubled ones. In "a""b",c the pair at 2 and 3
    // is skipped, the qualifier at 5 closes, the field becomes a"b and position moves to the comma
    // at 6. Without a closing qualifier the field runs to the end of the text.
    qsizetype close = start + 1;
    while (close < length) {
        if (text[close] == qualifier) {
            if (close + 1 < length && text[close + 1] == qualifier) {
                close += 2;
                continue;
            }
            break;
        }
        ++close;
    }
    QString field = text.sliced(start + 1, std::min(close, length) - start - 1);
    field.replace(QString(2, qualifier), QString(qualifier));
    position = close < length ? close + 1 : length;
    return field;
}

QStringList extractComponentsWithDelimiterTextQualifier(const QString& line, QChar delimiter,
                                                        const QString& qualifier)
{
    const QChar q = firstCharacterOr(qualifier, u'"');
    QStringList fields;
    // Stands for a delimiter before the first character, so the first field is read like the
    // others.
    qsizetype position = -1;
    while (position < line.size() && fields.size() < maximumFieldsPerLine)
        fields.append(parseCSVFieldFromStartDelimiterQualifier(line, position, delimiter, q));
    return fields;
}

QString getNextCSVLineWithScanPosTextQualifier(const QString& text, qsizetype& scanPosition,
                                               const QString& qualifier)
{
    const QChar q = firstCharacterOr(qualifier, u'"');
    const qsizetype length = text.size();
    qsizetype i = scanPosition;
    bool qualified = false;
    while (i < length) {
        const QChar c = text[i];
        if (c == q) {
            // A doubled qualifier inside a qualified part is text; skipping both characters keeps
            // the part open, so a line break after them still belongs to the field.
            if (qualified && i + 1 < length && text[i + 1] == q) {
                i += 2;
                continue;
            }
            qualified = !qualified;
        } else if (!qualified && isNewline(c)) {
            break;
        }
        ++i;
    }
    const QString line = text.sliced(scanPosition, i - scanPosition);
    if (i < length) {
        ++i;
        if (i < length - 1 && isNewline(text[i]))
            ++i;
    }
    scanPosition = i;
    // A null string does not mean the end of the text; scanPosition reaching its length does.
    return line.isEmpty() ? QString() : line;
}

} // namespace kx
