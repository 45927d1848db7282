#include "kit/textsearch.h"
#include "tests/support/alltexts.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Texts whose letters fold in unusual ways: to another plane's neighbour, from a sign to a
// letter, from a title-case letter, from a final form, or not at all; the empty one first.
const QStringList foldingTexts = (u"|ss|SS|\u00DF|\u1E9E|\u00B5|\u03BC|\u039C|\u03A3|\u03C3"
                                  u"|\u03C2|K|k|\u212A|\u0130|i|I|\u0131|\u01C4|\u01C5|\u01C6"
                                  u"|\u00C5|\u212B|\u00E5|A\u030A|\U00010400|\U00010428"
                                  u"|\U0001E900|\U0001E922|\xD801|\xDC00|Budget REVIEW"
                                  u"|budget review"_s)
                                     .split(u'|');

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
    const QStringList needles = allTexts({u"a"_s, u"b"_s}, 4);
    const QStringList texts = allTexts({u"a"_s, u"b"_s}, 7);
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
