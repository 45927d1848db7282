/*
 * Checks how KXPrintInfo is written and read back: as an XML element, as a settings file, inside a
 * project and through the pasteboard. readSettings() parses bytes into a new record, while
 * loadFromFile() and pasteFromPasteboard() change an existing one as a single undo step. Records
 * are largely compared by settingsFileData(), which includes the images, so equal bytes stand for
 * equal settings. A golden file fixes the expected bytes of the default invitation, and
 * defaultWith() makes variants of it with one element replaced or added.
 */
#include "printinfotestsupport.h"

#include "kit/attributedstring.h"
#include "kit/kxerror.h"
#include "kit/strings.h"
#include "model/vl_xmlparser.h"
#include "model/vldataobject.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/kxprinttokenattachmentcell.h"
#include "tests/support/testdata.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Titles are compared with the table's entry for a key, so the tests do not depend on its wording.
QString docsText(const QString& key)
{
    return Strings::text(u"VLMeetingDocsStrings"_s, key);
}

// Gives an empty array when the file cannot be opened, so a test that depends on the contents
// should check for that first.
QByteArray goldenFile(const QString& name)
{
    QFile file(testDataPath(u"reportconfig/"_s + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The settings a parse of the XML gives a fresh record of the document.
std::shared_ptr<KXPrintInfo> readSettings(FakePrintInfoDocument& document, const QByteArray& xml)
{
    // Starts with the constructor's defaults and no report kind. The kind has to come from the
    // ReportName element during the parse.
    auto read = std::make_shared<KXPrintInfo>(&document);
    VL_XMLParser parser(xml);
    parser.setDelegate(read.get());
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
    // After a failed parse the record is still returned, with whatever was read.
    EXPECT_TRUE(parser.parse()) << parser.errorString().toStdString();
    return read;
}

// The golden default invitation with one child element replaced.
QByteArray defaultWith(const QByteArray& element, const QByteArray& replacement)
{
    QByteArray xml = goldenFile(u"invitation-default.xml"_s);
    // Is -1 for an element the default file lacks, such as Unknown. The replacement then goes in
    // just before the closing ReportConfig tag, and the end computed below is not used.
    const qsizetype start = xml.indexOf(QByteArray("<" + element + ">"));
    const QByteArray endTag = "</" + element + ">";
    // Adds the length of the end tag, so that the cut takes the whole element including both tags.
    const qsizetype end = xml.indexOf(endTag, start) + endTag.size();
    if (start >= 0)
        xml.replace(start, end - start, replacement);
    else
        xml.replace("</ReportConfig>", QByteArray(replacement + "\r\n</ReportConfig>"));
    return xml;
}

// The images made here are far below the height limit of 300, so the size read back equals the
// size set.
QImage filledImage(int width, int height, const QColor& color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Holds an invitation and a minutes record of the same document, so that settings can be moved
// from one kind to the other.
class KXPrintInfoExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        info->undoManager().setGroupsByEvent(false);
        minutes->undoManager().setGroupsByEvent(false);
    }

    // Changes nearly every value the element holds, without undo.
    void changeEverything(KXPrintInfo& record)
    {
        // Keeps these changes off the undo stack. Registration is switched on again at the end, so
        // a test counts only the step it makes itself.
        record.setRegisterUndo(false);
        record.setPrinterName(u"Office & Co"_s);
        // The orientation set next turns this sheet, so the tests read back 792 x 612 and not 612
        // x 792.
        record.setPaperSizePaperName({612, 792}, u"Letter"_s);
        record.setPaperOrientation(1);
        // The angle brackets, like the ampersand in the printer name, come back intact only if the
        // writer escapes them.
        record.setTitle(u"Weekly <Review>"_s);
        record.setMarginTop(10.5);
        record.setMarginBottom(11);
        record.setMarginLeft(12);
        record.setMarginRight(13);
        record.setDrawsHeader(true);
        record.setDrawsFooter(true);
        record.setHeaderHeight(40);
        record.setFooterHeight(30);
        record.setHeaderColumns(2);
        record.setFooterColumns(1);
        // Typed as plain characters. After reading it is a token, which is written as the same
        // bracketed name, so the bytes still agree.
        QTextCursor(&record.headerLeftText()).insertText(u"Page [KXPrintPageNumber] of"_s);
        // The umlaut checks that characters outside ASCII survive both the text format and the
        // encoding of the file.
        QTextCursor(&record.footerRightText()).insertText(u"Zürich"_s);
        record.setHeaderImage(filledImage(30, 20, Qt::red));
        record.setFooterImage(filledImage(10, 10, Qt::blue));
        record.setCustomPageNumbers(true);
        record.setCustomPageNumberStart(4);
        record.setFontFamily(u"DejaVu Sans"_s);
        record.setHighlightColor(QColor(255, 0, 0));
        record.setDrawsParticipantsIds(false);
        record.setParticipantsRenderMode(1);
        record.setDrawsObjectives(false);
        record.setDrawsAgendaAppointments(false);
        record.setDrawsAttachmentsIds(false);
        record.setRegisterUndo(true);
    }

    // Must stay above the two records, whose initialisers call store() on it.
    FakePrintInfoDocument document;
    std::shared_ptr<KXPrintInfo> info = document.store(VLReportInvitation);
    std::shared_ptr<KXPrintInfo> minutes = document.store(VLReportMeetingMinutes);
};

TEST_F(KXPrintInfoExchangeTest, DefaultInvitationIsWrittenByteForByte)
{
    const QByteArray golden = goldenFile(u"invitation-default.xml"_s);
    // Stops here when the golden file is missing, so that an empty array is not compared with the
    // settings.
    ASSERT_FALSE(golden.isEmpty());
    EXPECT_EQ(info->settingsFileData(), golden);
}

TEST_F(KXPrintInfoExchangeTest, ElementStandsAtTheIndentationWithoutImages)
{
    info->setRegisterUndo(false);
    // The image is set so that its absence from the element means something. The settings file of
    // the same record must contain it.
    info->setHeaderImage(filledImage(5, 5, Qt::red));
    const QString element = info->xmlRepresentationWithIndentation(u"    "_s);
    // The element stands at the given four spaces and its children two further in, with CR LF line
    // ends.
    EXPECT_TRUE(element.startsWith(
        u"    <ReportConfig>\r\n      <ReportName>VLReportInvitation</ReportName>\r\n"_s));
    EXPECT_TRUE(element.endsWith(
        u"      <EntriesGroupingMode>0</EntriesGroupingMode>\r\n    </ReportConfig>\r\n"_s));
    EXPECT_FALSE(element.contains(u"ImageData"_s));
    EXPECT_TRUE(
        QString::fromUtf8(info->settingsFileData()).contains(u"<HeaderImageData><![CDATA["_s));
}

TEST_F(KXPrintInfoExchangeTest, UnsetTextsAreLeftOutAndTheMinutesTitleComesBack)
{
    minutes->setRegisterUndo(false);
    // A null title is left out of the XML altogether. The reader then has nothing to set and keeps
    // the title that comes with the report name.
    minutes->setTitle(QString());
    minutes->setPaperName(QString());
    const QByteArray xml = minutes->settingsFileData();
    // "Text>" is how tags such as HeaderLeftText end, so one entry covers the header and footer
    // texts.
    for (const char* element : {"<PrinterName>", "<PaperName>", "<DocumentTitle>", "Text>"})
        EXPECT_FALSE(xml.contains(element)) << element;

    const auto read = readSettings(document, xml);
    EXPECT_EQ(read->title(), docsText(u"MeetingMinutes"_s));
    EXPECT_TRUE(read->printerName().isNull());
}

TEST_F(KXPrintInfoExchangeTest, TitleIsEscapedAndLosesItsTab)
{
    info->setRegisterUndo(false);
    // Has the three cases in one title: an ampersand, angle brackets and a tab. The first two are
    // escaped and come back, the tab is dropped when writing and stays lost.
    info->setTitle(u"R&D <weekly>\tplan"_s);
    const QByteArray xml = info->settingsFileData();
    EXPECT_TRUE(xml.contains("<DocumentTitle>R&amp;D &lt;weekly&gt;plan</DocumentTitle>"));
    EXPECT_EQ(readSettings(document, xml)->title(), u"R&D <weekly>plan"_s);
}

TEST_F(KXPrintInfoExchangeTest, OnlyOneReadsAsTrue)
{
    // White space around the 1 is ignored, but "01" is not accepted, although it is 1 as a number:
    // the trimmed text itself has to be "1".
    const std::pair<QByteArray, bool> cases[] = {
        {"1", true},    {" 1\r\n ", true}, {"0", false}, {"true", false},
        {"yes", false}, {"01", false},     {"", false},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto read = readSettings(
            document, defaultWith("ShowHeader", "<ShowHeader>" + text + "</ShowHeader>"));
        EXPECT_EQ(read->drawsHeader(), expected);
    }
}

TEST_F(KXPrintInfoExchangeTest, KindFlagsComeFromTheReportName)
{
    const QByteArray minutesXml =
        defaultWith("ReportName", "<ReportName>VLReportMeetingMinutes</ReportName>");
    const auto readMinutes = readSettings(document, minutesXml);
    EXPECT_TRUE(readMinutes->drawsParticipantsPresence());
    EXPECT_TRUE(readMinutes->hasEntries() && readMinutes->canGroupEntries());
    EXPECT_TRUE(readMinutes->notify() && readMinutes->registerUndo());
    // Reading is no change to the layout: the record ends with the flag clear and with undo and
    // notifications on.
    EXPECT_FALSE(readMinutes->needsRebuild());

    const auto readEntries = readSettings(
        document, defaultWith("ReportName", "<ReportName>VLReportMeetingEntries</ReportName>"));
    EXPECT_FALSE(readEntries->hasAttachments() || readEntries->hasAgenda());
    EXPECT_TRUE(readEntries->hasEntries());
    // The title in the element wins over the kind's.
    EXPECT_EQ(readEntries->title(), docsText(u"Invitation"_s));

    // A name that is none of the known kinds is accepted and leaves the sections as the
    // constructor set them: participants on, entries off.
    const auto readOther =
        readSettings(document, defaultWith("ReportName", "<ReportName>Custom</ReportName>"));
    EXPECT_TRUE(readOther->hasParticipants());
    EXPECT_FALSE(readOther->hasEntries());
}

TEST_F(KXPrintInfoExchangeTest, LengthsAreReadAtSinglePrecision)
{
    info->setRegisterUndo(false);
    // Written with six decimals as 28.300000, but read back as a float. The nearest float is about
    // 28.2999992, so a comparison with the double 28.3 would fail.
    info->setMarginTop(28.3);
    const QByteArray xml = info->settingsFileData();
    EXPECT_TRUE(xml.contains("<MarginTop>28.300000</MarginTop>"));
    EXPECT_EQ(readSettings(document, xml)->marginTop(), double(28.3f));
}

TEST_F(KXPrintInfoExchangeTest, EveryWrittenValueReadsBack)
{
    changeEverything(*info);
    const QByteArray xml = info->settingsFileData();
    const auto read = readSettings(document, xml);
    // Writing the read record again must give the same bytes, which covers every written value at
    // once. The checks below confirm that the values arrived and were not merely lost on both
    // sides.
    EXPECT_EQ(read->settingsFileData(), xml);
    EXPECT_EQ(read->paperSize(), QSizeF(792, 612));
    EXPECT_EQ(read->paperOrientation(), 1);
    EXPECT_EQ(read->printerName(), u"Office & Co"_s);
    EXPECT_EQ(read->headerImage().size(), QSize(30, 20));
    EXPECT_EQ(read->headerImage().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(read->footerRightText().toPlainText(), u"Zürich"_s);
    EXPECT_EQ(read->highlightColor(), QColor(255, 0, 0));
    EXPECT_EQ(read->customPageNumberStart(), 4u);
    // Images read from XML are no changes of the project.
    EXPECT_FALSE(read->headerImageChanged());
}

TEST_F(KXPrintInfoExchangeTest, BracketedFieldNamesComeBackAsTokens)
{
    // The third name differs only in case. Field names are matched exactly, so it must remain
    // ordinary text.
    QTextCursor(&info->headerLeftText())
        .insertText(u"[KXPrintPageNumber] of [KXPrintPageCount] [kxprintpagecount]"_s);
    const auto read = readSettings(document, info->settingsFileData());
    QStringList fields;
    QString shown;
    for (auto run = read->headerLeftText().begin().begin(); !run.atEnd(); ++run) {
        // Empty for a run of plain text and the field name for a token.
        const QString field = KXPrintTokenAttachmentCell::fieldName(run.fragment().charFormat());
        fields << field;
        // Shows each token as "#", so that the comparison below covers the order of tokens and
        // text as well as the plain text itself.
        shown += field.isEmpty() ? run.fragment().text() : u"#"_s;
    }
    fields.removeAll(QString());
    EXPECT_EQ(fields, (QStringList{u"KXPrintPageNumber"_s, u"KXPrintPageCount"_s}));
    EXPECT_EQ(shown, u"# of # [kxprintpagecount]"_s);

    // A token is written as its bracketed name again.
    const auto rtf = kx::attributedStringWithRTFString(kx::rtfString(read->headerLeftText()));
    // Without a result there is nothing to dereference in the next check, so the test has to stop
    // here.
    ASSERT_TRUE(rtf);
    EXPECT_EQ(rtf->toPlainText(),
              u"[KXPrintPageNumber] of [KXPrintPageCount] [kxprintpagecount]"_s);
}

TEST_F(KXPrintInfoExchangeTest, TypedCDataEndInATextKeepsTheFileReadable)
{
    // XML ends a CDATA section at the first "]]>", so this text cannot stand in a single section
    // as it is. Both occurrences have to come back unchanged.
    QTextCursor(&info->footerMiddleText()).insertText(u"a]]>b ]]> c"_s);
    const auto read = readSettings(document, info->settingsFileData());
    EXPECT_EQ(read->footerMiddleText().toPlainText(), u"a]]>b ]]> c"_s);
}

// Values that make no sense are skipped: the record keeps its default.
TEST_F(KXPrintInfoExchangeTest, MalformedValuesKeepTheDefaults)
{
    // Covers numbers out of range, text where a number belongs, a size that parses but cannot be
    // used, colours with missing or unreadable parts, and images and texts that cannot be decoded.
    // 18446744073709551615 is 2^64 - 1, which would be -1 if squeezed into a signed 64-bit number.
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"HeaderColumns", "<HeaderColumns>7</HeaderColumns>"},
        {"HeaderColumns", "<HeaderColumns>-1</HeaderColumns>"},
        {"HeaderColumns", "<HeaderColumns>0</HeaderColumns>"},
        {"FooterColumns", "<FooterColumns>18446744073709551615</FooterColumns>"},
        {"PaperSize", "<PaperSize>{0, 0}</PaperSize>"},
        {"PaperSize", "<PaperSize>{nan, 5}</PaperSize>"},
        {"PaperSize", "<PaperSize>595 x 842</PaperSize>"},
        {"HeaderHeight", "<HeaderHeight>-5</HeaderHeight>"},
        {"MarginTop", "<MarginTop>wide</MarginTop>"},
        {"AccentColor", "<AccentColor></AccentColor>"},
        {"AccentColor", "<AccentColor>1|0|0</AccentColor>"},
        {"AccentColor", "<AccentColor>a|b|c|d</AccentColor>"},
        {"HeaderImageData", "<HeaderImageData>@@@=</HeaderImageData>"},
        {"HeaderImageData", "<HeaderImageData><![CDATA[QUJDRA]]></HeaderImageData>"},
        {"FooterImageData", "<FooterImageData>QUJDRA==</FooterImageData>"},
        {"HeaderLeftText", "<HeaderLeftText><![CDATA[not rtf]]></HeaderLeftText>"},
        {"HeaderLeftText", "<HeaderLeftText><![CDATA[{\\rtf1{]]></HeaderLeftText>"},
        {"CustomPageNumberStart", "<CustomPageNumberStart>-3</CustomPageNumberStart>"},
    };
    const QByteArray golden = goldenFile(u"invitation-default.xml"_s);
    for (const auto& [element, replacement] : cases) {
        SCOPED_TRACE(replacement.toStdString());
        const auto read = readSettings(document, defaultWith(element, replacement));
        // Compares the whole output and not just the one value, so a skipped element must not
        // disturb its neighbours. Elements the golden file lacks, such as a header text, must not
        // appear either.
        EXPECT_EQ(read->settingsFileData(), golden);
    }
}

// One row: the element, its text, the getter to ask and the value expected from it.
struct ChoiceCase
{
    const char* element;
    const char* text;
    // A pointer to a constant member function, so that one loop can check three different getters.
    int (KXPrintInfo::*read)() const;
    int expected;
};

// The orientation and the two modes know 0 and 1 only; another number keeps the default 0.
TEST_F(KXPrintInfoExchangeTest, OutOfRangeOrientationAndModesAreSkipped)
{
    // 4294967297 is 2^32 + 1 and would turn into a valid 1 if it were cut to 32 bits before the
    // range check. The rows with 1 show that the element is read at all, since a skipped value
    // gives 0.
    const ChoiceCase cases[] = {
        {"PaperOrientation", "2", &KXPrintInfo::paperOrientation, 0},
        {"PaperOrientation", "-1", &KXPrintInfo::paperOrientation, 0},
        {"PaperOrientation", "1", &KXPrintInfo::paperOrientation, 1},
        {"ParticipantsRenderMode", "2", &KXPrintInfo::participantsRenderMode, 0},
        {"ParticipantsRenderMode", "4294967297", &KXPrintInfo::participantsRenderMode, 0},
        {"ParticipantsRenderMode", "1", &KXPrintInfo::participantsRenderMode, 1},
        {"EntriesGroupingMode", "5", &KXPrintInfo::entriesGroupingMode, 0},
        {"EntriesGroupingMode", "-1", &KXPrintInfo::entriesGroupingMode, 0},
        {"EntriesGroupingMode", "1", &KXPrintInfo::entriesGroupingMode, 1},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " " + c.text);
        const QByteArray element(c.element);
        const auto read = readSettings(
            document, defaultWith(element, "<" + element + ">" + c.text + "</" + element + ">"));
        // The parentheses around the member access are needed, because a call binds more tightly
        // than the .* operator.
        EXPECT_EQ(((*read).*c.read)(), c.expected);
    }
}

