/*
 * Small text helpers that keep no state between calls except one compiled pattern. The blank test
 * and the trimming share isWhitespace(), so they agree on what counts as empty. File names pass
 * through a chain: saveFilename() calls sanitizeFileNameString(), which filters with
 * removeCharactesInSet(), and then cuts where lengthNotSplittingSurrogates() allows.
 */
#include "kit/kxstring.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace kx {
namespace {

constexpr qsizetype saveFilenameMaximumLength = 230;

} // namespace

QString stringWithCharacter(char32_t unit)
{
    // The cast below would drop the high bits: 0x1F600 would come out as 0xF600.
    if (unit > 0xFFFF)
        return u""_s;
    return QString(QChar(char16_t(unit)));
}

QString commandKeyIndicatorString()
{
    return u"\u2318"_s;
}

QString alternateKeyIndicatorString()
{
    return u"\u2325"_s;
}

QString shiftKeyIndicatorString()
{
    return u"\u21E7"_s;
}

QString stringWithCStringUsingEncoding(const char* bytes, QStringConverter::Encoding encoding)
{
    if (!bytes)
        return {};
    // Stateless makes a sequence cut off at the end an error instead of input held back for a next
    // call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(std::strlen(bytes))));
    if (decoder.hasError())
        return {};
    return text;
}

bool isNullOrEmpty(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isWhitespace(c.unicode()); });
}

bool stringIsEqualToStringCaseInsensite(const QString& first, const QString& second,
                                        bool caseInsensitive)
{
    // compare() takes null and empty as equal, so null is settled first: null and "" differ here.
    if (first.isNull() || second.isNull())
        return first.isNull() && second.isNull();
    return first.compare(second, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0;
}

bool isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"^.+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2}[A-Za-z]*$"_s));
    return pattern.match(text).hasMatch();
}

qsizetype lengthNotSplittingSurrogates(QStringView text, qsizetype length)
{
    // The bounds are tested first because the units on both sides of the cut are read.
    if (length > 0 && length < text.size() && text[length - 1].isHighSurrogate() &&
        text[length].isLowSurrogate())
        return length - 1;
    return length;
}

QString stringByRemovingWhitespace(const QString& text)
{
    QString result = text;
    result.remove(u' ');
    return result;
}

QString stringByRemovingSurroundingWhitespace(const QString& text)
{
    auto first = std::find_if_not(text.cbegin(), text.cend(),
                                  [](QChar c) { return isWhitespace(c.unicode()); });
    // The backward search stops at first, so text of white space only gives an empty range; " ab "
    // gives the range 1 to 3.
    auto last = std::find_if_not(text.crbegin(), std::make_reverse_iterator(first), [](QChar c) {
                    return isWhitespace(c.unicode());
                }).base();
    if (first == text.cbegin() && last == text.cend())
        return text;
    return QString(first, last - first);
}

void removeCharactesInSet(QString& text, QStringView set)
{
    text.removeIf([set](QChar c) { return set.contains(c); });
}

QString sanitizeFileNameString(const QString& text)
{
    QString result = text;
    removeCharactesInSet(result, u"/\\?%*|\"<>");
    return result;
}

QString saveFilename(const QString& text)
{
    QString name = sanitizeFileNameString(text);
    // When units 229 and 230, counted from 0, form a pair, 229 units remain.
    if (name.size() > saveFilenameMaximumLength)
        name.truncate(lengthNotSplittingSurrogates(name, saveFilenameMaximumLength));
    return name;
}

} // namespace kx
