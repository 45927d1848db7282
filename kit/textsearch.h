#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The text with each character replaced by its simple case folding. Folding keeps every
// character in its plane, so the length stays the same, and two texts are equal without regard
// to case exactly when their folded forms are equal.
QString caseFoldedText(QStringView text);

// Finds one text within others, comparing code units as they are: a search that ignores case
// folds both sides with caseFoldedText() first. Each unit of a searched text is compared at most
// twice, however the texts repeat themselves, so a search takes time linear in the text's length
// (Knuth, Morris and Pratt); the needle is made ready once, in time linear in its own.
class TextSearch
{
public:
    explicit TextSearch(QStringView needle);

    // Where the needle's first place at or after from that ends no later than limit ends; -1
    // when there is none.
    qsizetype findEnd(QStringView text, qsizetype from, qsizetype limit) const;
    bool isFoundIn(QStringView text) const { return findEnd(text, 0, text.size()) >= 0; }

private:
    QString m_needle;
    // For each length of a start of the needle, the length of the longest start of the needle
    // that also ends it, shorter than itself.
    std::vector<qsizetype> m_borders;
};

// Whether the needle stands anywhere in the text, in time linear in both.
bool containsText(QStringView text, QStringView needle, Qt::CaseSensitivity caseSensitivity);

// Counts, on its thread while it lives, the characters that text searches compared, the texts
// that were folded and the longest piece of a text decomposed at once: a seam through which tests
// see how the work of a match grows.
class TextWorkCounter
{
public:
    TextWorkCounter();
    ~TextWorkCounter();
    TextWorkCounter(const TextWorkCounter&) = delete;
    TextWorkCounter& operator=(const TextWorkCounter&) = delete;

    qint64 comparisons() const { return m_comparisons; }
    qint64 folds() const { return m_folds; }
    qsizetype longestDecomposed() const { return m_longestDecomposed; }

    static void addComparisons(qint64 count);
    static void addFold();
    static void addDecomposed(qsizetype length);

private:
    TextWorkCounter* m_previous;
    qint64 m_comparisons = 0;
    qint64 m_folds = 0;
    qsizetype m_longestDecomposed = 0;
};
