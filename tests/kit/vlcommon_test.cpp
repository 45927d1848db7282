/*
 * Checks the kx helpers that escape text for XML, vCard, calendar and CSV, fold calendar lines,
 * clean and number file names, hand out temporary paths and draw a default picture. The XML and
 * calendar escapes share one row type and run through value-parameterized fixtures, so each row is
 * reported as a test of its own; folding works the same way with its own row type. The numbering
 * tests create real files in a temporary folder that goes away with its object, because the answer
 * depends on what is on disk.
 */
#include "kit/vlcommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Leaves an empty file at the path. The ASSERT returns from this helper only, so after a failed
// open the calling test is marked as failed but still runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(VLCommon, CreateNewGUIDIsUppercaseAndNewEachTime)
{
    // Anchored at both ends, so a GUID in braces or with lowercase digits fails.
    static const QRegularExpression form(
        u"^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"_s);
    const QString first = kx::createNewGUID();
    EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
    EXPECT_NE(first, kx::createNewGUID());
}

// One row for the XML and the calendar tests: the raw input and the exact output wanted.
struct EncodeCase
{
    QString text;
    QString expected;
};

// Empty on purpose: a parameterized suite is tied to its table by the class name, so the XML and
// calendar rows need a fixture each although both use EncodeCase.
class EncodeStringForXML : public testing::TestWithParam<EncodeCase>
{};

TEST_P(EncodeStringForXML, EscapesAndDropsWhatXMLForbids)
{
    // QString compares a null and an empty string as equal, so the row with QString() accepts
    // either as the result.
    EXPECT_EQ(kx::encodeStringForXML(GetParam().text), GetParam().expected);
}

// Tab, CR and LF are dropped like the other controls, so "f\tg\r\nh" comes out as "fgh". Input
// counts as raw text: "&amp;" becomes "&amp;amp;", which means encoding a value twice changes it.
// In the surrogate row the two halves are parted by "b", so neither forms a pair and both go.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeStringForXML,
    testing::Values(EncodeCase{u"plain text"_s, u"plain text"_s},
                    EncodeCase{u"a\"b&c'd<e>f\tg\r\nh"_s, u"a&quot;b&amp;c&apos;d&lt;e&gt;fgh"_s},
                    EncodeCase{u"\x01\x02\t\n\x1f"_s, u""_s},
                    EncodeCase{u"&amp;"_s, u"&amp;amp;"_s},
                    EncodeCase{u"\u00e9\u20ac\U0001F600"_s, u"\u00e9\u20ac\U0001F600"_s},
                    // U+FFFE, U+FFFF and unpaired surrogates cannot stand in XML.
                    EncodeCase{u"a\uFFFEb\uFFFFc"_s, u"abc"_s},
                    EncodeCase{u"a"_s + QChar(0xD83D) + u"b"_s + QChar(0xDE00) + u"<"_s,
                               u"ab&lt;"_s},
                    EncodeCase{u"x"_s + QChar(0xD83D), u"x"_s}, EncodeCase{QString(), QString()}));

TEST(VLCommon, EncodeStringForVCardEscapesSeparatorsAndDropsControls)
{
    // The comma, the semicolon and the backslash each gain one backslash, so the single one at the
    // end of the input becomes two.
    EXPECT_EQ(kx::encodeStringForVCard(u"a,b;c\\"_s), u"a\\,b\\;c\\\\"_s);
    // Line breaks vanish here without leaving a blank, whereas the calendar encoder turns them
    // into a written \n.
    EXPECT_EQ(kx::encodeStringForVCard(u"line\r\none\ttab"_s), u"lineonetab"_s);
    EXPECT_EQ(kx::encodeStringForVCard(u"M\u00fcller"_s), u"M\u00fcller"_s);
}

class EncodeStringForVCalendar : public testing::TestWithParam<EncodeCase>
{};

TEST_P(EncodeStringForVCalendar, EscapesTextValues)
{
    EXPECT_EQ(kx::encodeStringForVCalendar(GetParam().text), GetParam().expected);
}

