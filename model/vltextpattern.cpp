#include "model/vltextpattern.h"

#include "kit/regularexpressioncost.h"
#include "kit/textsearch.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts up to 2^8 characters share the smallest limit; the longest text a string holds
// has fewer than 2^31.
constexpr int fewestLengthBits = 8;
constexpr int mostLengthBits = 31;

// The most memory, in KiB, one match may keep for backtracking.
constexpr int heapLimitKiB = 64 * 1024;

int lengthBits(qsizetype length)
{
    return std::max(fewestLengthBits, int(std::bit_width(quint64(length))));
}

thread_local VLMatchBudget* t_currentBudget = nullptr;

// choices: the alternatives of the expression (RegularExpressionCost::choices()).
qint64 matchLimit(int lengthBits, qsizetype choices)
{
    constexpr qint64 mostLimit = std::numeric_limits<qint32>::max();
    const qint64 perCharacter =
        std::min(mostLimit, VLTextPattern::matchLimitPerCharacter +
                                VLTextPattern::matchLimitPerChoice * qint64(choices));
    return std::min(mostLimit,
                    VLTextPattern::baseMatchLimit + perCharacter * (qint64(1) << lengthBits));
}

QString limits(qint64 steps)
{
    return u"(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%1)(*LIMIT_HEAP=%2)(*NO_JIT)(*NO_AUTO_POSSESS)"_s
        .arg(steps)
        .arg(heapLimitKiB);
}

} // namespace

VLTextPattern VLTextPattern::wildcards(const QString& pattern, Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    made.m_caseSensitivity = caseSensitivity;
    for (const QString& line : pattern.split(u'\n'))
        made.m_lines.emplace_back(line, caseSensitivity, WildcardPattern::Extent::WholeText);
    return made;
}

VLTextPattern VLTextPattern::regularExpression(const QString& pattern,
                                               Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    made.m_expression = std::make_shared<const LimitedExpression>(pattern, caseSensitivity);
    return made;
}

VLTextPattern VLTextPattern::contained(const QString& text, Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    made.m_caseSensitivity = caseSensitivity;
    made.m_contained = std::make_shared<const TextSearch>(made.foldedIfNeeded(text));
    return made;
}

VLTextPattern VLTextPattern::within(const QString& text, Qt::CaseSensitivity caseSensitivity)
{
    VLTextPattern made;
    made.m_caseSensitivity = caseSensitivity;
    made.m_within = std::make_shared<const QString>(made.foldedIfNeeded(text));
    return made;
}

QString VLTextPattern::foldedIfNeeded(QStringView text) const
{
    return m_caseSensitivity == Qt::CaseInsensitive ? caseFoldedText(text) : text.toString();
}

VLTextPattern::LimitedExpression::LimitedExpression(const QString& pattern,
                                                    Qt::CaseSensitivity caseSensitivity)
{
    const QString anchored = QRegularExpression::anchoredPattern(pattern);
    const auto options = caseSensitivity == Qt::CaseInsensitive
                             ? QRegularExpression::CaseInsensitiveOption
                             : QRegularExpression::NoPatternOption;
    // Each is compiled when a text of its length first comes. The limits stand first, where
    // the pattern's own text cannot change them. Compiled code does not count the steps back
    // through a repeat of one character, and a repeat made possessive by the compiler leaves
    // no steps to count: without either, every character a repeat reads is a step. The
    // interpreter keeps its backtracking on the heap, which is limited too.
    const RegularExpressionCost cost(pattern);
    choices = cost.choices();
    for (int bits = fewestLengthBits; bits <= mostLengthBits; ++bits)
        byLengthBits.emplace_back(limits(matchLimit(bits, choices)) + anchored, options);
    isValid = byLengthBits.front().isValid();
    readsInSteps = isValid && !cost.readsWithoutSteps();
    comparedWithoutChoice = cost.comparedWithoutChoice();
}