TEST_F(KXPrintInfoExchangeTest, UnknownElementsAreSkipped)
{
    // The nested element has to be skipped along with the unknown one around it, and the elements
    // of the record must still be read.
    const auto read =
        readSettings(document, defaultWith("Unknown", "<Unknown><Nested>1</Nested></Unknown>"));
    EXPECT_EQ(read->settingsFileData(), goldenFile(u"invitation-default.xml"_s));
}

// A container that hands the parser to the settings at their start tag, as the project does.
class SettingsContainer : public VLDataObject
{
public:
    explicit SettingsContainer(FakePrintInfoDocument& document)
        : m_document(document)
    {}
    // Owns the settings, which have to stay alive while the parser reports to them.
    std::shared_ptr<KXPrintInfo> settings;
    // Lists the end tags that reach the container, which shows when it has the parser and when the
    // settings do.
    QStringList endTags;

    void xmlParserDidStartElement(const QString& elementName) override
    {
        if (!isElement(elementName, u"ReportConfig"))
            return;
        settings = std::make_shared<KXPrintInfo>(&m_document);
        // The parser has already delivered this start tag to the container, so it is passed on by
        // hand before the settings take over for what follows.
        settings->xmlParserDidStartElement(elementName);
        handParserToChild(*settings);
    }
    void xmlParserDidEndElement(const QString& elementName) override
    {
        endTags << elementName;
        // Counterpart of handParserToChild() in the start handler.
        if (isElement(elementName, u"ReportConfig"))
            restoreParserLastDelegate();
    }

private:
    // Only a reference, so the document must outlive the container and the settings it makes.
    FakePrintInfoDocument& m_document;
};

