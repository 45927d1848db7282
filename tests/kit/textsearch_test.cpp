#include "kit/textsearch.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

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

// Texts whose letters fold in unusual ways: to another plane's neighbour, from a sign to a
// letter, from a title-case letter, from a final form, or not at all.
const QStringList foldingTexts{
    u""_s,
    u"ss"_s,
    u"SS"_s,
    u"\u00DF"_s,
    u"\u1E9E"_s,
    u"\u00B5"_s,
    u"\u03BC"_s,
    u"\u039C"_s,
    u"\u03A3"_s,
    u"\u03C3"_s,
    u"\u03C2"_s,
    u"K"_s,
    u"k"_s,
    u"\u212A"_s,
    u"\u0130"_s,
    u"i"_s,
    u"I"_s,
    u"\u0131"_s,
    u"\u01C4"_s,
    u"\u01C5"_s,
    u"\u01C6"_s,
    u"\u00C5"_s,
    u"\u212B"_s,
    u"\u00E5"_s,
    u"A\u030A"_s,
    u"\U00010400"_s,
    u"\U00010428"_s,
    u"\U0001E900"_s,
    u"\U0001E922"_s,
    u"\xD801"_s,
    u"\xDC00"_s,
    u"Budget REVIEW"_s,
    u"budget review"_s,
};

} // namespace

// Folding a text keeps its length: no character leaves its plane, and a character beyond the
// first keeps its leading surrogate, which comparisons that ignore case never fold.
TEST(TextSearch, CaseFoldingKeepsEveryCharacterInItsPlaneAndItsLeadingSurrogate)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const char32_t folded = QChar::toCaseFolded(c);
        ASSERT_EQ(QChar::requiresSurrogates(folded), QChar::requiresSurrogates(c)) << quint32(c);
        if (QChar::requiresSurrogates(c)) {
            ASSERT_EQ(QChar::highSurrogate(folded), QChar::highSurrogate(c)) << quint32(c);
        }
    }
}

TEST(TextSearch, FoldedTextsAreEqualExactlyWhenTheTextsAreEqualIgnoringCase)
{
    for (const QString& a : foldingTexts) {
        for (const QString& b : foldingTexts) {
            EXPECT_EQ(caseFoldedText(a) == caseFoldedText(b),
                      a.compare(b, Qt::CaseInsensitive) == 0)
                << qPrintable(a) << " / " << qPrintable(b);
        }
    }
}

// Every needle over two letters, within every text over them, from every place and up to
// every limit: where the first place ends, as an index search finds it.
TEST(TextSearch, FindsTheFirstPlaceAnIndexSearchFinds)
{
    const QStringList needles = allTexts(u"ab"_s, 4);
    const QStringList texts = allTexts(u"ab"_s, 7);
    for (const QString& needle : needles) {
        const TextSearch search(needle);
        for (const QString& text : texts) {
            for (qsizetype from = 0; from <= std::min<qsizetype>(text.size(), 2); ++from) {
                for (qsizetype limit = from; limit <= text.size(); ++limit) {
                    const qsizetype at = QStringView(text).first(limit).indexOf(needle, from);
                    ASSERT_EQ(search.findEnd(text, from, limit), at < 0 ? -1 : at + needle.size())
                        << qPrintable(needle) << " in " << qPrintable(text) << " from " << from
                        << " to " << limit;
                }
            }
        }
    }
}

// A lone surrogate is left out as a needle: QString's own search takes one for half of a pair
// when it is the whole needle, and not otherwise.
TEST(TextSearch, ContainsWhatAQStringContainsWithAndWithoutCase)
{
    for (const QString& needle : foldingTexts) {
        if (needle.size() == 1 && needle.at(0).isSurrogate())
            continue;
        for (const QString& text : foldingTexts) {
            const QString framed = u"x"_s + text + u"y"_s;
            for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
                EXPECT_EQ(containsText(framed, needle, cs), framed.contains(needle, cs))
                    << qPrintable(needle) << " in " << qPrintable(framed) << " " << cs;
            }
        }
    }
}

// A needle that nearly fits everywhere, in a text that repeats its start: each unit of the text
// is compared at most twice.
TEST(TextSearch, ComparesEachCharacterOfTheTextAtMostTwice)
{
    const QString text = QString(20000, u'a') + u'b';
    const TextSearch search(QString(QString(2000, u'a') + u'b'));
    TextWorkCounter counter;
    EXPECT_EQ(search.findEnd(text, 0, text.size()), text.size());
    EXPECT_EQ(search.findEnd(text, 0, text.size() - 1), -1);
    EXPECT_LE(counter.comparisons(), 4 * text.size());
}
