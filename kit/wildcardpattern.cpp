#include "kit/wildcardpattern.h"

#include "kit/textsearch.h"

#include <QHash>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The character at i and how many code units it takes; a lone surrogate is a character.
std::pair<char32_t, qsizetype> characterAt(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(text[i], text[i + 1]), 2};
    return {text[i].unicode(), 1};
}

// The character that ends before end and how many code units it takes.
std::pair<char32_t, qsizetype> characterBefore(QStringView text, qsizetype end)
{
    if (text[end - 1].isLowSurrogate() && end >= 2 && text[end - 2].isHighSurrogate())
        return {QChar::surrogateToUcs4(text[end - 2], text[end - 1]), 2};
    return {text[end - 1].unicode(), 1};
}

constexpr char32_t anyCharacter = u'?';

// Finds a run with "?" by shifting and masking one bit for each character of the run (Baeza-
// Yates and Gonnet): after each character of the text, bit i tells whether the run's first i + 1
// characters end there.
class AnyCharacterSearch
{
public:
    explicit AnyCharacterSearch(const std::vector<char32_t>& characters)
        : m_length(characters.size())
        , m_words((m_length + 63) / 64)
        , m_anyMask(m_words, 0)
    {
        for (size_t i = 0; i < m_length; ++i) {
            if (characters[i] == anyCharacter)
                m_anyMask[i / 64] |= quint64(1) << (i % 64);
        }
        for (size_t i = 0; i < m_length; ++i) {
            if (characters[i] == anyCharacter)
                continue;
            auto found = m_maskIndex.constFind(characters[i]);
            if (found == m_maskIndex.cend()) {
                found = m_maskIndex.insert(characters[i], m_masks.size());
                m_masks.insert(m_masks.end(), m_anyMask.cbegin(), m_anyMask.cend());
            }
            m_masks[*found + i / 64] |= quint64(1) << (i % 64);
        }
    }

    qsizetype findEnd(QStringView text, qsizetype from, qsizetype limit) const
    {
        std::vector<quint64> state(m_words, 0);
        const size_t lastWord = (m_length - 1) / 64;
        const quint64 lastBit = quint64(1) << ((m_length - 1) % 64);
        qsizetype characters = 0;
        for (qsizetype at = from; at < limit;) {
            const auto [character, size] = characterAt(text, at);
            if (at + size > limit)
                break;
            at += size;
            ++characters;
            const quint64* mask = maskOf(character);
            quint64 carry = 1;
            for (size_t word = 0; word < m_words; ++word) {
                const quint64 shifted = (state[word] << 1) | carry;
                carry = state[word] >> 63;
                state[word] = shifted & mask[word];
            }
            if (state[lastWord] & lastBit) {
                TextWorkCounter::addComparisons(characters);
                return at;
            }
        }
        TextWorkCounter::addComparisons(characters);
        return -1;
    }

private:
    const quint64* maskOf(char32_t character) const
    {
        const auto found = m_maskIndex.constFind(character);
        return found == m_maskIndex.cend() ? m_anyMask.data() : m_masks.data() + *found;
    }

    size_t m_length;
    size_t m_words;
    // The positions of "?", which every character matches.
    std::vector<quint64> m_anyMask;
    // The positions each character of the run matches, those of "?" included.
    QHash<char32_t, size_t> m_maskIndex;
    std::vector<quint64> m_masks;
};

} // namespace

// One run between asterisks, folded when case is ignored, with what finds it in a text.
class WildcardPattern::Run
{
public:
    explicit Run(const QString& run)
    {
        for (qsizetype i = 0; i < run.size();) {
            const auto [character, size] = characterAt(run, i);
            m_characters.push_back(character);
            i += size;
        }
        if (run.contains(u'?'))
            m_anyCharacterSearch.emplace(m_characters);
        else
            m_textSearch.emplace(run);
    }

    qsizetype characterCount() const { return qsizetype(m_characters.size()); }
    bool hasAnyCharacter() const { return m_anyCharacterSearch.has_value(); }