TEST_F(KXPrintInfoExchangeTest, ProjectGetsTheParserBackAtTheEndTag)
{
    // The After element follows the settings, so that the test can see whether the container
    // receives events again.
    const QByteArray xml = "<Project>\r\n<ReportConfigs>\r\n" +
                           minutes->xmlRepresentationWithIndentation(u"    "_s).toUtf8() +
                           "<After>1</After></ReportConfigs></Project>";
    SettingsContainer container(document);
    VL_XMLParser parser(xml);
    parser.setDelegate(&container);
    ASSERT_TRUE(parser.parse());
    ASSERT_TRUE(container.settings);
    EXPECT_EQ(container.settings->reportName(), VLReportMeetingMinutes);
    EXPECT_TRUE(container.settings->notify() && container.settings->registerUndo());
    // ReportConfig appears, but none of the elements inside it: those went to the settings.
    // Everything after it is back with the container.
    EXPECT_EQ(container.endTags,
              (QStringList{u"ReportConfig"_s, u"After"_s, u"ReportConfigs"_s, u"Project"_s}));
    // Both sides use the same indentation, since it is part of the compared text.
    EXPECT_EQ(container.settings->xmlRepresentationWithIndentation(u"    "_s),
              minutes->xmlRepresentationWithIndentation(u"    "_s));
}

