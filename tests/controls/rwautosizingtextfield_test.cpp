/*
 * Checks text fields that derive their size and wrapping from their text. Values go in through
 * setObjectValue(), by typing or by pasting, and the tests read back the wrap mode, the natural
 * size or the size hint. Pixel sizes depend on the font, so exact numbers appear only where a
 * minimum, a cap or a set height decides, and other sizes are compared with each other. Tests that
 * send keys to the autosizing fields wait for focus first.
 */
#include "controls/rwautosizingtextfield.h"
#include "kit/textmeasuring.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Ordinary words with spaces, so it keeps word wrapping however often it is repeated.
const QString longText = u"a note long enough to need several lines in a field of two hundred "
                         u"points, and then some more words so that it certainly wraps"_s;

} // namespace

// A value or a pasted text with a long run without a break opportunity wraps anywhere, chosen
// before it goes in; an ordinary value wraps at word boundaries again.
TEST(RWAutosizingTextField, ALongRunWithoutBreaksWrapsAnywhere)
{
    const QString key = u"Key: "_s + QString(5000, u'k');
    RWAutosizingTextField field;
    field.setWraps(true);
    field.setObjectValue(key);
    EXPECT_EQ(field.wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(field.toPlainText(), key);
    field.setObjectValue(longText);
    EXPECT_EQ(field.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
    QApplication::clipboard()->setText(key);
    // Moves the caret to the end of the text, so that the paste is appended as the expected string
    // has it.
    QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.toPlainText(), longText + key);
    EXPECT_EQ(field.wordWrapMode(), QTextOption::WrapAnywhere);

    // The view picks its wrap mode by the same kind of text, without a call to setWraps().
    RWAutosizingTextView view;
    view.setObjectValue(key);
    EXPECT_EQ(view.wordWrapMode(), QTextOption::WrapAnywhere);
}

// A meeting link wraps at word boundaries with the words around it; a paste of long runs that,
// with the field's own, hold too many for word wrapping has the field wrap anywhere first.
TEST(RWAutosizingTextField, APasteIsJudgedByTheTextItMakes)
{
    // One run is within the limit and two are beyond it: for a limit of 100, 51 fits and 102 does
    // not. The runs stay separated by words, so it is their sum that counts, not the longest one.
    const QString run(kx::longestWordWrappedRuns / 2 + 1, u'k');
    RWAutosizingTextField field;
    field.setWraps(true);
    field.setObjectValue(u"Key: "_s + run + u" ends"_s);
    EXPECT_EQ(field.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
    QApplication::clipboard()->setText(u" and "_s + run);
    QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field.toPlainText(), u"Key: "_s + run + u" ends and "_s + run);
    EXPECT_EQ(field.wordWrapMode(), QTextOption::WrapAnywhere);
}

// The natural size is that of the lines the field shows, here set apart by its own tab stops.
TEST(RWAutosizingTextField, MeasuresTheLinesItShows)
{
    for (const bool wraps : {false, true}) {
        SCOPED_TRACE(wraps);
        RWAutosizingTextField field;
        field.setWraps(wraps);
        // With stops every 150, "c" starts at 300, so the width must exceed 300. Measuring with
        // other tab stops would give a different width.
        field.setTabStopDistance(150);
        field.resize(400, 24);
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
        field.setObjectValue(u"a\tb\tc"_s);
        EXPECT_GT(field.intrinsicContentSize().width(), 300);
    }
}

TEST(RWAutosizingTextField, BlankFieldReportsTheOrdinarySize)
{
    RWAutosizingTextField field;
    field.setMinSize(QSizeF(300, 300));
    // The qualified call bypasses the field's own sizeHint(). Blank text, spaces included, gets
    // this size even though a minimum of 300 by 300 is set.
    const QSize ordinary = field.QPlainTextEdit::sizeHint();
    for (const QString& text : {QString(), u"   "_s}) {
        field.setObjectValue(text);
        EXPECT_EQ(field.sizeHint(), ordinary);
    }
}

TEST(RWAutosizingTextField, WrappingFieldGrowsAndShrinksWithinItsMaximum)
{
    RWAutosizingTextField field;
    field.setWraps(true);
    field.resize(200, 24);
    field.setObjectValue(u"short"_s);
    const qreal oneLine = field.intrinsicContentSize().height();
    field.setObjectValue(longText);
    const qreal grown = field.intrinsicContentSize().height();
    // The slack of 10 allows for the part of the height that does not grow with the number of
    // lines.
    EXPECT_GT(grown, 2 * oneLine - 10);
    field.setMaxSize(QSizeF(0, 60));
    EXPECT_EQ(field.intrinsicContentSize().height(), 60);
    // Zero means no maximum: the height returns to that of one line instead of 0.
    field.setMaxSize(QSizeF(0, 0));
    field.setObjectValue(u"short"_s);
    EXPECT_EQ(field.intrinsicContentSize().height(), oneLine);
}

TEST(RWAutosizingTextField, NonWrappingFieldGrowsInWidthAndKeepsItsHeight)
{
    RWAutosizingTextField field;
    field.resize(100, 24);
    field.setObjectValue(u"ab"_s);
    // "ab" is narrower than 80, so the minimum decides the width; the height stays at the 24 the
    // field was given.
    field.setMinSize(QSizeF(80, 0));
    EXPECT_EQ(field.intrinsicContentSize(), QSizeF(80, 24));
    field.setObjectValue(longText);
    EXPECT_GT(field.intrinsicContentSize().width(), 400);
    EXPECT_EQ(field.intrinsicContentSize().height(), 24);
}

namespace {

// Keeps sizes and texts in step: the same index in both lists belongs to the same call.
class SizeRecorder : public RWAutosizingTableTextFieldDelegate
{
public:
    void textFieldDidChangeSizeString(RWAutosizingTableTextField*, const QSizeF& size,
                                      const QString& text) override
    {
        sizes.append(size);
        texts.append(text);
    }
    QList<QSizeF> sizes;
    QStringList texts;
};

} // namespace

TEST(RWAutosizingTableTextField, TellsTheDelegateEachNewSizeWhileEditing)
{
    RWAutosizingTableTextField field;
    SizeRecorder recorder;
    field.setAutosizeDelegate(&recorder);
    field.show();
    field.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return field.hasFocus(); }));
    QTest::keyClicks(&field, u"abc"_s);
    // One call for each key, with the text as it stands after that key. This has to be an ASSERT,
    // since first() and last() below need a filled list.
    ASSERT_EQ(recorder.texts, (QStringList{u"a"_s, u"ab"_s, u"abc"_s}));
    EXPECT_LT(recorder.sizes.first().width(), recorder.sizes.last().width());
}

