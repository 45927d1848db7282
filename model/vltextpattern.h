#pragma once

#include "kit/wildcardpattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>
#include <vector>

// The pattern of a LIKE or MATCHES comparison, made ready once for many texts. Both come from
// the project file as they stand, so neither may cost more than a bounded amount per text.
class VLTextPattern
{
public:
    // The most backtracking steps, and the deepest nesting of them, that one match of a
    // regular expression may take: a base and a number for each character of the text,
    // counted for the text's length rounded up to a power of two. An ordinary expression looks
    // at each character a few times, and so matches within it over a note of any length; one
    // that needs more matches nothing.
    static constexpr int baseMatchLimit = 1000;
    static constexpr int matchLimitPerCharacter = 3;
    // A regular expression that reached its limit on this many texts is taken for one that
    // backtracks without end: it matches nothing from then on, without trying, and says so once
    // in the log. Bounds the cost of counting many entries to that of a few texts.
    static constexpr int limitsReachedBeforeGivingUp = 10;

    // "*" any run of characters, "?" any one character, within one line: a line break of
    // the text is matched only by one in the pattern.
    static VLTextPattern wildcards(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
    // A regular expression that must match the whole text.
    static VLTextPattern regularExpression(const QString& pattern,
                                           Qt::CaseSensitivity caseSensitivity);

    bool matches(QStringView text) const;
    // Whether the regular expression reached its limit often enough to match nothing now.
    bool hasGivenUp() const;

private:
    // The regular expression with each limit it may run under, made for the texts up to a
    // length of 2 to the power of the index.
    struct LimitedExpression
    {
        QString source;
        std::vector<QRegularExpression> byLengthBits;
        bool isValid = false;
        mutable std::atomic_int limitsReached{0};

        LimitedExpression(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
        bool matches(QStringView text) const;
        bool hasGivenUp() const;
    };

    VLTextPattern() = default;

    // The wildcard pattern of each line, in order.
    std::vector<WildcardPattern> m_lines;
    // Shared by the copies of the pattern, which count the limits reached together.
    std::shared_ptr<LimitedExpression> m_expression;
};
