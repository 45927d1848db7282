#pragma once

#include "kit/wildcardpattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class TextSearch;

// The pattern of a LIKE, MATCHES, CONTAINS or IN comparison with a text, made ready once for
// many texts. They come from the project file as they stand, so none may cost more than a bounded
// amount per character of a text: LIKE and CONTAINS take time linear in the text, MATCHES runs
// within a number of steps in proportion to the text's length. A regular expression that reaches
// that limit on a text leaves its answer for that text undecided (VLMatchBudget).
class VLTextPattern
{
public:
    // The most backtracking steps, and the deepest nesting of them, that one match of a
    // regular expression may take: a base and a number for each character of the text,
    // counted for the text's length rounded up to a power of two, and more for each
    // alternative ("|"), since a match tries each alternative at a place, a step each. An
    // ordinary expression takes a step or two at each place of the text and one for each
    // alternative, and so matches within it over a note of any length; one that needs more
    // leaves the match undecided.
    static constexpr int baseMatchLimit = 1000;
    static constexpr int matchLimitPerCharacter = 3;
    static constexpr int matchLimitPerChoice = 1;
    // The most characters a regular expression may compare between two backtracking steps (see
    // RegularExpressionCost), a run of a wildcard pattern that holds a "?" may have, and a text
    // that IN looks within may have: each costs that much for each character, or each entry,
    // tested. A stored filter beyond them is refused (see isCostBounded()).
    static constexpr qsizetype maximumPatternLength = 1000;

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

    // Matches nothing when the thread's VLMatchBudget cannot pay for the match, or the regular
    // expression reaches its step limit on the text, which leaves the test undecided.
    bool matches(QStringView text) const;
    // Whether the pattern compares texts folded by caseFoldedText(): LIKE, CONTAINS and IN
    // that ignore case.
    bool comparesCaseFolded() const;
    // As matches(), for a text already folded as comparesCaseFolded() asks, which many
    // patterns can share.
    bool matchesFolded(QStringView folded) const;
    // What matching a text of this length, folded, costs, in characters compared, a machine
    // word of the search for a run with "?" counted as one: for each character of the text,
    // the words of the longest such run (LIKE) or one (CONTAINS), IN adding the text it looks
    // within; a regular expression its step limit for the text times the characters it compares
    // between two steps.
    qint64 matchCost(qsizetype textLength) const;
    // Whether matching costs no more per character of text than maximumPatternLength allows.
    bool isCostBounded() const;
    // False for a regular expression that does not compile; every other pattern is valid.
    bool isValid() const;

private:
    // The regular expression with each limit it may run under, made for the texts up to a
    // length of 2 to the power of the index.
    struct LimitedExpression
    {
        std::vector<QRegularExpression> byLengthBits;
        bool isValid = false;
        // Whether the expression is valid and its steps bound what it reads.
        bool readsInSteps = false;
        qsizetype comparedWithoutChoice = 0;
        qsizetype choices = 0;

        LimitedExpression(const QString& pattern, Qt::CaseSensitivity caseSensitivity);
        bool matches(QStringView text) const;
    };

    VLTextPattern() = default;
    // The text folded when case is ignored, as it is compared.
    QString foldedIfNeeded(QStringView text) const;

    // The wildcard pattern of each line, in order.
    std::vector<WildcardPattern> m_lines;
    // Shared by the copies of the pattern.
    std::shared_ptr<const LimitedExpression> m_expression;
    // The text a CONTAINS comparison looks for, or the one IN looks within, folded when case
    // is ignored.
    std::shared_ptr<const TextSearch> m_contained;
    std::shared_ptr<const QString> m_within;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseSensitive;
};

// The work that one test of a record against a predicate may take, on its thread while it
// lives, in units of about one character compared: each comparison pays for the characters it
// compares, a text pattern its VLTextPattern::matchCost() before it runs. The work grows with
// the record's texts, so that any ordinary test of any text takes a small part of it. A test
// whose next step would take more than is left, out of all proportion to the texts, takes no
// more steps and is undecided, as is one in which a regular expression reached its step limit:
// its answer means nothing. A budget made while another lives stands in for it until it ends,
// and tells it whether its test was undecided.
class VLMatchBudget
{
public:
    // The work of a test of a record without texts, and what each character of its texts adds:
    // enough for a hundred conditions that search a text, a dozen regular expressions, or one
    // of seven alternatives over a text of any length.
    static constexpr qint64 baseWork = qint64(1) << 18;
    static constexpr qint64 workPerCharacter = 256;

    // The work of a test of a record whose texts hold this many characters.
    static qint64 workForTexts(qsizetype textLength);

    explicit VLMatchBudget(qint64 work);
    ~VLMatchBudget();
    VLMatchBudget(const VLMatchBudget&) = delete;
    VLMatchBudget& operator=(const VLMatchBudget&) = delete;

    // Whether a step could not be paid, or a regular expression reached its step limit.
    bool isUndecided() const { return m_undecided; }
    // Takes the work from the thread's budget; false, leaving the test undecided, when it costs
    // more than is left. True when no budget lives.
    static bool spend(qint64 work);
    // Pays for comparing two texts character by character: those of the shorter, and one.
    static bool spendOnComparing(qsizetype length, qsizetype otherLength);
    // A step out of all proportion, such as a regular expression that reached its step limit,
    // leaves the test undecided.
    static void noteUndecided();

private:
    VLMatchBudget* m_previous;
    qint64 m_left;
    bool m_undecided = false;
};
