#pragma once

#include <QString>

// The search of the Plan lists: a name matches when it contains the search text, case and
// diacritics ignored. Names are folded once with fold() and matched many times; the search
// text is taken literally, never as a pattern.
class PlanNameSearch
{
public:
    // A null, empty or blank text searches nothing: every name matches.
    explicit PlanNameSearch(const QString& text);

    // Without diacritics (canonical decomposition, combining marks dropped) and case-folded.
    static QString fold(const QString& text);

    bool isEmpty() const { return m_folded.isEmpty(); }
    bool matchesFolded(const QString& foldedName) const;

private:
    QString m_folded;
};
