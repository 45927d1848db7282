/*
 * Paints the sheet behind a preview page either as a plain fill with an optional hairline frame,
 * or as a fill with a faint picture and a failure text under it. The frame's colour and presence
 * come from a FrameFade, whose steps repaint just the four edges. The content rectangle and the
 * error state are merely stored by their setters, so a caller must follow them with update().
 */
#include "reports/preview/kxprintpreviewpagebackgroundview.h"

#include "reports/preview/framefade.h"

#include <QPainter>
#include <QPaintEvent>
#include <QSvgRenderer>
#include <QTextOption>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qreal errorPictureOpacity = 0.05;
constexpr qreal errorMessageOpacity = 0.1;

QFont errorMessageFont()
{
    QFont font(u"Helvetica Neue"_s);
    font.setWeight(QFont::Normal);
    font.setPointSizeF(30);
    return font;
}

// The square of the error picture, two thirds of the visible part of the paper.
QRectF errorPictureRect(const QRectF& visible)
{
    // The shorter side decides, so the picture fits either orientation: a visible part of 600 by
    // 900 gives a side of 400, with 100 free at the left and right and 250 above and below.
    const qreal side = std::min(visible.width(), visible.height()) * 2 / 3;
    QRectF square(0, 0, side, side);
    square.moveCenter(visible.center());
    return square;
}

} // namespace

KXPrintPreviewPageBackgroundView::KXPrintPreviewPageBackgroundView(QWidget* parent)
    : QWidget(parent)
    , m_frameFade(new FrameFade(this))
{
    // Qt does not erase the widget beforehand, so paintEvent() has to fill the exposed area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 200, 100);
    m_contentRect = rect().adjusted(10, 10, -10, -10);
    connect(m_frameFade, &FrameFade::stepped, this, [this] {
        if (isVisible())
            update(frameEdges());
    });
}

bool KXPrintPreviewPageBackgroundView::mouseOverPage() const
{
    return m_frameFade->isShown();
}

void KXPrintPreviewPageBackgroundView::setMouseOverPage(bool over)
{
    if (m_frameFade->setMouseOverPage(over))
        update(frameEdges());
}

void KXPrintPreviewPageBackgroundView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

// The four one-point edges of the margin frame, all that a step of its fade changes.
QRegion KXPrintPreviewPageBackgroundView::frameEdges() const
{
    const QRect& frame = m_contentRect;
    QRegion edges(frame.left(), frame.top(), frame.width(), 1);
    // QRect counts its last row and column as inside: a frame starting at 10 and 180 wide has
    // right() at 189, so the strips stay within it.
    edges += QRect(frame.left(), frame.bottom(), frame.width(), 1);
    edges += QRect(frame.left(), frame.top(), 1, frame.height());
    edges += QRect(frame.right(), frame.top(), 1, frame.height());
    return edges;
}

void KXPrintPreviewPageBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
    if (m_showError) {
        drawError(painter);
        return;
    }
    if (!m_frameFade->isShown())
        return;
    // The half-point inset centres the pen on the pixels that frameEdges() repaints: the same
    // frame is stroked from 10.5 to 189.5.
    const QRectF frame = QRectF(m_contentRect).adjusted(0.5, 0.5, -0.5, -0.5);
    for (const QColor& color : {m_backgroundColor, m_frameFade->color()}) {
        painter.setPen(QPen(color, 0.5));
        painter.drawRect(frame);
    }
}

void KXPrintPreviewPageBackgroundView::drawError(QPainter& painter)
{
    // Picture and message are centred on what the user sees of the paper; an empty visible region
    // falls back to the whole widget.
    const QRectF visible = visibleRegion().boundingRect().isEmpty()
                               ? QRectF(rect())
                               : QRectF(visibleRegion().boundingRect());
    const QRectF picture = errorPictureRect(visible);
    painter.save();
    painter.setOpacity(errorPictureOpacity);
    QSvgRenderer(u":/images/KXPrintPreviewError.svg"_s).render(&painter, picture);
    // Without this the text would be drawn at 0.05 of its own alpha of 0.1.
    painter.restore();
    if (m_errorMsg.isEmpty())
        return;
    painter.setFont(errorMessageFont());
    QColor color(Qt::black);
    color.setAlphaF(float(errorMessageOpacity));
    painter.setPen(color);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    const QRectF message(visible.left(), picture.bottom(), visible.width(),
                         visible.bottom() - picture.bottom());
    painter.drawText(message, m_errorMsg, option);
}
