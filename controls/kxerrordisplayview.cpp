/*
 * Shows one error message and sizes itself to fit it, so that a container can take its size from
 * the view. Setting the text runs tile(), which measures with the same font and margins that
 * paintEvent() draws with.
 */
#include "controls/kxerrordisplayview.h"

#include "controls/kitfonts.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double wrapWidth = 200;
constexpr double textMargin = 5;

} // namespace

KXErrorDisplayView::KXErrorDisplayView(QWidget* parent)
    : QWidget(parent)
{
    setFont(kx::smallSystemFont());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KXErrorDisplayView::setErrorString(const QString& errorString)
{
    m_errorString = errorString;
    tile();
}

void KXErrorDisplayView::tile()
{
    const QFontMetricsF metrics(font());
    QSizeF size = metrics.size(Qt::TextSingleLine, m_errorString);
    if (size.width() > wrapWidth)
        size = metrics.boundingRect(QRectF(0, 0, wrapWidth, 1000), Qt::TextWordWrap, m_errorString)
                   .size();
    // Short text still gets 60 by 13 plus margins: a width of 30 ends as 60 + 10 = 70. Rounding up
    // keeps a fraction from forcing another line break.
    resize(int(std::ceil(std::max(size.width(), 60.0) + 2 * textMargin)),
           int(std::ceil(std::max(size.height(), 13.0) + 2 * textMargin)));
    update();
}

void KXErrorDisplayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(rect()).adjusted(textMargin, textMargin, -textMargin, -textMargin),
                     Qt::TextWordWrap, m_errorString);
}
