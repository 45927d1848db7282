#include "kit/kxdata.h"

#include "kit/kxexception.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXData, HexTextToBytes)
{
    const std::pair<QString, QByteArray> cases[] = {
        {u"  0xABc"_s, QByteArray("\x0a\xbc", 2)},
        {u"\t\n0X00ff"_s, QByteArray("\x00\xff", 2)},
        {u"abc"_s, QByteArray("\x0a\xbc", 2)},
        {u"7"_s, QByteArray("\x07", 1)},
        {u"0x"_s, QByteArray()},
        {u"   "_s, QByteArray()},
        {u""_s, QByteArray()},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(kx::decodeHexString(text), bytes) << text.toStdString();
        EXPECT_EQ(kx::dataWithHexString(text), bytes) << text.toStdString();
    }
}

TEST(KXData, IllegalHexDigitIsReportedOrThrown)
{
    const std::pair<QString, QChar> cases[] = {
        {u"12 "_s, u' '}, {u"0xg1"_s, u'g'}, {u"1 2"_s, u' '}, {u"ä1"_s, u'ä'}, {u"x12"_s, u'x'}};
    for (const auto& [text, digit] : cases) {
        KXException failure;
        EXPECT_FALSE(kx::decodeHexString(text, &failure).has_value()) << text.toStdString();
        EXPECT_EQ(failure.name(), u"IllegalHexDigit"_s);
        EXPECT_EQ(
            failure.reason(),
            u"Attempt to interpret a string containing '%1' as a hexidecimal value"_s.arg(digit));
        try {
            kx::dataWithHexString(text);
            ADD_FAILURE() << "no exception for " << text.toStdString();
        } catch (const KXException& thrown) {
            EXPECT_EQ(thrown.name(), u"IllegalHexDigit"_s);
        }
    }
}

TEST(KXData, HexTextOfBytes)
{
    const QByteArray bytes("\x0a\xbc\xff\x00", 4);
    EXPECT_EQ(kx::lowercaseHexString(bytes), u"0x0abcff00"_s);
    EXPECT_EQ(kx::unadornedLowercaseHexString(bytes), u"0abcff00"_s);
    EXPECT_EQ(kx::lowercaseHexString(QByteArray()), u"0x"_s);
    EXPECT_EQ(kx::decodeHexString(kx::lowercaseHexString(bytes)), bytes);
}

TEST(KXData, Base64TextOfBytes)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"abc", u"YWJj"_s},
        {"ab", u"YWI="_s},
        {"a", u"YQ=="_s},
        {"", u""_s},
        {QByteArray(60, 'x'), QString(u"eHh4"_s).repeated(20)}, // no line breaks
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(kx::base64String(bytes), text) << bytes.toStdString();
}

TEST(KXData, Base64TextToBytes)
{
    const std::pair<QString, QByteArray> cases[] = {
        {u"YWJj"_s, "abc"},    {u"YW\r\nJj"_s, "abc"}, {u"YWI="_s, "ab"},       {u"YQ=="_s, "a"},
        {u"YWI=YWJj"_s, "ab"}, {u"YWJj=YQ"_s, "abc"},  {u" Y-W.J*j "_s, "abc"}, {u""_s, ""},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(kx::decodeBase64String(text), bytes) << text.toStdString();
        EXPECT_EQ(kx::dataWithBase64String(text), bytes) << text.toStdString();
    }
}

TEST(KXData, Base64RoundTripOfEveryByteAndPadding)
{
    for (int length = 0; length <= 258; ++length) {
        QByteArray bytes(length, '\0');
        for (int i = 0; i < length; ++i)
            bytes[i] = char(255 - i);
        EXPECT_EQ(kx::decodeBase64String(kx::base64String(bytes)), bytes) << length;
    }
}

TEST(KXData, Base64PrematureEndIsReportedOrThrown)
{
    for (const QString& text : {u"YWJ"_s, u"Y"_s, u"YWJjY"_s, u"Y==="_s}) {
        KXException failure;
        EXPECT_FALSE(kx::decodeBase64String(text, &failure).has_value()) << text.toStdString();
        EXPECT_EQ(failure.name(), u"Base64Error"_s);
        EXPECT_EQ(failure.reason(), u"Premature end of Base64 string"_s);
        EXPECT_THROW(kx::dataWithBase64String(text), KXException) << text.toStdString();
    }
}

TEST(KXData, NonAsciiBase64TextGivesNothingWithoutThrowing)
{
    KXException failure;
    EXPECT_FALSE(kx::decodeBase64String(u"YWJj€"_s, &failure).has_value());
    EXPECT_TRUE(failure.name().isEmpty());
    EXPECT_FALSE(kx::dataWithBase64String(u"YWJj€"_s).has_value());
}

TEST(KXData, Digests)
{
    EXPECT_EQ(kx::md5Digest(QByteArray()), u"d41d8cd98f00b204e9800998ecf8427e"_s);
    EXPECT_EQ(kx::md5Digest("abc"), u"900150983cd24fb0d6963f7d28e17f72"_s);
    EXPECT_EQ(kx::sha256Digest("abc").toHex(),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(kx::sha256Digest(QByteArray()).size(), 32);
}