// A backslash already in the text is doubled, which keeps a typed "\n" apart from an encoded line
// break. A tab becomes a blank, while bell and DEL disappear. Quotes and colons stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeStringForVCalendar,
    testing::Values(
        EncodeCase{u"Harbour Authority, board room"_s, u"Harbour Authority\\, board room"_s},
        EncodeCase{u"a;b\\c"_s, u"a\\;b\\\\c"_s},
        // CR LF is one line break; a lone CR or LF is one as well.
        EncodeCase{u"one\r\ntwo\nthree\rfour\r\n\r\n"_s, u"one\\ntwo\\nthree\\nfour\\n\\n"_s},
        EncodeCase{u"\\n is no line break"_s, u"\\\\n is no line break"_s},
        EncodeCase{u"tab\there, bell\x07 delete\x7f"_s, u"tab here\\, bell delete"_s},
        EncodeCase{u"say \"hi\": now \u00e9\U0001F600"_s, u"say \"hi\": now \u00e9\U0001F600"_s},
        // Folding belongs to the content line, not to the value.
        EncodeCase{QString(100, u'x'), QString(100, u'x')}, EncodeCase{QString(), QString()}));

// The line is given without its line end; the expected text includes the closing CR LF and any
// folds.
struct FoldCase
{
    QString line;
    QString expected;
};

class VCalendarText : public testing::TestWithParam<FoldCase>
{};

TEST_P(VCalendarText, FoldsContentLinesAt75Octets)
{
    const QString text = kx::vCalendarText({GetParam().line});
    EXPECT_EQ(text, GetParam().expected);
    // Has to hold before going on, since the next step cuts off two characters whatever they are.
    ASSERT_TRUE(text.endsWith(u"\r\n"_s));
    QString unfolded = text.chopped(2);
    // The limit counts UTF-8 bytes, with the blank that opens a continuation line included. For
    // example, 37 "ü" take 74 bytes and a 38th would make 76, so that line ends at 74.
    for (const QString& line : unfolded.split(u"\r\n"_s))
        EXPECT_LE(line.toUtf8().size(), 75) << line.toStdString();
    // Taking out each CR LF with the one blank after it must give back the input, which shows that
    // folding loses and adds nothing. The replace edits the string in place, so it comes after the
    // length check.
    EXPECT_EQ(unfolded.replace(u"\r\n "_s, u""_s), GetParam().line);
}

// A continuation line holds 74 octets after its blank; a character is never split, so a
// line of wide characters may end short of 75 octets.
INSTANTIATE_TEST_SUITE_P(
    Cases, VCalendarText,
    testing::Values(FoldCase{u""_s, u"\r\n"_s},
                    FoldCase{QString(75, u'a'), QString(75, u'a') + u"\r\n"_s},
                    FoldCase{QString(76, u'a'), QString(75, u'a') + u"\r\n a\r\n"_s},
                    FoldCase{QString(75, u'a') + QString(74, u'b') + u'c',
                             QString(75, u'a') + u"\r\n "_s + QString(74, u'b') + u"\r\n c\r\n"_s},
                    FoldCase{QString(38, u'\u00fc'), QString(37, u'\u00fc') + u"\r\n \u00fc\r\n"_s},
                    FoldCase{u"a"_s + QString(25, u'\u20ac'),
                             u"a"_s + QString(24, u'\u20ac') + u"\r\n \u20ac\r\n"_s},
                    FoldCase{QString(73, u'a') + u"\U0001F600b"_s,
                             QString(73, u'a') + u"\r\n \U0001F600b\r\n"_s},
                    FoldCase{QString(71, u'a') + u"\U0001F600b"_s,
                             QString(71, u'a') + u"\U0001F600\r\n b\r\n"_s}));