// At rest the field is its resting height for one line and as high as its lines for more, so
// no line is cut off; Tab keeps it expanded, a click elsewhere brings it to rest.
TEST(RWExpandingTextField, TabKeepsItExpandedAndAtRestItStillShowsEveryLine)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new RWExpandingTextField;
    auto* other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setDefaultHeight(40);
    field->setObjectValue(u"one line"_s);
    // Leaving by mouse puts the field at rest, the state in which its default height of 40
    // applies.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(field->sizeHint().height(), 40);
    field->setObjectValue(longText);
    const int restingForLongText = field->sizeHint().height();
    EXPECT_GT(restingForLongText, 40);

    field->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(field->isExpanded());
    EXPECT_GE(field->sizeHint().height(), restingForLongText);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_TRUE(field->isExpanded());

    // Tab left the field expanded but without focus, so it must be focused again before a click
    // elsewhere can bring it to rest.
    field->setFocus(Qt::MouseFocusReason);
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(field->isExpanded());
    EXPECT_EQ(field->sizeHint().height(), restingForLongText);
}

TEST(RWAutosizingTextView, HeightFollowsTheTextUpToTheCapAndReturnSelectsAll)
{
    RWAutosizingTextView view;
    view.resize(200, 30);
    view.show();
    view.setObjectValue(QString(longText + longText + longText));
    view.setMaxHeight(100);
    // The cap applies to the text: 100 plus 6 around it. A cap of 0, set next, lifts the limit.
    EXPECT_EQ(view.height(), 106);
    view.setMaxHeight(0);
    EXPECT_GT(view.height(), 106);
    // A value that is not text shows as empty but is kept and returned unchanged.
    view.setObjectValue(42);
    EXPECT_TRUE(view.toPlainText().isEmpty());
    EXPECT_EQ(view.objectValue(), QVariant(42));

    view.setPlainText(u"one line"_s);
    view.setFocus();
    // Return selects the whole text instead of inserting a line break, so the text must stay the
    // same.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.toPlainText(), u"one line"_s);
    EXPECT_EQ(view.textCursor().selectedText(), u"one line"_s);
}
