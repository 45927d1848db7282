#include "controls/plaintext.h"
#include "tests/support/outsidetext.h"

#include <QMessageBox>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString writtenTexts[] = {
    u"<b>bold?</b> & <img src=\"x\">"_s,
    u"two  spaces\nnext line\n\nafter a blank line"_s,
    u"&lt;b&gt; and &amp; stay"_s,
    u"nothing special"_s,
};

TEST(PlainText, RichTextShowsTheTextAsWritten)
{
    for (const QString& text : writtenTexts)
        EXPECT_EQ(shownText(plaintext::asRichText(text)), text) << text.toStdString();
    EXPECT_TRUE(plaintext::asRichText({}).isEmpty()) << "no informative text";
}

TEST(PlainText, AMessageBoxShowsItsTextAndInformativeTextAsWritten)
{
    for (const QString& text : writtenTexts) {
        QMessageBox box;
        plaintext::setMessageTexts(box, text, text + u'!');
        const QStringList shown = shownTexts(box);
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
        EXPECT_TRUE(shown.contains(text + u'!')) << text.toStdString();
    }
}

TEST(PlainText, AnActionTextShowsEveryAmpersandAndBindsNoKey)
{
    for (const QString& text : {u"R&D Review"_s, u"&&"_s, u"Q&A & more&"_s, u"no mark"_s}) {
        QToolButton button;
        button.setText(plaintext::asActionText(text));
        EXPECT_EQ(plaintext::shownActionText(button.text()), text);
        EXPECT_TRUE(button.shortcut().isEmpty()) << text.toStdString();
    }
}

} // namespace