TEST(VLCommon, EncodeStringForCSVQuotesOnlyWhenNeeded)
{
    EXPECT_EQ(kx::encodeStringForCSV(QString(), u";"_s), u""_s);
    EXPECT_EQ(kx::encodeStringForCSV(u""_s, u";"_s), u""_s);
    // The comma is harmless here because the separator passed in is a semicolon.
    EXPECT_EQ(kx::encodeStringForCSV(u"plain, text"_s, u";"_s), u"plain, text"_s);
    EXPECT_EQ(kx::encodeStringForCSV(u"a;b"_s, u";"_s), u"\"a;b\""_s);
    // Inner quotes are doubled and the whole field is then wrapped, so "hi" in quotes ends in
    // three of them.
    EXPECT_EQ(kx::encodeStringForCSV(u"say \"hi\""_s, u";"_s), u"\"say \"\"hi\"\"\""_s);
    // A tab calls for quotes even when it is not the separator.
    EXPECT_EQ(kx::encodeStringForCSV(u"a\tb"_s, u","_s), u"\"a\tb\""_s);
    // Unlike the other encoders, this one keeps the line break as it is, inside the quotes.
    EXPECT_EQ(kx::encodeStringForCSV(u"a\r\nb"_s, u","_s), u"\"a\r\nb\""_s);
}

TEST(VLCommon, MakeValidFilenameRemovesUnsafeCharacters)
{
    // The colon is the one punctuation mark in the middle of this name that survives.
    EXPECT_EQ(kx::makeValidFilename(u"a/b\\c?d%e*f|g\"h<i>j:k.txt"_s), u"abcdefghij:k.txt"_s);
    // Once the forbidden characters are gone only blanks remain, which counts as no name and gives
    // the fallback.
    EXPECT_EQ(kx::makeValidFilename(u" / ? * "_s), u"Attachment"_s);
    EXPECT_EQ(kx::makeValidFilename(u""_s), u"Attachment"_s);
    EXPECT_EQ(kx::makeValidFilename(u"."_s), u"Attachment"_s);
    // Without the slash this is "..", the parent folder, so it must not come back as a name.
    EXPECT_EQ(kx::makeValidFilename(u"/.."_s), u"Attachment"_s);
    // Line breaks, tabs and other control characters have no place in a file name.
    EXPECT_EQ(kx::makeValidFilename(u"Plan\r\nReview\t2\x01\x7f.ics"_s), u"PlanReview2.ics"_s);
    EXPECT_EQ(kx::makeValidFilename(u"\x01 \x7f"_s), u"Attachment"_s);
}

TEST(VLCommon, MakeValidFilenameNeverMakesAHiddenFileWhileTitlesKeepTheirDots)
{
    struct Case
    {
        QString name;
        QString fileName;
        QString title;
    };
    // In the path row, dropping the slashes joins the dots to "....."; the file name loses all
    // five and the title keeps them. A title still falls back when only ".." is left, yet ". "
    // passes. Dots at the end, as in "a.b.", stay in both.
    const Case cases[] = {
        {u".bash_login"_s, u"bash_login"_s, u".bash_login"_s},
        {u"...x"_s, u"x"_s, u"...x"_s},
        {u"../../.config/autostart/x.desktop"_s, u"configautostartx.desktop"_s,
         u".....configautostartx.desktop"_s},
        {u"/.\x01."_s, u"Attachment"_s, u"Attachment"_s},
        {u". "_s, u"Attachment"_s, u". "_s},
        {u"a.b."_s, u"a.b."_s, u"a.b."_s},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(kx::makeValidFilename(test.name), test.fileName) << test.name.toStdString();
        EXPECT_EQ(kx::makeValidTitle(test.name), test.title) << test.name.toStdString();
    }
}

