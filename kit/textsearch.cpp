/*
 * Folds case, searches texts in linear time and tallies that work for tests. A TextSearch builds
 * its border table once from the needle and can then search many texts; containsText() does both
 * for one pair, folding the two sides first when case is ignored. Folds and comparisons are
 * reported through t_currentCounter to the newest counter on the thread, or dropped when there is
 * none.
 */
#include "kit/textsearch.h"

#include <algorithm>

namespace {

thread_local TextWorkCounter* t_currentCounter = nullptr;

} // namespace

QString caseFoldedText(QStringView text)
{
    TextWorkCounter::addFold();
    QString folded(text.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(folded.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            out[i] = unit >= u'A' && unit <= u'Z' ? char16_t(unit + 0x20) : unit;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   text[i + 1].isLowSurrogate()) {
            // A pair is folded as one character and written back as two units; the extra step of i
            // passes its second half.
            const char32_t character =
                QChar::toCaseFolded(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            out[i] = QChar::highSurrogate(character);
            out[++i] = QChar::lowSurrogate(character);
        } else {
            // A lone surrogate stays as it is.
            out[i] = char16_t(QChar::toCaseFolded(char32_t(unit)));
        }
    }
    return folded;
}

TextSearch::TextSearch(QStringView needle)
    : m_needle(needle.toString())
    , m_borders(size_t(needle.size()) + 1, 0)
{
    // Each border extends the one before it, falling back to ever shorter borders until the next
    // unit fits. For "abab" the table is 0, 0, 0, 1, 2.
    qsizetype border = 0;
    for (qsizetype i = 1; i < m_needle.size(); ++i) {
        while (border > 0 && m_needle[i] != m_needle[border])
            border = m_borders[size_t(border)];
        if (m_needle[i] == m_needle[border])
            ++border;
        m_borders[size_t(i) + 1] = border;
    }
}

qsizetype TextSearch::findEnd(QStringView text, qsizetype from, qsizetype limit) const
{
    const qsizetype length = m_needle.size();
    if (length == 0)
        return from <= limit ? from : -1;
    qsizetype comparisons = 0;
    qsizetype matched = 0;
    qsizetype end = -1;
    // The position in the text never moves back. Searching "abac" in "ababac", the unit at 3 fails
    // against "c" with 3 matched; the border of 3 is 1, "b" fits there, and the match ends at 6.
    for (qsizetype i = from; i < limit; ++i) {
        // Each failed comparison shortens matched, which only the loop's step lengthens.
        while (matched > 0 && text[i] != m_needle[matched]) {
            ++comparisons;
            matched = m_borders[size_t(matched)];
        }
        ++comparisons;
        if (text[i] == m_needle[matched] && ++matched == length) {
            end = i + 1;
            break;
        }
    }
    TextWorkCounter::addComparisons(comparisons);
    return end;
}

bool containsText(QStringView text, QStringView needle, Qt::CaseSensitivity caseSensitivity)
{
    if (caseSensitivity == Qt::CaseSensitive)
        return TextSearch(needle).isFoundIn(text);
    return TextSearch(caseFoldedText(needle)).isFoundIn(caseFoldedText(text));
}

// Counters nest: each remembers the one it displaces and puts it back when destroyed, so they must
// end in reverse order, on the thread that made them.
TextWorkCounter::TextWorkCounter()
    : m_previous(std::exchange(t_currentCounter, this))
{}

TextWorkCounter::~TextWorkCounter()
{
    t_currentCounter = m_previous;
}

void TextWorkCounter::addComparisons(qint64 count)
{
    if (t_currentCounter)
        t_currentCounter->m_comparisons += count;
}

void TextWorkCounter::addFold()
{
    if (t_currentCounter)
        ++t_currentCounter->m_folds;
}

void TextWorkCounter::addDecomposed(qsizetype length)
{
    if (t_currentCounter)
        t_currentCounter->m_longestDecomposed =
            std::max(t_currentCounter->m_longestDecomposed, length);
}
