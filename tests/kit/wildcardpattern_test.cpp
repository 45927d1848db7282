#include "kit/wildcardpattern.h"

#include "kit/textsearch.h"
#include "tests/support/alltexts.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

using Extent = WildcardPattern::Extent;

// The backtracking regular expression the pattern means, to check the matcher against.
QRegularExpression referenceExpression(const QString& pattern, Extent extent)
{
    QString expression;
    for (const QChar c : pattern) {
        expression += c == u'*'   ? u".*"_s
                      : c == u'?' ? u"."_s
                                  : QRegularExpression::escape(QString(c));
    }
    if (extent == Extent::AnyPart)
        expression = u".*"_s + expression + u".*"_s;
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::DotMatchesEverythingOption);
}

// The characters of a text; a lone surrogate is one.
std::vector<char32_t> charactersOf(const QString& text)
{
    std::vector<char32_t> characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            characters.push_back(QChar::surrogateToUcs4(text[i], text[i + 1]));
            ++i;
        } else {
            characters.push_back(text[i].unicode());
        }
    }
    return characters;
}

// The plain backtracking reading of a pattern, one character at a time, each character folded
// on its own when case is ignored.
bool referenceMatches(const std::vector<char32_t>& pattern, size_t p,
                      const std::vector<char32_t>& text, size_t t, Qt::CaseSensitivity cs)
{
    if (p == pattern.size())
        return t == text.size();
    if (pattern[p] == u'*') {
        return referenceMatches(pattern, p + 1, text, t, cs) ||
               (t < text.size() && referenceMatches(pattern, p, text, t + 1, cs));
    }
    if (t == text.size())
        return false;
    const bool same = pattern[p] == u'?' || pattern[p] == text[t] ||
                      (cs == Qt::CaseInsensitive &&
                       QChar::toCaseFolded(pattern[p]) == QChar::toCaseFolded(text[t]));
    return same && referenceMatches(pattern, p + 1, text, t + 1, cs);
}

bool referenceMatches(const QString& pattern, const QString& text, Qt::CaseSensitivity cs,
                      Extent extent)
{
    const QString whole = extent == Extent::AnyPart ? u'*' + pattern + u'*' : pattern;
    return referenceMatches(charactersOf(whole), 0, charactersOf(text), 0, cs);
}

} // namespace

// Placing each run at its first place must never miss a match that a later place would give.
TEST(WildcardPattern, AgreesWithBacktrackingOnEveryShortPatternAndText)
{
    const QStringList patterns = allTexts({u"a"_s, u"b"_s, u"*"_s, u"?"_s}, 4);
    const QStringList texts = allTexts({u"a"_s, u"b"_s}, 5);
    for (const Extent extent : {Extent::WholeText, Extent::AnyPart}) {
        for (const QString& pattern : patterns) {
            const WildcardPattern matcher(pattern, Qt::CaseSensitive, extent);
            const QRegularExpression reference = referenceExpression(pattern, extent);
            for (const QString& text : texts) {
                ASSERT_EQ(matcher.matches(text), reference.match(text).hasMatch())
                    << "pattern \"" << qPrintable(pattern) << "\" text \"" << qPrintable(text)
                    << "\" whole " << (extent == Extent::WholeText);
            }
        }
    }
}

TEST(WildcardPattern, CaseSurrogatePairsAndLongRunsOfStars)
{
    const QString runOfA(2000, u'a');
    const struct
    {
        QString pattern;
        Qt::CaseSensitivity caseSensitivity;
        Extent extent;
        QString text;
        bool matches;
    } cases[] = {
        {u"b*T ?EVIEW"_s, Qt::CaseInsensitive, Extent::WholeText, u"Budget review"_s, true},
        {u"b*T ?EVIEW"_s, Qt::CaseSensitive, Extent::WholeText, u"Budget review"_s, false},
        // A character outside the first plane is one character, folded as one.
        {u"a?b"_s, Qt::CaseSensitive, Extent::WholeText, u"a\U0001F600b"_s, true},
        {u"a??b"_s, Qt::CaseSensitive, Extent::WholeText, u"a\U0001F600b"_s, false},
        {u"\U00010400"_s, Qt::CaseInsensitive, Extent::WholeText, u"\U00010428"_s, true},
        {u"?\U00010400*"_s, Qt::CaseInsensitive, Extent::WholeText, u"x\U00010428yz"_s, true},
        {u"r?v*"_s, Qt::CaseInsensitive, Extent::AnyPart, u"Budget REVIEW"_s, true},
        {u""_s, Qt::CaseSensitive, Extent::WholeText, u""_s, true},
        {u""_s, Qt::CaseSensitive, Extent::WholeText, u"a"_s, false},
        {u""_s, Qt::CaseSensitive, Extent::AnyPart, u"a"_s, true},
        // A failing text is given up on after one pass, however many runs the stars make.
        {u"*a"_s.repeated(40) + u"*b"_s, Qt::CaseSensitive, Extent::WholeText, runOfA, false},
        {u"*a"_s.repeated(40) + u"*"_s, Qt::CaseSensitive, Extent::WholeText, runOfA, true},
        {u"*?a"_s.repeated(40) + u"b"_s, Qt::CaseInsensitive, Extent::AnyPart, runOfA, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WildcardPattern(c.pattern, c.caseSensitivity, c.extent).matches(c.text),
                  c.matches)
            << qPrintable(c.pattern.left(40)) << " on " << qPrintable(c.text.left(40));
    }
}

