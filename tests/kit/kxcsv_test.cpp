#include "kit/kxcsv.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(KXCsv, QuotingWithAndWithoutQualifier)
{
    EXPECT_EQ(kx::stringByQuotingAndEscapingQualifier(u"x;y"_s, u";"_s), u"\"x;y\""_s);
    EXPECT_EQ(kx::stringByQuotingAndEscapingQualifier(u"say \"hi\""_s, u";"_s), u"say \"hi\""_s);
    EXPECT_EQ(kx::stringByQuotingAndEscapingQualifier(u"a\n\"b\""_s, u";"_s),
              u"\"a\n\"\"b\"\"\""_s);
    EXPECT_EQ(kx::stringByQuotingAndEscapingQualifier(u"plain"_s, u";"_s, u"'"_s), u"'plain'"_s);
    EXPECT_EQ(kx::stringByQuotingAndEscapingQualifier(u"it's"_s, u";"_s, u"'"_s), u"'it''s'"_s);

    EXPECT_EQ(kx::stringByRemovingQualifiersAnEscapesQualifier(u"\"a \"\"b\"\"\""_s), u"a \"b\""_s);
    EXPECT_EQ(kx::stringByRemovingQualifiersAnEscapesQualifier(u"'it''s'"_s, u"'"_s), u"it's"_s);
    EXPECT_EQ(kx::stringByRemovingQualifiersAnEscapesQualifier(u"plain"_s), u"plain"_s);
}

struct FieldsCase
{
    QString line;
    QStringList fields;
};

class KXCsvFields : public testing::TestWithParam<FieldsCase>
{};

TEST_P(KXCsvFields, ExtractsEveryField)
{
    EXPECT_EQ(kx::extractComponentsWithDelimiterTextQualifier(GetParam().line, u';'),
              GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KXCsvFields,
    testing::Values(FieldsCase{u"a;\"b;\"\"c\"\"\";;d"_s, {u"a"_s, u"b;\"c\""_s, u""_s, u"d"_s}},
                    FieldsCase{u"a;b;"_s, {u"a"_s, u"b"_s, u""_s}}, FieldsCase{u""_s, {u""_s}},
                    FieldsCase{u";"_s, {u""_s, u""_s}}, FieldsCase{u"x;\""_s, {u"x"_s, u"\""_s}},
                    FieldsCase{u"\"open;end"_s, {u"open;end"_s}},
                    FieldsCase{u"\"\";z"_s, {u""_s, u"z"_s}}));

TEST(KXCsv, FieldReaderMovesThePositionToTheNextDelimiter)
{
    const QString line = u"ab,\"c\",d"_s;
    qsizetype position = -1;
    EXPECT_EQ(kx::parseCSVFieldFromStartDelimiterQualifier(line, position, u','), u"ab"_s);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(kx::parseCSVFieldFromStartDelimiterQualifier(line, position, u','), u"c"_s);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(kx::parseCSVFieldFromStartDelimiterQualifier(line, position, u','), u"d"_s);
    EXPECT_EQ(position, line.size());
}

TEST(KXCsv, AtMost201FieldsPerLine)
{
    const QStringList fields =
        kx::extractComponentsWithDelimiterTextQualifier(QString(250, u','), u',');
    EXPECT_EQ(fields.size(), 201);
}

TEST(KXCsv, LineReaderKeepsLineBreaksInsideQualifiers)
{
    const QString text = u"a;\"two\r\nlines\";\"q\"\"\nx\"\r\nsecond\nthird"_s;
    qsizetype position = 0;
    EXPECT_EQ(kx::getNextCSVLineWithScanPosTextQualifier(text, position),
              u"a;\"two\r\nlines\";\"q\"\"\nx\""_s);
    EXPECT_EQ(kx::getNextCSVLineWithScanPosTextQualifier(text, position), u"second"_s);
    EXPECT_EQ(kx::getNextCSVLineWithScanPosTextQualifier(text, position), u"third"_s);
    EXPECT_EQ(position, text.size());
    EXPECT_TRUE(kx::getNextCSVLineWithScanPosTextQualifier(text, position).isNull());
}

TEST(KXCsv, LineReaderSkipsOnlyOneSecondBreakCharacter)
{
    // The second break character is skipped only when it is not the text's last one.
    const QString text = u"a\r\n\r\nb\r\n"_s;
    qsizetype position = 0;
    EXPECT_EQ(kx::getNextCSVLineWithScanPosTextQualifier(text, position), u"a"_s);
    EXPECT_EQ(position, 3);
    EXPECT_TRUE(kx::getNextCSVLineWithScanPosTextQualifier(text, position).isNull());
    EXPECT_EQ(position, 5);
    EXPECT_EQ(kx::getNextCSVLineWithScanPosTextQualifier(text, position), u"b"_s);
    EXPECT_EQ(position, 7);
    EXPECT_TRUE(kx::getNextCSVLineWithScanPosTextQualifier(text, position).isNull());
    EXPECT_EQ(position, 8);
}