TEST_F(KXPrintInfoExchangeTest, SettingsFileOfTheInvitationLoadsIntoTheMinutesAsOneStep)
{
    changeEverything(*info);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"settings.xml"_s);
    KXError error;
    ASSERT_TRUE(info->saveToFile(path, &error));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), info->settingsFileData());

    minutes->setRegisterUndo(false);
    // The invitation's file holds 0 for this mode, so the 1 checked after loading shows that a
    // value for a section the invitation lacks is not taken over.
    minutes->setEntriesGroupingMode(1);
    minutes->setRegisterUndo(true);
    const ChangeCounter changes(*minutes);
    // ASSERT_TRUE leaves only the lambda, so the checks below still run when loading fails.
    asOneStep(minutes->undoManager(), [&] { ASSERT_TRUE(minutes->loadFromFile(path, &error)); });
    // The file has the title "Weekly <Review>", but the minutes go back to the title of their own
    // kind.
    EXPECT_EQ(minutes->title(), docsText(u"MeetingMinutes"_s));
    EXPECT_TRUE(minutes->drawsEntries() && minutes->drawsEntriesIds());
    EXPECT_EQ(minutes->entriesGroupingMode(), 1);
    EXPECT_TRUE(minutes->drawsParticipantsPresence());
    EXPECT_EQ(minutes->paperSize(), QSizeF(792, 612));
    // 10.5 has an exact value in single precision, so reading it as a float loses nothing and the
    // plain comparison holds.
    EXPECT_EQ(minutes->marginTop(), 10.5);
    EXPECT_EQ(minutes->footerColumns(), 1);
    EXPECT_EQ(minutes->headerImage().size(), QSize(30, 20));
    // An image loaded into an existing record counts as changed, unlike one that comes in with a
    // parse into a new record.
    EXPECT_TRUE(minutes->headerImageChanged());
    EXPECT_EQ(minutes->footerRightText().toPlainText(), u"Zürich"_s);
    EXPECT_FALSE(minutes->drawsParticipantsIds());
    EXPECT_FALSE(minutes->drawsAgendaAppointments());
    // One post and one action for the whole file, so the single undo() below takes back values,
    // images and texts together.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(minutes->undoManager().numberOfUndoActions(), 1);

    minutes->undoManager().undo();
    EXPECT_EQ(minutes->marginTop(), 28);
    EXPECT_TRUE(minutes->headerImage().isNull());
    EXPECT_TRUE(minutes->footerRightText().isEmpty());
}

