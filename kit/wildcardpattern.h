#pragma once

#include <QString>
#include <QStringView>

#include <memory>

// A pattern in which "*" stands for any run of characters and "?" for any one character (a
// surrogate pair is one character); every other character stands for itself. It matches a
// whole text, or any part of it. Each run between asterisks is placed at the first place it
// fits after the run before, which never leaves less room than a later place would, so
// nothing is tried twice. Finding that place reads each character of the text a bounded number
// of times: a run without "?" is searched for as a text, one with "?" by a machine word of
// state for each 64 of its characters. A match takes time linear in the text's length, and in
// the pattern's when its runs with "?" are short.
class WildcardPattern
{
public:
    enum class Extent { WholeText, AnyPart };

    WildcardPattern(const QString& pattern, Qt::CaseSensitivity caseSensitivity, Extent extent);

    bool matches(QStringView text) const;
    // As matches(), for a text already folded by caseFoldedText() when the pattern ignores case.
    bool matchesFolded(QStringView folded) const;
    // The characters of the longest run between asterisks that holds a "?"; 0 when none does.
    qsizetype longestRunWithAnyCharacter() const;

private:
    class Run;
    struct Runs;

    Qt::CaseSensitivity m_caseSensitivity;
    // The runs between asterisks, without empty ones, shared by the copies of the pattern.
    std::shared_ptr<const Runs> m_runs;
    // Whether the first run must stand at the start of the text and the last at its end.
    bool m_anchoredStart = true;
    bool m_anchoredEnd = true;
};
