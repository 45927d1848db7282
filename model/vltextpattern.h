#pragma once

#include "kit/wildcardpattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

// The pattern of a LIKE or MATCHES comparison, made ready once for many texts. Both come from
// the project file as they stand, so neither may cost more than a bounded amount per text.
class VLTextPattern
{
public:
    // The most backtracking steps, and the deepest nesting of them, that one match of a
    // regular expression may take; one that needs more matches nothing. Enough for an
    // ordinary expression over a note of a few thousand characters.
    static constexpr int matchLimit = 1000;
    static constexpr int depthLimit = matchLimit;

    // "*" any run of characters, "?" any one character, within one line: a line break of
    // the text is matched only by one in the pattern.
    static VLTextPattern wildcards(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
    // A regular expression that must match the whole text.
    static VLTextPattern regularExpression(const QString& pattern,
                                           Qt::CaseSensitivity caseSensitivity);

    bool matches(QStringView text) const;

private:
    VLTextPattern() = default;

    // The wildcard pattern of each line, in order.
    std::vector<WildcardPattern> m_lines;
    std::optional<QRegularExpression> m_expression;
};