TEST_F(KXPrintInfoExchangeTest, FailedSaveAndUnreadableFilesAreReported)
{
    QTemporaryDir folder;
    KXError error;
    // The folder "missing" does not exist and saveToFile() must not create it, but return false
    // and fill in the error.
    EXPECT_FALSE(info->saveToFile(folder.filePath(u"missing/settings.xml"_s), &error));
    EXPECT_FALSE(error.isNull());

    const QByteArray before = minutes->settingsFileData();
    // Three ways to be unusable: no XML at all, XML that breaks off after 400 bytes, and
    // well-formed XML whose root is not ReportConfig.
    const std::pair<const char*, QByteArray> files[] = {
        {"empty", ""},
        {"truncated", goldenFile(u"invitation-default.xml"_s).left(400)},
        {"other root", "<Project><MarginTop>3</MarginTop></Project>"},
    };
    for (const auto& [name, contents] : files) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QString::fromUtf8(name) + u".xml"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // Cleared for each file, so that an error from the one before cannot satisfy the checks.
        error = KXError();
        EXPECT_FALSE(minutes->loadFromFile(path, &error));
        EXPECT_EQ(error.domain(), u"VelmoraErrorDomain"_s);
        EXPECT_EQ(error.code(), 2);
    }
    error = KXError();
    EXPECT_FALSE(minutes->loadFromFile(folder.filePath(u"none.xml"_s), &error));
    EXPECT_FALSE(error.isNull());
    // The failed loads must leave no partial values behind. The third file does contain a margin,
    // which would show here.
    EXPECT_EQ(minutes->settingsFileData(), before);
    EXPECT_FALSE(minutes->undoManager().canUndo());
}

