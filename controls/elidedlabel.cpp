/*
 * Shortens each line of a label to the width at hand while the stored text stays whole. lines()
 * breaks the text and pairs every line with its shortened form; painting, the tooltip and isCut()
 * all work from those pairs, and a line counts as cut when the two differ. Nothing is cached, so
 * each call follows the present width, font and text.
 */
#include "controls/elidedlabel.h"

#include "controls/plaintext.h"
#include "kit/textmeasuring.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

ElidedLabel::ElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::setCut(Cut cut)
{
    m_cut = cut;
    // The size hints do not depend on the cut, so a repaint is enough and no new layout is asked
    // for.
    update();
}

QString ElidedLabel::cutLine(const QString& line, int width) const
{
    return m_cut == Cut::KeepingTheDomain ? kx::elidedAddress(line, fontMetrics(), width)
                                          : kx::elidedAtTheEnd(line, fontMetrics(), width);
}

QRect ElidedLabel::textRect() const
{
    return contentsRect().adjusted(margin(), margin(), -margin(), -margin());
}

// The lines break where a word-wrapped label breaks them, so that they fill the height it asks
// for at its width; a word wider than the width stands on a line of its own.
QList<ElidedLabel::Line> ElidedLabel::lines() const
{
    const int width = textRect().width();
    const auto line = [&](const QString& text) {
        return Line{text, cutLine(text, width)};
    };
    if (!wordWrap())
        return {line(text())};
    QList<Line> lines;
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    // Each paragraph is laid out by itself; an empty one still yields one empty line, which keeps
    // blank lines in the text.
    for (const QString& paragraph : text().split(u'\n')) {
        QTextLayout layout(paragraph, font(), this);
        layout.setTextOption(wrapping);
        layout.beginLayout();
        for (QTextLine shown = layout.createLine(); shown.isValid(); shown = layout.createLine()) {
            // Setting the width is what breaks the line, so its start and length may be read only
            // after this.
            shown.setLineWidth(width);
            QString text = paragraph.mid(shown.textStart(), shown.textLength());
            // The space at which a line broke stays at its end; measured along, it could make a
            // line that fits count as cut.
            while (!text.isEmpty() && text.back().isSpace())
                text.chop(1);
            lines << line(text);
        }
        layout.endLayout();
    }
    return lines;
}

QString ElidedLabel::shownText() const
{
    QStringList shown;
    for (const Line& line : lines())
        shown << line.shown;
    return shown.join(u'\n');
}

bool ElidedLabel::isCut() const
{
    return anyCut(lines());
}

bool ElidedLabel::anyCut(const QList<Line>& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const Line& line) { return line.shown != line.text; });
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis alone; the height of the whole text.
    const QMargins margins = contentsMargins() + QMargins(margin(), 0, margin(), 0);
    return {fontMetrics().horizontalAdvance(u"…"_s) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

bool ElidedLabel::event(QEvent* event)
{
    // A tooltip of its own, when one is set, says more than the text and comes first.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isCut()) {
        // Given the text's rectangle, Qt hides the tooltip once the pointer leaves it.
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                           plaintext::asToolTip(text()), this, textRect());
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    // A text that fits shows as any label's, selection included.
    const QList<Line> shown = lines();
    if (!anyCut(shown)) {
        QLabel::paintEvent(event);
        return;
    }
    // Draws the frame alone: QLabel's own painting would put the whole text under the shortened
    // one.
    QFrame::paintEvent(event);
    QPainter painter(this);
    paintLines(painter, shown);
}

void ElidedLabel::paintLines(QPainter& painter, const QList<Line>& lines) const
{
    // Swaps left and right in a right-to-left layout, since drawItemText() takes the alignment as
    // it is given.
    const int alignment = int(QStyle::visualAlignment(layoutDirection(), this->alignment()));
    const QRect room = textRect();
    if (lines.size() == 1) {
        style()->drawItemText(&painter, room, alignment, palette(), isEnabled(),
                              lines.first().shown, foregroundRole());
        return;
    }
    const int lineHeight = fontMetrics().lineSpacing();
    const int height = int(lines.size()) * lineHeight;
    // In a room from 0 with a height of 60, two lines of 20 start at 0 when aligned to the top, at
    // (60 - 40) / 2 = 10 when centred, and at 59 + 1 - 40 = 20 at the bottom, where the 1 makes up
    // for bottom() being the last row inside.
    int top = room.top();
    if (alignment & Qt::AlignBottom)
        top = room.bottom() + 1 - height;
    else if (alignment & Qt::AlignVCenter)
        top += (room.height() - height) / 2;
    for (const Line& line : lines) {
        style()->drawItemText(&painter, QRect(room.left(), top, room.width(), lineHeight),
                              (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop, palette(),
                              isEnabled(), line.shown, foregroundRole());
        top += lineHeight;
    }
}
