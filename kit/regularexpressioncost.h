#pragma once

#include <QStringView>

// What one step of a backtracking match of a regular expression (the PCRE2 language) may cost,
// read from the expression's text. A match limited to a number of backtracking steps then
// takes time in proportion to that number only when each step compares a bounded number of
// characters: when the expression uses none of the constructs that read the text without
// counting steps, and compares few characters between two choices.
class RegularExpressionCost
{
public:
    // Reads a valid expression; an invalid one gives no meaningful answer.
    explicit RegularExpressionCost(QStringView expression);

    // Whether it uses lookaround, atomic groups, possessive repeats, back-references, calls of
    // groups, conditions, callouts or backtracking verbs: each of these can read the whole text
    // within one step, or throw away the steps that would pay for reading it.
    bool readsWithoutSteps() const { return m_readsWithoutSteps; }
    // The most characters it may compare without a choice between: its length with each fixed
    // repeat multiplied out and, of the branches of an alternative, each tried after a step of
    // its own, the longest (more than 2^30 counts as 2^30 + 1).
    qsizetype comparedWithoutChoice() const { return m_comparedWithoutChoice; }
    // The alternatives it holds ("|"): a match tries each of them at a place of the text, a step
    // each.
    qsizetype choices() const { return m_choices; }

private:
    bool m_readsWithoutSteps = false;
    qsizetype m_comparedWithoutChoice = 0;
    qsizetype m_choices = 0;
};
