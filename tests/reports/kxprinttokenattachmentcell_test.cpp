/*
 * Checks how bracketed field names in a text become tokens, and how a token is measured and drawn
 * as a label. A token is an object replacement character whose character format carries the field
 * name, so the checks look at formats as well as at plain text, and tokensOf collects both from a
 * document. KXPrintInfo supplies the names and the tokenized copy of a text;
 * KXPrintTokenAttachmentCell makes, recognises, measures and draws the tokens. Expected label
 * sizes are computed from the font in use, since they differ from one system to another.
 */
#include "kit/strings.h"
#include "reportsettings/kxprintinfo.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The field names of the tokens of a text, in order, and its text with each token as "#".
std::pair<QStringList, QString> tokensOf(const QTextDocument& text)
{
    QStringList fields;
    QString shown;
    // The break between two blocks belongs to no run, so it leaves nothing in the shown text: a
    // paragraph of two tokens followed by a paragraph of one gives "###", without a newline.
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto run = block.begin(); !run.atEnd(); ++run) {
            const QString field =
                KXPrintTokenAttachmentCell::fieldName(run.fragment().charFormat());
            if (!field.isEmpty()) {
                // Adjacent tokens of one field share a run.
                for (qsizetype count = 0; count < run.fragment().length(); ++count) {
                    fields << field;
                    shown += u'#';
                }
            } else {
                shown += run.fragment().text();
            }
        }
    }
    return {fields, shown};
}

TEST(KXPrintFieldsTest, MenuListHasASeparatorAfterTheTime)
{
    const QStringList& names = KXPrintInfo::printFieldNames();
    ASSERT_EQ(names.size(), 8);
    EXPECT_EQ(names.first(), u"KXPrintPageNumber"_s);
    EXPECT_EQ(names.last(), u"KXPrintCreated"_s);
    const QStringList& forUi = KXPrintInfo::printFieldNamesForUi();
    // The menu list is the eight names plus one separator, nine entries: "-" at index 4, behind
    // the system time at 3 and before the project name at 5.
    ASSERT_EQ(forUi.size(), 9);
    EXPECT_EQ(forUi[4], u"-"_s);
    EXPECT_EQ(forUi[3], u"KXPrintSystemTime"_s);
    EXPECT_EQ(forUi[5], u"KXPrintProjectName"_s);
}

TEST(KXPrintFieldsTest, BracketedFieldNamesBecomeTokensWithTheirPlacesAttributes)
{
    QTextDocument text;
    QTextCursor cursor(&text);
    cursor.insertText(u"Page "_s);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"[KXPrintPageNumber]"_s, bold);
    // Two pieces of this text must stay as they are: the name in lower case, because the match is
    // case-sensitive, and the last name, because its bracket is never closed.
    cursor.insertText(u" of [KXPrintPageCount], [kxprintpagenumber] [KXPrintPageNumber"_s);

    const auto tokenized = KXPrintInfo::tokenizedText(text);
    const auto [fields, shown] = tokensOf(*tokenized);
    EXPECT_EQ(fields, (QStringList{u"KXPrintPageNumber"_s, u"KXPrintPageCount"_s}));
    EXPECT_EQ(shown, u"Page # of #, [kxprintpagenumber] [KXPrintPageNumber"_s);
    // The original is left alone.
    EXPECT_EQ(tokensOf(text).first, QStringList());

    QTextCursor atToken(tokenized.get());
    // A cursor reports the format of the character before it. "Page " fills positions 0 to 4 and
    // the token stands at 5, so the cursor has to be at 6 to read the token's format.
    atToken.setPosition(6);
    EXPECT_EQ(atToken.charFormat().fontWeight(), QFont::Bold);
}

TEST(KXPrintFieldsTest, EveryOccurrenceOfAFieldIsReplaced)
{
    QTextDocument text(u"[KXPrintAuthor][KXPrintAuthor]\n[KXPrintCreated]"_s);
    const auto [fields, shown] = tokensOf(*KXPrintInfo::tokenizedText(text));
    EXPECT_EQ(fields, (QStringList{u"KXPrintAuthor"_s, u"KXPrintAuthor"_s, u"KXPrintCreated"_s}));
    EXPECT_EQ(shown, u"###"_s);
}

TEST(KXPrintTokenAttachmentCellTest, TokenWithoutAttributesGetsTheDefaultOnes)
{
    // The empty format names no family, size or colour, so the values checked below can only come
    // from tokenFormat itself.
    const QTextCharFormat token = KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintAuthor"_s, {});
    EXPECT_TRUE(KXPrintTokenAttachmentCell::isToken(token));
    EXPECT_EQ(token.fontFamilies().toStringList(), QStringList{u"Helvetica Neue"_s});
    EXPECT_EQ(token.fontPointSize(), 8);
    EXPECT_EQ(token.foreground().color(), QColor(Qt::black));
    EXPECT_EQ(KXPrintTokenAttachmentCell::fieldName(QTextCharFormat()), QString());
}