TEST_F(KXPrintInfoExchangeTest, FontFamilyReadAfterTextsMovesEveryRunOfThem)
{
    // Moved to a family the system lacks, runs of different weights become alike and merge;
    // that once happened while the runs were being walked.
    info->setRegisterUndo(false);
    QTextCursor cursor(&info->headerLeftText());
    // Neighbouring weights differ, so these are three runs. Once all have fallen back to normal
    // weight their formats are equal and the text has a single run.
    for (const QFont::Weight weight : {QFont::Bold, QFont::Normal, QFont::Bold}) {
        QTextCharFormat run;
        run.setFontFamilies(QStringList{u"DejaVu Serif"_s});
        run.setFontWeight(weight);
        cursor.insertText(u"run "_s, run);
    }
    QByteArray xml = info->settingsFileData();
    // Changed in the bytes and not with setFontFamily(), which would move the runs before they are
    // written. Here the reader has to do it.
    xml.replace("<FontFamily>Helvetica Neue</FontFamily>",
                "<FontFamily>No Such Family Here</FontFamily>");
    const auto read = readSettings(document, xml);
    QList<QTextCharFormat> runs;
    for (auto run = read->headerLeftText().begin().begin(); !run.atEnd(); ++run)
        runs << run.fragment().charFormat();
    // The next lines take the first run, so the test stops if the runs have not merged as
    // expected.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].fontFamilies().toStringList(), QStringList{u"No Such Family Here"_s});
    EXPECT_EQ(runs[0].fontWeight(), QFont::Normal);

    // The damaged file in which the fuzzer found it is refused.
    KXError error;
    EXPECT_FALSE(
        minutes->loadFromFile(testDataPath(u"reportconfig/font-family-after-texts.xml"_s), &error));
    EXPECT_EQ(error.code(), 2);
}

