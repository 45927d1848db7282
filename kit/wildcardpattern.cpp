#include "kit/wildcardpattern.h"

#include <utility>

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

} // namespace

WildcardPattern::WildcardPattern(const QString& pattern, Qt::CaseSensitivity caseSensitivity,
                                 Extent extent)
    : m_caseSensitivity(caseSensitivity)
    , m_runs(pattern.split(u'*', Qt::SkipEmptyParts))
    , m_anchoredStart(extent == Extent::WholeText && !pattern.startsWith(u'*'))
    , m_anchoredEnd(extent == Extent::WholeText && !pattern.endsWith(u'*'))
{}

bool WildcardPattern::sameCharacter(char32_t a, char32_t b) const
{
    return a == b || (m_caseSensitivity == Qt::CaseInsensitive &&
                      QChar::toCaseFolded(a) == QChar::toCaseFolded(b));
}

qsizetype WildcardPattern::matchAt(QStringView text, qsizetype at, QStringView run) const
{
    for (qsizetype i = 0; i < run.size();) {
        if (at >= text.size())
            return -1;
        const auto [wanted, wantedSize] = characterAt(run, i);
        const auto [found, foundSize] = characterAt(text, at);
        if (wanted != u'?' && !sameCharacter(wanted, found))
            return -1;
        i += wantedSize;
        at += foundSize;
    }
    return at;
}

qsizetype WildcardPattern::matchBackTo(QStringView text, qsizetype end, QStringView run) const
{
    for (qsizetype i = run.size(); i > 0;) {
        if (end <= 0)
            return -1;
        const auto [wanted, wantedSize] = characterBefore(run, i);
        const auto [found, foundSize] = characterBefore(text, end);
        if (wanted != u'?' && !sameCharacter(wanted, found))
            return -1;
        i -= wantedSize;
        end -= foundSize;
    }
    return end;
}

qsizetype WildcardPattern::find(QStringView text, qsizetype from, qsizetype limit,
                                QStringView run) const
{
    const QStringView room = text.first(limit);
    if (!run.contains(u'?')) {
        const qsizetype at = room.indexOf(run, from, m_caseSensitivity);
        return at < 0 ? -1 : at + run.size();
    }
    for (qsizetype at = from; at < limit; at += characterAt(text, at).second) {
        const qsizetype end = matchAt(room, at, run);
        if (end >= 0)
            return end;
    }
    return -1;
}

bool WildcardPattern::matches(QStringView text) const
{
    if (m_runs.isEmpty())
        return !m_anchoredStart || text.isEmpty();
    qsizetype runsFrom = 0;
    qsizetype runsTo = m_runs.size();
    qsizetype from = 0;
    qsizetype limit = text.size();
    if (m_anchoredStart) {
        from = matchAt(text, 0, m_runs.first());
        if (from < 0)
            return false;
        ++runsFrom;
        // Without an asterisk the one run is the whole pattern.
        if (runsTo == 1 && m_anchoredEnd)
            return from == text.size();
    }
    if (m_anchoredEnd && runsFrom < runsTo) {
        limit = matchBackTo(text, text.size(), m_runs.last());
        if (limit < from)
            return false;
        --runsTo;
    }
    for (qsizetype i = runsFrom; i < runsTo; ++i) {
        from = find(text, from, limit, m_runs.at(i));
        if (from < 0)
            return false;
    }
    return true;
}
