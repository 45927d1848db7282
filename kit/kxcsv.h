#pragma once

#include <QString>
#include <QStringList>

// Quoting, unquoting and reading of CSV text. A qualifier is the character that encloses
// a field (the double quote unless a caller names another); inside a field it is doubled.
namespace kx {

// With a qualifier: every qualifier doubled and the text enclosed in it. Without one: the
// text unchanged when it holds neither the delimiter nor a line feed, else quoted with
// double quotes.
QString stringByQuotingAndEscapingQualifier(const QString& text, const QString& delimiter,
                                            const QString& qualifier = {});
// Removes a qualifier at the start and one at the end, then makes doubled qualifiers
// single. A null qualifier means the double quote.
QString stringByRemovingQualifiersAnEscapesQualifier(const QString& text,
                                                     const QString& qualifier = {});

// Reads the field after position, the index of the delimiter before it (-1 before the
// first field), and moves position to the delimiter after it (or to the text's length).
QString parseCSVFieldFromStartDelimiterQualifier(const QString& text, qsizetype& position,
                                                 QChar delimiter, QChar qualifier = u'"');
// All fields of one line, at most 201. An empty qualifier means the double quote.
QStringList extractComponentsWithDelimiterTextQualifier(const QString& line, QChar delimiter,
                                                        const QString& qualifier = {});
// Reads the line at scanPosition up to a line break outside a qualified part and moves
// scanPosition past the break (CR LF counting as one); a null string for an empty line.
QString getNextCSVLineWithScanPosTextQualifier(const QString& text, qsizetype& scanPosition,
                                               const QString& qualifier = {});

} // namespace kx
