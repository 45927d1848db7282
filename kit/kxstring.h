#pragma once

#include <QString>
#include <QStringConverter>

// Small operations on texts used throughout the application. White space here means
// exactly blank, tab, carriage return and line feed; a no-break space or a form feed is
// not white space.
namespace kx {

constexpr bool isWhitespace(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

// A one-unit string of a UTF-16 code unit; "" for values above 0xFFFF.
QString stringWithCharacter(char32_t unit);
// The symbols shown for the command, option and shift keys.
QString commandKeyIndicatorString();
QString alternateKeyIndicatorString();
QString shiftKeyIndicatorString();
// The bytes up to the terminator decoded in the encoding; a null string for a null pointer
// or bytes that do not decode.
QString stringWithCStringUsingEncoding(const char* bytes, QStringConverter::Encoding encoding);

// True for a null or empty string and for white space only.
bool isNullOrEmpty(QStringView text);
// True when both are null; false when only one is; else an exact or case-blind comparison.
bool stringIsEqualToStringCaseInsensite(const QString& first, const QString& second,
                                        bool caseInsensitive);
// True when the whole text is a plausible address: something, an at sign, dotted labels
// and a last label of two or more letters.
bool isValidEmail(const QString& text);

// The length, one unit shorter when cutting there would split a surrogate pair.
qsizetype lengthNotSplittingSurrogates(QStringView text, qsizetype length);

// The text without any blank (U+0020).
QString stringByRemovingWhitespace(const QString& text);
// The text without leading and trailing white space; the very same string when there is
// none to remove.
QString stringByRemovingSurroundingWhitespace(const QString& text);

// Removes every unit of the text that occurs in the set.
void removeCharactesInSet(QString& text, QStringView set);
// The text without the nine characters that are unsafe in file names: / \ ? % * | " < >
QString sanitizeFileNameString(const QString& text);
// As sanitizeFileNameString(), cut to its first 230 units when longer.
QString saveFilename(const QString& text);

} // namespace kx