TEST(VLCommon, GetUniqueFilenameNumbersTakenNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"report.pdf"_s), u"report.pdf"_s);
    touch(folder.filePath(u"report.pdf"_s));
    touch(folder.filePath(u"report 2.pdf"_s));
    // Numbering starts at 2 and takes the first free number, so with "report 2.pdf" present the
    // answer is 3.
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"report.pdf"_s), u"report 3.pdf"_s);

    touch(folder.filePath(u"notes"_s));
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"notes"_s), u"notes 2"_s);
    touch(folder.filePath(u".profile"_s));
    // A leading dot does not begin a suffix, so the number goes to the end.
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u".profile"_s), u".profile 2"_s);
    touch(folder.filePath(u"a.tar.gz"_s));
    // Only the part after the last dot counts as the suffix.
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"a.tar.gz"_s), u"a.tar 2.gz"_s);

    // A dangling link still occupies its name.
    ASSERT_TRUE(QFile::link(folder.filePath(u"missing"_s), folder.filePath(u"link.txt"_s)));
    // An existence check that follows links would call this name free, as the target is missing.
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"link.txt"_s), u"link 2.txt"_s);
}

TEST(VLCommon, GetUniqueFilenameFailsWhenEveryNumberIsTaken)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    touch(folder.filePath(u"x"_s));
    // Together with the plain "x" this occupies every name the function may try.
    for (int number = 2; number <= 100000; ++number)
        touch(folder.filePath(u"x "_s + QString::number(number)));
    EXPECT_TRUE(kx::getUniqueFilename(folder.path(), u"x"_s).isNull());
    // Freeing just the last number shows that 100000 itself is still tried.
    QFile::remove(folder.filePath(u"x 100000"_s));
    EXPECT_EQ(kx::getUniqueFilename(folder.path(), u"x"_s), u"x 100000"_s);
}

TEST(VLCommon, PathForTemporaryFileLiesInAPrivateFolder)
{
    const QString first = kx::pathForTemporaryFile(u"Invitation"_s, u".ics"_s);
    const QString second = kx::pathForTemporaryFile(u"Invitation"_s, u".ics"_s);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);

    const QFileInfo file(first);
    // The 36 characters are the 32 digits and 4 hyphens of a GUID.
    static const QRegularExpression name(u"^Invitation-[0-9A-F-]{36}\\.ics$"_s);
    EXPECT_TRUE(name.match(file.fileName()).hasMatch()) << first.toStdString();
    // Both calls share one folder, and only the file names differ.
    EXPECT_EQ(file.absolutePath(), QFileInfo(second).absolutePath());
    EXPECT_NE(QDir::cleanPath(file.absolutePath()), QDir::cleanPath(QDir::tempPath()));

    const QFileInfo folder(file.absolutePath());
    ASSERT_TRUE(folder.isDir());
    // Masks out the owner's bits, so the test demands only that group and others have no access.
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
}

TEST(VLCommon, MakeDefaultImageDrawsInitialsOnACircle)
{
    // A name of one blank counts as empty, so this picture has no initials.
    const QImage bare = kx::makeDefaultImage(u""_s, u" "_s, u""_s);
    EXPECT_EQ(bare.size(), QSize(70, 70));
    EXPECT_EQ(qAlpha(bare.pixel(0, 0)), 0);
    // Near the top edge of the circle and above the initials, so the pixel shows the fill.
    EXPECT_EQ(qAlpha(bare.pixel(35, 5)), 255);

    // The initials are white marks inside the text band of the circle.
    const auto whitePixels = [](const QImage& image) {
        // Counts only fully opaque, pure white pixels; blended edges of the letters are left out.
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(whitePixels(bare), 0);
    const QImage company = kx::makeDefaultImage(u""_s, u""_s, u"Iris"_s);
    // The same letter twice must give more white than the single one drawn for the company.
    const QImage twoLetters = kx::makeDefaultImage(u"Iris"_s, u"Iris"_s, u"Zeta"_s);
    EXPECT_GT(whitePixels(company), 0);
    EXPECT_GT(whitePixels(twoLetters), whitePixels(company));
    // Both pairs of names give "II", so the pictures must be identical. The company differs
    // between the calls, which shows it plays no part once there are names.
    EXPECT_EQ(twoLetters, kx::makeDefaultImage(u"Ida"_s, u"Ivo"_s, u""_s));
}
