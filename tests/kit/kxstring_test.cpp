/*
 * Pins down the edge cases of the kx string helpers: what counts as whitespace, how null differs
 * from empty, which addresses and file names are accepted, and how characters and C strings are
 * converted. The tests share no state and can run in any order. Email addresses run as a
 * parameterised suite, so that one bad case is reported on its own.
 */
#include "kit/kxstring.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXString, WhitespaceIsBlankTabCarriageReturnAndLineFeedOnly)
{
    EXPECT_TRUE(kx::isNullOrEmpty(QString()));
    EXPECT_TRUE(kx::isNullOrEmpty(u""_s));
    EXPECT_TRUE(kx::isNullOrEmpty(u" \t\r\n"_s));
    // The no-break space and the form feed count as content here, although QString::trimmed would
    // strip both. Replacing the helper with Qt's function would therefore change results.
    EXPECT_FALSE(kx::isNullOrEmpty(u"\u00a0"_s));
    EXPECT_FALSE(kx::isNullOrEmpty(u"\f"_s));
    EXPECT_FALSE(kx::isNullOrEmpty(u" x "_s));

    EXPECT_EQ(kx::stringByRemovingSurroundingWhitespace(u"  a b \r\n"_s), u"a b"_s);
    EXPECT_EQ(kx::stringByRemovingSurroundingWhitespace(u" \t "_s), u""_s);
    EXPECT_EQ(kx::stringByRemovingSurroundingWhitespace(u"\u00a0a\f"_s), u"\u00a0a\f"_s);
    const QString untouched = u"ab"_s;
    // Equal data pointers show that text with nothing to strip comes back sharing the input's
    // buffer, without a copy.
    EXPECT_EQ(kx::stringByRemovingSurroundingWhitespace(untouched).constData(),
              untouched.constData());

    // Despite the name, this one removes blanks inside the text too but leaves the tab in place.
    EXPECT_EQ(kx::stringByRemovingWhitespace(u" a\tb c "_s), u"a\tbc"_s);
}

TEST(KXString, CaseInsensitiveEqualityTellsNullFromEmpty)
{
    // The last argument asks for case to be ignored. Null equals null whatever it says, while null
    // and empty differ even when it is true.
    EXPECT_TRUE(kx::stringIsEqualToStringCaseInsensite(QString(), QString(), false));
    EXPECT_FALSE(kx::stringIsEqualToStringCaseInsensite(QString(), u""_s, true));
    EXPECT_FALSE(kx::stringIsEqualToStringCaseInsensite(u"a"_s, QString(), true));
    EXPECT_TRUE(kx::stringIsEqualToStringCaseInsensite(u"Caf\u00c9"_s, u"caf\u00e9"_s, true));
    EXPECT_FALSE(kx::stringIsEqualToStringCaseInsensite(u"Abc"_s, u"abc"_s, false));
    EXPECT_TRUE(kx::stringIsEqualToStringCaseInsensite(u"abc"_s, u"abc"_s, false));
}

struct EmailCase
{
    QString text;
    bool valid;
};

class KXStringEmail : public testing::TestWithParam<EmailCase>
{};

TEST_P(KXStringEmail, MatchesTheWholeText)
{
    // The whole text has to match: the case ending in a line feed fails, though a pattern closed
    // with a plain dollar sign could let it through.
    EXPECT_EQ(kx::isValidEmail(GetParam().text), GetParam().valid) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KXStringEmail,
    testing::Values(EmailCase{u"a@b.cd"_s, true},
                    EmailCase{u"first.last+x@mail.example-1.org"_s, true},
                    EmailCase{u"x@y.z"_s, false}, EmailCase{u"x@localhost"_s, false},
                    EmailCase{u"@example.org"_s, false}, EmailCase{u"x@example..org"_s, false},
                    EmailCase{u"x@example.org\n"_s, false}, EmailCase{u"x@exa_mple.org"_s, false},
                    EmailCase{u""_s, false}));

TEST(KXString, FileNameSanitisingKeepsTheColonAndCutsAt230)
{
    EXPECT_EQ(kx::saveFilename(u"a/b:c?"_s), u"ab:c"_s);
    EXPECT_EQ(kx::sanitizeFileNameString(u"/\\?%*|\"<>x"_s), u"x"_s);
    // Only saveFilename cuts; sanitizeFileNameString keeps the 240 characters. The limit counts
    // UTF-16 units: 229 letters and a surrogate pair make 231, and a cut at 230 would split the
    // pair, so the result falls back to 229.
    EXPECT_EQ(kx::saveFilename(QString(240, u'n')), QString(230, u'n'));
    EXPECT_EQ(kx::sanitizeFileNameString(QString(240, u'n')).size(), 240);
    // A character made of two units is not cut in half.
    EXPECT_EQ(kx::saveFilename(QString(229, u'n') + u"\U0001F600"_s), QString(229, u'n'));
}

TEST(KXString, CharactersAndDecoding)
{
    EXPECT_EQ(kx::stringWithCharacter(0x41), u"A"_s);
    // 0x10000 is one past the largest value that a single UTF-16 unit can hold, and it yields an
    // empty string.
    EXPECT_EQ(kx::stringWithCharacter(0x10000), u""_s);
    EXPECT_EQ(kx::commandKeyIndicatorString(), u"\u2318"_s);
    EXPECT_EQ(kx::alternateKeyIndicatorString(), u"\u2325"_s);
    EXPECT_EQ(kx::shiftKeyIndicatorString(), u"\u21e7"_s);

    EXPECT_TRUE(kx::stringWithCStringUsingEncoding(nullptr, QStringConverter::Utf8).isNull());
    // Decoding ends at the first zero byte, so "tail" is not part of the result.
    EXPECT_EQ(kx::stringWithCStringUsingEncoding("caf\xc3\xa9\0tail", QStringConverter::Utf8),
              u"caf\u00e9"_s);
    EXPECT_EQ(kx::stringWithCStringUsingEncoding("caf\xe9", QStringConverter::Latin1),
              u"caf\u00e9"_s);
    // The byte that is a whole letter in Latin-1 is an unfinished sequence in UTF-8. The result is
    // null, not text with a replacement character.
    EXPECT_TRUE(kx::stringWithCStringUsingEncoding("caf\xe9", QStringConverter::Utf8).isNull());

    QString text = u"a-b_c-d"_s;
    kx::removeCharactesInSet(text, u"-_");
    EXPECT_EQ(text, u"abcd"_s);
}