TEST_F(KXPrintInfoExchangeTest, FontFamilyNamedTwiceMovesTheTextsReadBeforeItOnce)
{
    // Moved at every element, a file naming the family thousands of times took minutes to
    // read; the texts now move once, to the family named last.
    const QByteArray boldText = "<![CDATA[{\\rtf1{\\fonttbl{\\f0 DejaVu Serif;}}\\f0\\b bold}]]>";
    // One text stands before the two family elements and one after them, because only texts read
    // before the last family are moved.
    const QByteArray xml =
        defaultWith("FontFamily", "<HeaderLeftText>" + boldText +
                                      "</HeaderLeftText>\r\n"
                                      "<FontFamily>No Such Family Here</FontFamily>\r\n"
                                      "<FontFamily>DejaVu Sans</FontFamily>\r\n"
                                      "<FooterLeftText>" +
                                      boldText + "</FooterLeftText>");
    const auto read = readSettings(document, xml);
    EXPECT_EQ(read->fontFamily(), u"DejaVu Sans"_s);
    const QTextCharFormat moved = read->headerLeftText().begin().begin().fragment().charFormat();
    EXPECT_EQ(moved.fontFamilies().toStringList(), QStringList{u"DejaVu Sans"_s});
    // A move to the missing family would have dropped the bold weight. That it is still there
    // shows that the first name moved nothing.
    EXPECT_EQ(moved.fontWeight(), QFont::Bold);
    const QTextCharFormat after = read->footerLeftText().begin().begin().fragment().charFormat();
    // Read after the last family element, so it keeps the family its own text names.
    EXPECT_EQ(after.fontFamilies().toStringList(), QStringList{u"DejaVu Serif"_s});
}

