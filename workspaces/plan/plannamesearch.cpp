/*
 * Folds the search text once and tests names for it; names passed in must already have gone
 * through fold().
 */
#include "workspaces/plan/plannamesearch.h"

PlanNameSearch::PlanNameSearch(const QString& text)
{
    // Blank text leaves m_folded empty; otherwise spaces around the text stay part of the search.
    if (!text.trimmed().isEmpty())
        m_folded = fold(text);
}

QString PlanNameSearch::fold(const QString& text)
{
    // "É" decomposes to "E" plus an accent mark, loses the mark and ends as "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (character.category() != QChar::Mark_NonSpacing)
            folded.append(character);
    }
    return folded.toCaseFolded();
}

bool PlanNameSearch::matchesFolded(const QString& foldedName) const
{
    return m_folded.isEmpty() || foldedName.contains(m_folded);
}
