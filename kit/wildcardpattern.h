#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// A pattern in which "*" stands for any run of characters and "?" for any one character (a
// surrogate pair is one character); every other character stands for itself. It matches a
// whole text, or any part of it. Each run between asterisks is placed at the first place it
// fits after the run before, which never leaves less room than a later place would, so
// nothing is tried twice: a match takes time linear in the text's length for a given pattern.
class WildcardPattern
{
public:
    enum class Extent { WholeText, AnyPart };

    WildcardPattern(const QString& pattern, Qt::CaseSensitivity caseSensitivity, Extent extent);

    bool matches(QStringView text) const;

private:
    // Where the run ends when it is matched from at; -1 when it does not fit there.
    qsizetype matchAt(QStringView text, qsizetype at, QStringView run) const;
    // Where the run starts when it is matched up to end; -1 when it does not fit there.
    qsizetype matchBackTo(QStringView text, qsizetype end, QStringView run) const;
    // Where the run ends at its first place between from and limit; -1 when nowhere.
    qsizetype find(QStringView text, qsizetype from, qsizetype limit, QStringView run) const;
    bool sameCharacter(char32_t a, char32_t b) const;

    Qt::CaseSensitivity m_caseSensitivity;
    // The runs between asterisks, without empty ones.
    QStringList m_runs;
    // Whether the first run must stand at the start of the text and the last at its end.
    bool m_anchoredStart = true;
    bool m_anchoredEnd = true;
};