TEST_F(KXPrintInfoExchangeTest, CopyThenPasteIsOneUndoStep)
{
    changeEverything(*info);
    info->copyToPasteboard();
    // A second invitation as the target. The fixture's pointer keeps info alive for the
    // comparison, and grouping must be switched off for the new record separately.
    const auto target = document.store(VLReportInvitation);
    target->undoManager().setGroupsByEvent(false);
    const QByteArray before = target->settingsFileData();

    asOneStep(target->undoManager(), [&] { EXPECT_TRUE(target->pasteFromPasteboard()); });
    // The target was at its defaults, so equal bytes, images included, mean that everything came
    // through the pasteboard.
    EXPECT_EQ(target->settingsFileData(), info->settingsFileData());
    EXPECT_EQ(target->undoManager().numberOfUndoActions(), 1);
    EXPECT_EQ(target->undoManager().undoActionName(), docsText(u"UndoPrintInfoChange"_s));

    target->undoManager().undo();
    // The one undo() must restore every value, not just some of those the paste changed.
    EXPECT_EQ(target->settingsFileData(), before);
}

TEST_F(KXPrintInfoExchangeTest, ForeignPasteboardContentChangesNothing)
{
    const QByteArray before = info->settingsFileData();
    QByteArray wrongVersion = minutes->archivedData();
    // Changes a single byte of an otherwise complete archive, which must be enough for it to be
    // refused.
    wrongVersion[7] = 9;
    // From no data at all, over bytes that are no archive and one cut off after 20 bytes, to a
    // complete one with the altered byte.
    const QByteArray contents[] = {
        "",
        "garbage",
        minutes->archivedData().left(20),
        wrongVersion,
    };
    for (const QByteArray& data : contents) {
        // Not deleted here, because the clipboard takes ownership of the object in setMimeData().
        auto* mimeData = new QMimeData;
        mimeData->setData(KXPrintInfoPasteboardType, data);
        QGuiApplication::clipboard()->setMimeData(mimeData);
        EXPECT_FALSE(info->pasteFromPasteboard());
    }
    // Puts plain text on the clipboard and nothing under the record's own type, as when the user
    // has copied from another program.
    QGuiApplication::clipboard()->setText(u"text"_s);
    EXPECT_FALSE(info->pasteFromPasteboard());
    // Checked once after all the attempts: none may have changed a value or left an undo step.
    EXPECT_EQ(info->settingsFileData(), before);
    EXPECT_FALSE(info->undoManager().canUndo());
}

} // namespace
