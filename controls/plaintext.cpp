#include "controls/plaintext.h"

#include "kit/linebreaker.h"

#include <QLabel>
#include <QMessageBox>
#include <QString>
#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace plaintext {
namespace {

// How much of a text a tooltip shows at most.
constexpr qsizetype toolTipLength = 1000;
constexpr int toolTipLines = 20;
// Qt lays a tooltip's rich text out at most 80 "x" wide, narrower for a shorter text; no run of
// half as many characters, however wide, widens it beyond the screen.
constexpr qsizetype toolTipLongestRun = 40;

// The text up to its toolTipLength-th character or its toolTipLines-th line break, whichever
// comes first, never within a character made of several, followed by "…" when some is left out.
QString toolTipPart(const QString& text)
{
    const QStringView head = QStringView(text).left(toolTipLength);
    qsizetype lineBreak = -1;
    for (int line = 0; line < toolTipLines; ++line) {
        lineBreak = head.indexOf(u'\n', lineBreak + 1);
        if (lineBreak < 0)
            break;
    }
    qsizetype end = lineBreak >= 0 ? lineBreak : head.size();
    if (end == text.size())
        return text;
    // The character after the cut tells whether it falls between two characters.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.constData(), end + 1);
    characters.setPosition(end);
    if (!characters.isAtBoundary())
        end = characters.toPreviousBoundary();
    return text.left(end) + u'\u2026';
}

// The text with a zero-width space, where a line may break, after every character of each run
// too long for a tooltip's line.
QString brokenAnywhereInLongRuns(const QString& text)
{
    QString broken;
    qsizetype done = 0;
    for (const kx::TextRun& run : kx::longRuns(text, toolTipLongestRun)) {
        broken += QStringView(text).sliced(done, run.start - done);
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text.constData() + run.start,
                                       run.end - run.start);
        qsizetype from = 0;
        for (qsizetype next = characters.toNextBoundary(); next > 0;
             next = characters.toNextBoundary()) {
            broken += QStringView(text).sliced(run.start + from, next - from);
            broken += QChar(0x200B);
            from = next;
        }
        done = run.end;
    }
    return broken + QStringView(text).sliced(done);
}

} // namespace

QString asRichText(const QString& text)
{
    if (text.isEmpty())
        return {};
    // Starting with a tag, it is always taken for rich text, whatever the text holds.
    return u"<p style=\"white-space:pre-wrap\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}

QString asToolTip(const QString& text)
{
    return asRichText(brokenAnywhereInLongRuns(toolTipPart(text)));
}

QString asActionText(const QString& text)
{
    QString doubled = text;
    return doubled.replace(u'&', u"&&"_s);
}

QString shownActionText(const QString& text)
{
    QString shown;
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == u'&' && ++at == text.size())
            break;
        shown += text[at];
    }
    return shown;
}

void setMessageTexts(QMessageBox& box, const QString& text, const QString& informativeText)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The text format does not reach the informative text, which guesses for itself.
    box.setInformativeText(asRichText(informativeText));
}

QLabel* plainLabel(const QString& objectName, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void wrapWithinRoom(QLabel& label)
{
    label.setWordWrap(true);
    // An explicit least width stands for the label's longest word in every layout.
    label.setMinimumWidth(1);
}

} // namespace plaintext