TEST(KXPrintTokenAttachmentCellTest, LabelIsTheCaptionWithItsMarginsOrNothing)
{
    QTextCharFormat attributes;
    attributes.setFontFamilies(QStringList{u"DejaVu Sans"_s});
    attributes.setFontPointSize(10);
    const QTextCharFormat token =
        KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageNumber"_s, attributes);
    const QString caption = KXPrintTokenAttachmentCell::caption(u"KXPrintPageNumber"_s);
    EXPECT_EQ(caption,
              Strings::text(u"VLPrintPreviewViewStrings"_s, u"KXPrintPageNumberCaption"_s));
    // A lookup that handed back its key for a missing string would pass the comparison above; this
    // rules it out.
    EXPECT_NE(caption, u"KXPrintPageNumberCaption"_s);

    // The metrics use the token's own font, so the expected size holds for whichever font the
    // system really picks. The label is 6 wider and 2 lower than the bare caption.
    const QSizeF captionSize = QFontMetricsF(token.font()).size(Qt::TextSingleLine, caption);
    EXPECT_EQ(KXPrintTokenAttachmentCell::cellSize(token),
              QSizeF(captionSize.width() + 6, captionSize.height() - 2));
    // A default QSizeF is the invalid size of -1 by -1, not 0 by 0, so a token with an empty field
    // name must return exactly that.
    EXPECT_EQ(KXPrintTokenAttachmentCell::cellSize(
                  KXPrintTokenAttachmentCell::tokenFormat(QString(), attributes)),
              QSizeF());
    EXPECT_EQ(KXPrintTokenAttachmentCell::cellBaselineOffset(
                  KXPrintTokenAttachmentCell::tokenFormat(QString(), attributes)),
              0);
}

TEST(KXPrintTokenAttachmentCellTest, TokensOfARegisteredDocumentAreDrawnAsLabels)
{
    QTextDocument text;
    KXPrintTokenAttachmentCell::registerWith(text);
    QTextCursor(&text).insertText(
        QString(QChar::ObjectReplacementCharacter),
        KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageCount"_s, {}));
    EXPECT_GT(text.size().width(), 20);

    QImage page(200, 40, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is filled before anything is drawn on it.
    page.fill(Qt::white);
    QPainter painter(&page);
    text.drawContents(&painter);
    painter.end();
    const QColor highlight =
        QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight);
    // The sampled point lies near the lower left corner of the label: 3 to the right of the
    // document margin and 2 above the bottom of the cell. It has to show the label's background,
    // not a letter of the caption.
    const QPoint inside(
        int(text.documentMargin()) + 3,
        int(text.documentMargin()) +
            int(KXPrintTokenAttachmentCell::cellSize(
                    KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintPageCount"_s, {}))
                    .height()) -
            2);
    EXPECT_EQ(page.pixelColor(inside), highlight);
}

// An image of the resolution, black.
QImage blackImageAtDpi(const QSize& size, int dotsPerInch)
{
    QImage image(size, QImage::Format_ARGB32);
    // Images store their resolution in dots per metre, and an inch is 0.0254 m: 72 dpi becomes
    // 2835 and 144 dpi becomes 5669 after rounding.
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    image.fill(Qt::black);
    return image;
}

TEST(KXPrintTokenAttachmentCellTest, CaptionIsDrawnAtTheSizeOfTheDeviceTheTextIsLaidOutOn)
{
    // An editor lays a text out at 72 dpi and draws it on a screen of another resolution: the
    // label is measured at 72 dpi, and its caption must be drawn at that size too.
    QImage layoutDevice = blackImageAtDpi({1, 1}, 72);
    const QTextCharFormat token =
        KXPrintTokenAttachmentCell::tokenFormat(u"KXPrintProjectName"_s, {});
    // Measuring and drawing are given the same layout device; only the resolution of the page
    // painted on varies below.
    const QRectF label(QPointF(10, 20), KXPrintTokenAttachmentCell::cellSize(token, &layoutDevice));
    const auto drawnAt = [&](int dotsPerInch) {
        QImage page = blackImageAtDpi({200, 60}, dotsPerInch);
        QPainter painter(&page);
        KXPrintTokenAttachmentCell::drawWithFrame(painter, label, token, &layoutDevice);
        painter.end();
        return page;
    };
    // Comparing images looks at their pixels, not at their resolution. An 8 point caption sized by
    // the page would be 16 pixels high at 144 dpi against 8 at 72, and the two pages would differ.
    EXPECT_TRUE(drawnAt(144) == drawnAt(72));
}

} // namespace