    // Where the run ends when it stands at at; -1 when it does not fit there.
    qsizetype matchAt(QStringView text, qsizetype at) const
    {
        qsizetype compared = 0;
        for (const char32_t wanted : m_characters) {
            if (at >= text.size()) {
                at = -1;
                break;
            }
            const auto [found, size] = characterAt(text, at);
            ++compared;
            if (wanted != anyCharacter && wanted != found) {
                at = -1;
                break;
            }
            at += size;
        }
        TextWorkCounter::addComparisons(compared);
        return at;
    }

    // Where the run starts when it ends at end; -1 when it does not fit there.
    qsizetype matchBackTo(QStringView text, qsizetype end) const
    {
        qsizetype compared = 0;
        for (auto wanted = m_characters.crbegin(); wanted != m_characters.crend(); ++wanted) {
            if (end <= 0) {
                end = -1;
                break;
            }
            const auto [found, size] = characterBefore(text, end);
            ++compared;
            if (*wanted != anyCharacter && *wanted != found) {
                end = -1;
                break;
            }
            end -= size;
        }
        TextWorkCounter::addComparisons(compared);
        return end;
    }

    // Where the run ends at its first place between from and limit; -1 when nowhere.
    qsizetype find(QStringView text, qsizetype from, qsizetype limit) const
    {
        return m_textSearch ? m_textSearch->findEnd(text, from, limit)
                            : m_anyCharacterSearch->findEnd(text, from, limit);
    }

private:
    std::vector<char32_t> m_characters;
    std::optional<TextSearch> m_textSearch;
    std::optional<AnyCharacterSearch> m_anyCharacterSearch;
};

struct WildcardPattern::Runs
{
    std::vector<Run> runs;
};

WildcardPattern::WildcardPattern(const QString& pattern, Qt::CaseSensitivity caseSensitivity,
                                 Extent extent)
    : m_caseSensitivity(caseSensitivity)
    , m_anchoredStart(extent == Extent::WholeText && !pattern.startsWith(u'*'))
    , m_anchoredEnd(extent == Extent::WholeText && !pattern.endsWith(u'*'))
{
    auto runs = std::make_shared<Runs>();
    const QString folded =
        caseSensitivity == Qt::CaseInsensitive ? caseFoldedText(pattern) : pattern;
    for (const QString& run : folded.split(u'*', Qt::SkipEmptyParts))
        runs->runs.emplace_back(run);
    m_runs = std::move(runs);
}

qsizetype WildcardPattern::longestRunWithAnyCharacter() const
{
    qsizetype longest = 0;
    for (const Run& run : m_runs->runs) {
        if (run.hasAnyCharacter())
            longest = std::max(longest, run.characterCount());
    }
    return longest;
}

bool WildcardPattern::matches(QStringView text) const
{
    // Folded once; the runs were folded when the pattern was made.
    if (m_caseSensitivity == Qt::CaseInsensitive && !m_runs->runs.empty())
        return matchesFolded(caseFoldedText(text));
    return matchesFolded(text);
}

bool WildcardPattern::matchesFolded(QStringView text) const
{
    const std::vector<Run>& runs = m_runs->runs;
    if (runs.empty())
        return !m_anchoredStart || text.isEmpty();
    size_t runsFrom = 0;
    size_t runsTo = runs.size();
    qsizetype from = 0;
    qsizetype limit = text.size();
    if (m_anchoredStart) {
        from = runs.front().matchAt(text, 0);
        if (from < 0)
            return false;
        ++runsFrom;
        // Without an asterisk the one run is the whole pattern.
        if (runsTo == 1 && m_anchoredEnd)
            return from == text.size();
    }
    if (m_anchoredEnd && runsFrom < runsTo) {
        limit = runs.back().matchBackTo(text, text.size());
        if (limit < from)
            return false;
        --runsTo;
    }
    for (size_t i = runsFrom; i < runsTo; ++i) {
        from = runs[i].find(text, from, limit);
        if (from < 0)
            return false;
    }
    return true;
}
