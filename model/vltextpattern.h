#pragma once

#include "kit/wildcardpattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class TextSearch;

// The pattern of a LIKE, MATCHES, CONTAINS or IN comparison with a text, made ready once for
// many texts. They
// come from the project file as they stand, so none may cost more than a bounded amount per
// text: LIKE and CONTAINS take time linear in the text, MATCHES in proportion to the text's
// length and the expression's.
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
    // The most characters a regular expression may compare between two backtracking steps (see
    // RegularExpressionCost), a run of a wildcard pattern that holds a "?" may have, and a text
    // that IN looks within may have: each costs that much for each character, or each entry,
    // tested. A stored filter beyond them is refused (see isCostBounded()).
    static constexpr qsizetype maximumPatternLength = 1000;
    // An ordinary regular expression matches within this many backtracking steps, however long
    // the text: each match is tried within them first, and one that needs more is tried again
    // within its whole limit, and pays each step that limit allows at stepCost, since a step
    // that keeps far more to go back to takes the time of many characters compared.
    static constexpr int fewSteps = 128;
    static constexpr qint64 stepCost = 32;

    // "*" any run of characters, "?" any one character, within one line: a line break of
    // the text is matched only by one in the pattern.
    static VLTextPattern wildcards(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
    // A regular expression that must match the whole text. One whose steps do not bound its
    // cost (RegularExpressionCost::readsWithoutSteps()) matches nothing, as an invalid one does.
    static VLTextPattern regularExpression(const QString& pattern,
                                           Qt::CaseSensitivity caseSensitivity);
    // A text that must stand somewhere in the text.
    static VLTextPattern contained(const QString& text, Qt::CaseSensitivity caseSensitivity);
    // A text in which the text must stand.
    static VLTextPattern within(const QString& text, Qt::CaseSensitivity caseSensitivity);

    // Matches nothing when the thread's VLMatchBudget cannot pay matchCost() for the text.
    bool matches(QStringView text) const;
    // What matching a text of this length costs, in characters compared, a machine word of the
    // search for a run with "?" counted as one: for each character of the text, the words of
    // the longest such run (LIKE), the characters a regular expression compares between two
    // steps (MATCHES, with fewSteps more) or one (CONTAINS); IN adds the text it looks within.
    // Folding the text for case adds its length.
    qint64 matchCost(qsizetype textLength) const;
    // What a regular expression that needs more than fewSteps on a text of this length pays
    // more, before it is tried within its whole limit; 0 for other patterns.
    qint64 backtrackingCost(qsizetype textLength) const;
    // Whether the regular expression reached its limit often enough to match nothing now.
    bool hasGivenUp() const;
    // Whether matching costs no more per character of text than maximumPatternLength allows.
    bool isCostBounded() const;
    // False for a regular expression that does not compile; every other pattern is valid.
    bool isValid() const;

private:
    // The regular expression with each limit it may run under, made for the texts up to a
    // length of 2 to the power of the index.
    struct LimitedExpression
    {
        QString source;
        // Limited to fewSteps.
        QRegularExpression withFewSteps;
        std::vector<QRegularExpression> byLengthBits;
        bool isValid = false;
        // Whether the expression is valid and its steps bound what it reads.
        bool readsInSteps = false;
        qsizetype comparedWithoutChoice = 0;
        mutable std::atomic_int limitsReached{0};

        LimitedExpression(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
        // The answer within fewSteps; nothing when it needs more.
        std::optional<bool> matchesInFewSteps(QStringView text) const;
        bool matches(QStringView text) const;
        bool hasGivenUp() const;
    };

    VLTextPattern() = default;
    // The text folded when case is ignored, as it is compared.
    QString foldedIfNeeded(QStringView text) const;

    // The wildcard pattern of each line, in order.
    std::vector<WildcardPattern> m_lines;
    // Shared by the copies of the pattern, which count the limits reached together.
    std::shared_ptr<LimitedExpression> m_expression;
    // The text a CONTAINS comparison looks for, or the one IN looks within, folded when case
    // is ignored.
    std::shared_ptr<const TextSearch> m_contained;
    std::shared_ptr<const QString> m_within;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseSensitive;
};

// The work that testing conditions on its thread may take while it lives, in units of about
// one character compared: each match of a text pattern pays its VLTextPattern::matchCost()
// before it runs, each other comparison the characters it compares (at least one), and folding
// a text's diacritics away one for each character it looks at and foldingCostPerCharacter more
// for each it folds. A step that would cost
// more than is left is not taken (its condition's answer means nothing) and spends the budget.
// Bounds the work of testing filters as a whole, however many conditions share it. A budget
// made while another lives stands in for it until it ends.
class VLMatchBudget
{
public:
    // Folding takes the text apart and together again, in the time of many comparisons.
    static constexpr qint64 foldingCostPerCharacter = 16;

    explicit VLMatchBudget(qint64 work);
    ~VLMatchBudget();
    VLMatchBudget(const VLMatchBudget&) = delete;
    VLMatchBudget& operator=(const VLMatchBudget&) = delete;

    // Whether a step was refused for want of the work it costs.
    bool isSpent() const { return m_spent; }
    // The work not spent yet.
    qint64 left() const { return m_left; }
    // Takes the work from the thread's budget; false, taking nothing and leaving the budget
    // spent, when it costs more than is left. True when no budget lives.
    static bool spend(qint64 work);
    // Pays for comparing two texts character by character: those of the shorter, and one.
    static bool spendOnComparing(qsizetype length, qsizetype otherLength);
    // Whether the thread's budget refused a step; false when no budget lives.
    static bool hasRefused();

private:
    VLMatchBudget* m_previous;
    qint64 m_left;
    bool m_spent = false;
};
