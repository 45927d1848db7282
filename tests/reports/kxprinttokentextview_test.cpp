/*
 * Checks how the text view inserts tokens, which attributes they take over, and that copying and
 * pasting keeps them working. Each test edits through the view and then reads the view's document
 * with fieldsOf and formatAt, because the plain text shows just an object replacement character
 * for a token, whatever its field.
 */
#include "reports/kxprinttokentextview.h"
#include "reportsettings/kxprinttokenattachmentcell.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Field name of each character: "" for ordinary text.
QStringList fieldsOf(const QTextDocument& text)
{
    // Only the first block is walked, so the texts compared this way must be a single paragraph.
    // The list has one entry per character, which lets a test index it by text position.
    QStringList fields;
    for (auto run = text.begin().begin(); !run.atEnd(); ++run)
        for (qsizetype count = 0; count < run.fragment().length(); ++count)
            fields << KXPrintTokenAttachmentCell::fieldName(run.fragment().charFormat());
    return fields;
}

QTextCharFormat formatAt(const QTextDocument& text, int position)
{
    // QTextCursor takes a non-const document; the cursor is used for reading only, so the cast
    // changes nothing.
    QTextCursor cursor(const_cast<QTextDocument*>(&text));
    // The cursor stands behind the character asked for, since charFormat describes the one before
    // it.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

TEST(KXPrintTokenTextViewTest, TokenTakesTheFirstSelectedCharactersAttributes)
{
    KXPrintTokenTextView view;
    QTextCursor cursor(view.document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"ab"_s, bold);
    cursor.insertText(u"cd"_s);
    cursor.setPosition(1);
    // With the anchor at 1 and the position at 3, "bc" is selected, and the bold b is its first
    // character.
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    // textCursor and its like are copies of the view's state, so the selection counts for
    // insertToken only once it is set on the view.
    view.setTextCursor(cursor);

    view.insertToken(u"KXPrintPageNumber"_s);
    EXPECT_EQ(view.toPlainText(), u"a"_s + QChar::ObjectReplacementCharacter + u"d"_s);
    EXPECT_EQ(fieldsOf(*view.document())[1], u"KXPrintPageNumber"_s);
    EXPECT_EQ(formatAt(*view.document(), 1).fontWeight(), QFont::Bold);

    // A single undo has to bring back "bc" and remove the token, so insertToken must make both
    // changes as one step.
    view.undo();
    EXPECT_EQ(view.toPlainText(), u"abcd"_s);
}

TEST(KXPrintTokenTextViewTest, TokenWithoutSelectionTakesTheTypingAttributes)
{
    KXPrintTokenTextView view;
    QTextCharFormat large;
    large.setFontPointSize(20);
    view.setCurrentCharFormat(large);
    view.insertToken(u"KXPrintAuthor"_s);
    EXPECT_EQ(fieldsOf(*view.document()), QStringList{u"KXPrintAuthor"_s});
    EXPECT_EQ(formatAt(*view.document(), 0).fontPointSize(), 20);
}

TEST(KXPrintTokenTextViewTest, CopiedTokensArePastedAsWorkingTokens)
{
    KXPrintTokenTextView view;
    view.insertPlainText(u"Page "_s);
    view.insertToken(u"KXPrintPageNumber"_s);
    // This text is typed right behind a token. Had it taken over the token's field, the list
    // checked after pasting would hold further page number entries.
    view.insertPlainText(u" of "_s);
    view.insertToken(u"KXPrintPageCount"_s);
    view.selectAll();
    view.copy();
    ASSERT_TRUE(
        QApplication::clipboard()->mimeData()->hasFormat(KXPrintTokenTextView::tokenTextMimeType));

    KXPrintTokenTextView target;
    target.insertPlainText(u"x"_s);
    target.paste();
    QStringList fields = fieldsOf(*target.document());
    // Ordinary characters have an empty name; dropping them leaves the pasted tokens in text
    // order.
    fields.removeAll(QString());
    EXPECT_EQ(fields, (QStringList{u"KXPrintPageNumber"_s, u"KXPrintPageCount"_s}));
    EXPECT_EQ(target.toPlainText(), u"xPage "_s + QChar::ObjectReplacementCharacter + u" of "_s +
                                        QChar::ObjectReplacementCharacter);
}

} // namespace
