#include "kit/wrappedtextlines.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

QString meetingLink()
{
    QString link = u"https://meet.example.com/j/4815162342?pwd="_s;
    while (link.size() < 300)
        link += u"Xk9QzT4b"_s;
    return link;
}

QFont testFont()
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(11);
    return font;
}

// A note of numbered words, long enough that the lines asked for reach past the first part of
// the text laid out.
QString wordsNote()
{
    QString note;
    for (int index = 0; note.size() < 6000; ++index)
        note += u"word%1 "_s.arg(index * 7919 % 1000);
    return note;
}

// A note of words around a link too long for a line, which alone breaks anywhere.
QString linkNote()
{
    return u"Minutes of the harbour meeting, read them at "_s + meetingLink() +
           u" before the next meeting, and bring your questions along with you"_s;
}

QImage drawn(const std::function<void(QPainter&)>& paint)
{
    QImage image(220, 700, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    paint(painter);
    return image;
}

} // namespace

// The lines come out where a painter's word-wrapped text puts them, however few are asked for.
TEST(WrappedTextLines, LinesMatchAPaintersWrappedText)
{
    const QFont font = testFont();
    const qreal width = 200;
    const QStringList texts{u"One line"_s, u"First\nSecond\n\nFourth"_s, wordsNote()};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.left(20).toStdString());
        const QRectF whole =
            QFontMetricsF(font).boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, text);
        const qreal wholeHeight = kx::WrappedTextLines(text, font, width).height();
        EXPECT_NEAR(wholeHeight, whole.height(), 0.5);
        for (const qreal maxHeight : {20.0, 300.0, 690.0}) {
            SCOPED_TRACE(maxHeight);
            const kx::WrappedTextLines lines(text, font, width, maxHeight);
            EXPECT_DOUBLE_EQ(lines.height(), std::min(maxHeight, wholeHeight));
            const QRectF box(0, 0, width, maxHeight);
            const QImage expected = drawn([&](QPainter& painter) {
                painter.setClipRect(box);
                painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            });
            const QImage actual = drawn([&](QPainter& painter) {
                painter.setClipRect(box);
                lines.draw(painter, box.topLeft());
            });
            EXPECT_EQ(actual, expected);
        }
    }
}

// Only the link breaks anywhere: the lines end where Qt's word wrapping ends them, down to any
// height.
TEST(WrappedTextLines, ALinkAloneBreaksAnywhere)
{
    const QFont font = testFont();
    const QString text = linkNote();
    QTextLayout layout(text, font);
    QTextOption wordWrapping;
    wordWrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(wordWrapping);
    std::vector<qsizetype> ends;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(200);
        ends.push_back(line.textStart() + line.textLength());
    }
    layout.endLayout();
    ASSERT_GT(ends.size(), 4u);
    const qreal lineHeight = kx::WrappedTextLines(u"x"_s, font, 200).height();
    for (std::size_t lines = 1; lines <= ends.size(); ++lines) {
        SCOPED_TRACE(lines);
        EXPECT_EQ(kx::WrappedTextLines(text, font, 200, qreal(lines) * lineHeight).laidOutLength(),
                  ends[lines - 1]);
    }
}

// Only the lines above the height are laid out, so a few lines of a long note cost a few lines.
TEST(WrappedTextLines, ALongNoteIsLaidOutOnlyAsFarAsAsked)
{
    const QFont font = testFont();
    const qreal lineHeight = kx::WrappedTextLines(u"x"_s, font, 200).height();
    const QString key(200000, u'k');
    for (const QString& note : {key, wordsNote().repeated(34)}) {
        const kx::WrappedTextLines three(note, font, 200, 3 * lineHeight);
        EXPECT_DOUBLE_EQ(three.height(), 3 * lineHeight);
        EXPECT_GT(three.laidOutLength(), 0);
        EXPECT_LT(three.laidOutLength(), 300);
    }
    EXPECT_EQ(kx::WrappedTextLines(key, font, 200).laidOutLength(), key.size());
}

// A width of zero or less takes a character a line, down to the height asked for, and ends.
TEST(WrappedTextLines, NoWidthTakesACharacterALineAndEnds)
{
    const QFont font = testFont();
    const qreal lineHeight = kx::WrappedTextLines(u"x"_s, font, 200).height();
    for (const qreal width : {0.0, -5.0}) {
        SCOPED_TRACE(width);
        const kx::WrappedTextLines whole(u"abcd"_s, font, width);
        EXPECT_EQ(whole.laidOutLength(), 4);
        EXPECT_GE(whole.height(), 4 * lineHeight);
        const kx::WrappedTextLines three(QString(500, u'k'), font, width, 3 * lineHeight);
        EXPECT_DOUBLE_EQ(three.height(), 3 * lineHeight);
        EXPECT_EQ(three.laidOutLength(), 3);
    }
}

// The lines down to any height are the whole text's lines, though only a part of the text is
// laid out: a run too long for word wrapping far down the text changes none of them.
TEST(WrappedTextLines, TheLinesAtAnyHeightAreTheWholeTexts)
{
    const QFont font = testFont();
    const QString text = wordsNote() + QString(kx::longestWordWrappedRun + 1, u'k');
    const kx::WrappedTextLines whole(text, font, 200);
    const QRectF box(0, 0, 200, 300);
    const kx::WrappedTextLines part(text, font, box.width(), box.height());
    EXPECT_LT(part.laidOutLength(), text.size() / 2);
    const QImage expected = drawn([&](QPainter& painter) {
        painter.setClipRect(box);
        whole.draw(painter, box.topLeft());
    });
    const QImage actual = drawn([&](QPainter& painter) {
        painter.setClipRect(box);
        part.draw(painter, box.topLeft());
    });
    EXPECT_EQ(actual, expected);
}
