/*
 * Renders a page's content into an image and paints the widget from that image. Rendering happens
 * in printInfoDidChange(), so a newly set print view shows nothing of its own until that is
 * called.
 */
#include "reports/preview/kxprintpreviewcontentview.h"

#include "reports/layout/kxprintview.h"

#include <QPainter>

KXPrintPreviewContentView::KXPrintPreviewContentView(QWidget* parent)
    : KXColoredBackgroundView(parent)
{}

void KXPrintPreviewContentView::printInfoDidChange()
{
    const qreal pixelRatio = devicePixelRatioF();
    // A view of 300 by 400 at a ratio of 2 needs 600 by 800 pixels; the ratio set on the image
    // lets drawing stay in view coordinates.
    const QSize pixels = (QSizeF(size()) * pixelRatio).toSize();
    if (m_content.size() != pixels) {
        m_content = QImage(pixels, QImage::Format_RGB32);
        m_content.setDevicePixelRatio(pixelRatio);
    }
    // A view without area gives a null image, which cannot be painted on; the signal is still
    // sent.
    if (!m_content.isNull()) {
        QPainter painter(&m_content);
        const QRectF bounds = rect();
        painter.fillRect(bounds, backgroundColor());
        if (m_printView)
            m_printView->drawPreviewContentInRect(painter, bounds);
    }
    update();
    emit renderingFinished();
}

void KXPrintPreviewContentView::paintEvent(QPaintEvent* event)
{
    KXColoredBackgroundView::paintEvent(event);
    QPainter(this).drawImage(QPointF(0, 0), m_content);
}

KXPrintView* KXPrintPreviewContentView::printView() const
{
    return m_printView;
}

void KXPrintPreviewContentView::setPrintView(KXPrintView* printView)
{
    m_printView = printView;
}