// The same with case ignored, over letters of both cases and a pair of letters beyond the first
// plane that fold to each other: the pattern and the text are folded once, as a whole.
TEST(WildcardPattern, AgreesWithBacktrackingWhenCaseIsIgnored)
{
    const QStringList patterns = allTexts({u"a"_s, u"B"_s, u"?"_s, u"*"_s, u"\U00010400"_s}, 4);
    const QStringList texts = allTexts({u"A"_s, u"b"_s, u"\U00010428"_s}, 4);
    for (const Extent extent : {Extent::WholeText, Extent::AnyPart}) {
        for (const QString& pattern : patterns) {
            const WildcardPattern matcher(pattern, Qt::CaseInsensitive, extent);
            for (const QString& text : texts) {
                ASSERT_EQ(matcher.matches(text),
                          referenceMatches(pattern, text, Qt::CaseInsensitive, extent))
                    << "pattern \"" << qPrintable(pattern) << "\" text \"" << qPrintable(text)
                    << "\" whole " << (extent == Extent::WholeText);
            }
        }
    }
}

// Patterns whose stars stand together, next to "?", at both ends or nowhere, and letters that
// fold across scripts, from signs, from title case and from final forms, with and without
// regard to case: the matcher answers as the plain backtracking reading does.
TEST(WildcardPattern, AgreesWithBacktrackingOnTrickyPatterns)
{
    const QString longRun = QString(300, u'a');
    const struct
    {
        QString pattern;
        QString text;
    } cases[] = {
        {u"**"_s, u""_s},
        {u"**"_s, u"abc"_s},
        {u"a**c"_s, u"abbc"_s},
        {u"?*"_s, u""_s},
        {u"?*"_s, u"\U0001F600"_s},
        {u"*?"_s, u"ab"_s},
        {u"*??*"_s, u"a"_s},
        {u"*?*?*"_s, u"ab"_s},
        {u"a*?"_s, u"a"_s},
        {u"a*?"_s, u"ab"_s},
        {u"?a*a?"_s, u"xaax"_s},
        {u"?a*a?"_s, u"xax"_s},
        {u"*ab*"_s, u"xxABxx"_s},
        {u"ab*"_s, u"Abab"_s},
        {u"*ab"_s, u"bAB"_s},
        {u"*a?b*b?a*"_s, u"aXbbYa"_s},
        {u"*a?b*b?a*"_s, u"aXbYa"_s},
        {u"\u1E9E*"_s, u"\u00DFx"_s},
        {u"*\u00B5?"_s, u"x\u039Cy"_s},
        {u"\u03A3?\u03A3"_s, u"\u03C3a\u03C2"_s},
        {u"*\u212A*"_s, u"kilo"_s},
        {u"\u01C5*"_s, u"\u01C4ebel"_s},
        {u"\u0130*"_s, u"istanbul"_s},
        {u"?\U00010400?"_s, u"\U0001F600\U00010428a"_s},
        {u"*?\xDC00"_s, u"a\xDC00"_s},
        {u"*a"_s + longRun + u"?b*"_s, longRun.repeated(3) + u"xb"_s},
        {u"*"_s + longRun + u"?b"_s, longRun.repeated(3) + u"xb"_s},
    };
    for (const auto& c : cases) {
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (const Extent extent : {Extent::WholeText, Extent::AnyPart}) {
                EXPECT_EQ(WildcardPattern(c.pattern, cs, extent).matches(c.text),
                          referenceMatches(c.pattern, c.text, cs, extent))
                    << qPrintable(c.pattern.left(40)) << " on " << qPrintable(c.text.left(40))
                    << " case " << cs << " whole " << (extent == Extent::WholeText);
            }
        }
    }
    // A few answers that the folding decides.
    EXPECT_TRUE(WildcardPattern(u"\u1E9E*"_s, Qt::CaseInsensitive, Extent::WholeText)
                    .matches(u"\u00DFx"_s));
    EXPECT_TRUE(WildcardPattern(u"\u03A3?\u03A3"_s, Qt::CaseInsensitive, Extent::WholeText)
                    .matches(u"\u03C3a\u03C2"_s));
    EXPECT_FALSE(WildcardPattern(u"\u0130*"_s, Qt::CaseInsensitive, Extent::WholeText)
                     .matches(u"istanbul"_s));
}

// A run that fits at almost every place of a long text and fails only at its last character
// is looked for in one pass: each character of the text is read a bounded number of times,
// never the run's length again at every place.
TEST(WildcardPattern, LooksForARunInOnePassOverTheText)
{
    const QString text(20000, u'a');
    const QString run(2000, u'a');
    const QString patterns[] = {u"*"_s + run + u"b*"_s, u"*?"_s + run + u"b*"_s,
                                u"*"_s + run + u"?b*"_s, u"*b?"_s + run + u"*"_s};
    for (const QString& pattern : patterns) {
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const WildcardPattern matcher(pattern, cs, Extent::WholeText);
            TextWorkCounter counter;
            EXPECT_FALSE(matcher.matches(text));
            EXPECT_LE(counter.comparisons(), 2 * (text.size() + pattern.size()))
                << qPrintable(pattern.left(10)) << " case " << cs;
        }
    }
}
