#include "controls/elidedlabel.h"
#include "controls/plaintext.h"
#include "tests/support/outsidetext.h"
#include "tests/support/tooltips.h"

#include <QApplication>
#include <QHelpEvent>
#include <QScreen>
#include <QToolTip>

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

// What a tooltip shows, the break points it holds left out.
QString shownToolTip(const QString& toolTip)
{
    return shownText(toolTip).remove(QChar(0x200B));
}

TEST(PlainText, AToolTipShowsTheTextAsWritten)
{
    for (const QString& text : writtenTexts)
        EXPECT_EQ(shownToolTip(plaintext::asToolTip(text)), text) << text.toStdString();
    const QString longWords = u"Anna "_s + QString(300, u'x') + u" Berg <b>"_s;
    EXPECT_EQ(shownToolTip(plaintext::asToolTip(longWords)), longWords);
    EXPECT_TRUE(plaintext::asToolTip({}).isEmpty());
}

// A huge text shows its first thousand characters or twenty lines, never half a character, and
// says that it goes on.
TEST(PlainText, AToolTipShowsABoundedPartOfAHugeText)
{
    const QString letters(999, u'a');
    struct Case
    {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"Letters", QString(1000000, u'a'), QString(1000, u'a') + u'…'},
        {"WholeAtTheLimit", QString(1000, u'a'), QString(1000, u'a')},
        {"Lines", u"line\n"_s.repeated(100000), u"line\n"_s.repeated(19) + u"line…"_s},
        {"WholeLines", u"line\n"_s.repeated(19) + u"line"_s, u"line\n"_s.repeated(19) + u"line"_s},
        {"PairOfSurrogates", letters + u"\U0001F600 and more"_s, letters + u'…'},
        {"CombiningMark", letters + u"e\u0301 and more"_s, letters + u'…'},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QString toolTip = plaintext::asToolTip(test.text);
        EXPECT_EQ(shownToolTip(toolTip), test.shown);
        EXPECT_LT(toolTip.size(), 3000);
    }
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

// A label too narrow for its text ends it in "…" and shows it whole, as written, as the tooltip
// of the pointer resting on it; a text that fits shows no tooltip.
TEST(ElidedLabelTest, ACutTextShowsWholeAsTheTooltip)
{
    const QString text = u"Invited (<b>16 Dec</b> & co) Minuted (17 Dec 2026 10:00)"_s;
    for (const bool narrow : {true, false}) {
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        ElidedLabel label;
        label.setText(text);
        label.resize(narrow ? 80 : label.sizeHint().width() + 20, label.sizeHint().height());
        label.show();
        // A tip that stays as it is when the label shows none.
        const QString noTip = u"-"_s;
        const QPoint at = label.rect().center();
        QToolTip::showText(label.mapToGlobal(at), noTip, &label);
        QHelpEvent help(QEvent::ToolTip, at, label.mapToGlobal(at));
        QApplication::sendEvent(&label, &help);
        EXPECT_EQ(label.shownText() != text, narrow);
        EXPECT_EQ(QToolTip::text(), narrow ? plaintext::asToolTip(text) : noTip);
        QToolTip::hideText();
    }
}

// The tooltip of a cut name wraps within the screen, however long a word of it is, and shows a
// part of a huge name.
TEST(ElidedLabelTest, TheTooltipOfALongNameWrapsWithinTheScreen)
{
    const QString word(300, u'W');
    const QString huge = QString(u"Anna Berg "_s).repeated(100000);
    for (const QString& text : QStringList{word, u"Anna "_s + word + u" Berg"_s, huge}) {
        ElidedLabel label;
        label.setText(text);
        label.resize(80, label.sizeHint().height());
        label.show();
        const QString toolTip = toolTipAt(label, label.rect().center());
        ASSERT_FALSE(toolTip.isEmpty());
        EXPECT_LT(toolTip.size(), 3000);
        QToolTip::showText(label.mapToGlobal(QPoint()), toolTip, &label);
        const QWidget* tip = nullptr;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        }
        ASSERT_NE(tip, nullptr);
        EXPECT_LE(tip->width(), label.screen()->geometry().width());
        EXPECT_LE(tip->height(), label.screen()->geometry().height());
        QToolTip::hideText();
    }
}

// A label that wraps cut a word wider than its room at its edge, without an ellipsis and with
// no tooltip: only that word's line ends in "…", the other lines show whole.
TEST(ElidedLabelTest, AWrappingLabelEndsTheLineOfAWordTooWideInAnEllipsis)
{
    ElidedLabel label;
    label.setWordWrap(true);
    const QString word(300, u'x');
    const QString lastLine = u"Harbour Street 4"_s;
    const QString text = u"Anna "_s + word + u" Berg\n"_s + lastLine;
    label.setText(text);
    const int width = label.fontMetrics().horizontalAdvance(lastLine) + 10;
    label.resize(width, label.heightForWidth(width));
    label.show();
    const QStringList lines = label.shownText().split(u'\n');
    ASSERT_EQ(lines.size(), 4) << label.shownText().toStdString();
    EXPECT_EQ(lines[0], u"Anna"_s);
    EXPECT_TRUE(lines[1].endsWith(u'…') && word.startsWith(lines[1].chopped(1)))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], u"Berg"_s);
    EXPECT_EQ(lines[3], lastLine);
    for (const QString& line : lines)
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line), label.contentsRect().width());
    // The label asks for the height of the lines it shows.
    EXPECT_GE(label.height(), 3 * label.fontMetrics().lineSpacing() + label.fontMetrics().height());
    EXPECT_TRUE(label.isCut());
    EXPECT_EQ(toolTipAt(label, label.rect().center()), plaintext::asToolTip(text));

    // Words that fit show whole on their lines, and no tooltip.
    label.setText(u"Anna Berg\n"_s + lastLine);
    EXPECT_FALSE(label.isCut());
    EXPECT_EQ(label.shownText(), label.text());
    EXPECT_EQ(toolTipAt(label, label.rect().center()), QString());
}
