#include "kit/wildcardpattern.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

using Extent = WildcardPattern::Extent;

// Every text over the letters up to the length, the empty one first.
QStringList allTexts(const QString& letters, int maximumLength)
{
    QStringList texts{QString()};
    for (qsizetype from = 0, length = 0; length < maximumLength; ++length) {
        const qsizetype to = texts.size();
        for (qsizetype i = from; i < to; ++i) {
            for (const QChar letter : letters)
                texts << texts.at(i) + letter;
        }
        from = to;
    }
    return texts;
}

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

} // namespace

// Placing each run at its first place must never miss a match that a later place would give.
TEST(WildcardPattern, AgreesWithBacktrackingOnEveryShortPatternAndText)
{
    const QStringList patterns = allTexts(u"ab*?"_s, 4);
    const QStringList texts = allTexts(u"ab"_s, 5);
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