bool VLTextPattern::LimitedExpression::matches(QStringView text) const
{
    if (!readsInSteps)
        return false;
    const QRegularExpressionMatch match =
        byLengthBits[size_t(lengthBits(text.size()) - fewestLengthBits)].match(text);
    // A match that ends in an error, here only a limit reached, is not valid.
    if (!match.isValid())
        VLMatchBudget::noteUndecided();
    return match.hasMatch();
}

bool VLTextPattern::matches(QStringView text) const
{
    if (!comparesCaseFolded())
        return matchesFolded(text);
    // Folded once, as the pattern's text was when it was made.
    return VLMatchBudget::spend(text.size()) && matchesFolded(caseFoldedText(text));
}

bool VLTextPattern::comparesCaseFolded() const
{
    return !m_expression && m_caseSensitivity == Qt::CaseInsensitive;
}

bool VLTextPattern::matchesFolded(QStringView text) const
{
    if (!VLMatchBudget::spend(matchCost(text.size())))
        return false;
    if (m_expression)
        return m_expression->matches(text);
    if (m_contained)
        return m_contained->isFoundIn(text);
    if (m_within)
        return TextSearch(text).isFoundIn(*m_within);
    qsizetype start = 0;
    for (const WildcardPattern& line : m_lines) {
        if (start > text.size())
            return false;
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        if (!line.matchesFolded(text.sliced(start, end - start)))
            return false;
        start = end + 1;
    }
    // Every line of the text had a line of the pattern.
    return start > text.size();
}

qint64 VLTextPattern::matchCost(qsizetype textLength) const
{
    if (m_expression) {
        // One that matches nothing reads nothing.
        if (!m_expression->readsInSteps)
            return 0;
        return matchLimit(lengthBits(textLength), m_expression->choices) *
               std::max<qint64>(1, m_expression->comparedWithoutChoice);
    }
    if (m_contained)
        return textLength;
    if (m_within)
        return textLength + m_within->size();
    qsizetype longestRun = 0;
    for (const WildcardPattern& line : m_lines)
        longestRun = std::max(longestRun, line.longestRunWithAnyCharacter());
    constexpr qsizetype wordBits = 64;
    return qint64(textLength) * std::max<qint64>(1, (longestRun + wordBits - 1) / wordBits);
}

bool VLTextPattern::isCostBounded() const
{
    if (m_expression) {
        return !m_expression->isValid ||
               (m_expression->readsInSteps &&
                m_expression->comparedWithoutChoice <= maximumPatternLength);
    }
    if (m_within)
        return m_within->size() <= maximumPatternLength;
    return std::all_of(m_lines.cbegin(), m_lines.cend(), [](const WildcardPattern& line) {
        return line.longestRunWithAnyCharacter() <= maximumPatternLength;
    });
}

bool VLTextPattern::isValid() const
{
    return !m_expression || m_expression->isValid;
}

qint64 VLMatchBudget::workForTexts(qsizetype textLength)
{
    return baseWork + workPerCharacter * qint64(textLength);
}

VLMatchBudget::VLMatchBudget(qint64 work)
    : m_previous(std::exchange(t_currentBudget, this))
    , m_left(work)
{}

VLMatchBudget::~VLMatchBudget()
{
    t_currentBudget = m_previous;
    if (m_previous && m_undecided)
        m_previous->m_undecided = true;
}

bool VLMatchBudget::spend(qint64 work)
{
    VLMatchBudget* budget = t_currentBudget;
    if (!budget)
        return true;
    if (budget->m_undecided || work > budget->m_left) {
        budget->m_undecided = true;
        return false;
    }
    budget->m_left -= work;
    return true;
}

bool VLMatchBudget::spendOnComparing(qsizetype length, qsizetype otherLength)
{
    return spend(qint64(std::min(length, otherLength)) + 1);
}

void VLMatchBudget::noteUndecided()
{
    if (t_currentBudget)
        t_currentBudget->m_undecided = true;
}
