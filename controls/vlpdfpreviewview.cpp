/*
 * Lays out and paints the pages of a PDF as one tall widget. setDocumentURL() loads the file and
 * counts its pages, then updateBounds() derives one page size from the first page, and pageRect(),
 * plateRect() and sizeHint() all build on that size. Painting visits the pages that touch the
 * exposed area and fetches their images through a cache, which is emptied whenever the document or
 * the bounds are set anew.
 */
#include "controls/vlpdfpreviewview.h"

#include "controls/kitcolors.h"
#include "kit/strings.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPdfDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

const QSizeF defaultPageSize(226, 300);
constexpr double margin = 20;
constexpr double pageGap = 10;
constexpr double longerSide = 300;
constexpr double plateHeight = 26;

} // namespace

VLPDFPreviewView::VLPDFPreviewView(QWidget* parent)
    : QWidget(parent)
    , m_pageLabelFormat(
          Strings::text(u"VLPrintPreviewViewStrings"_s, u"PageFromPagesLabelFormat"_s))
    , m_pageSize(defaultPageSize)
{}

// Defined here because the header only declares QPdfDocument, and unique_ptr needs the full type
// to delete it.
VLPDFPreviewView::~VLPDFPreviewView() = default;

void VLPDFPreviewView::setDocumentURL(const QUrl& url)
{
    m_renderedPages.clear();
    auto document = std::make_unique<QPdfDocument>();
    const bool loaded =
        url.isLocalFile() && document->load(url.toLocalFile()) == QPdfDocument::Error::None;
    m_document = loaded ? std::move(document) : nullptr;
    // The count has to be set before updateBounds(), which reads it to decide whether there is a
    // first page to measure.
    m_pageCount = m_document ? m_document->pageCount() : 0;
    updateBounds();
    // A scroll area's widget is a child of its viewport, so the area itself is two parents up.
    if (auto* area =
            qobject_cast<QScrollArea*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        area->verticalScrollBar()->setValue(0);
}

QString VLPDFPreviewView::pageLabel(int index) const
{
    return m_pageLabelFormat.arg(index + 1).arg(m_pageCount);
}

// Pages 300 high start at y 20, 330 and 640: the margin, then a page and a gap each time.
QRectF VLPDFPreviewView::pageRect(int index) const
{
    const double top = index * (m_pageSize.height() + pageGap);
    return {margin, margin + top, m_pageSize.width(), m_pageSize.height()};
}

// The plate is inset 40 from both sides of the page. On a first page 300 high it runs from y 280
// to 306, while the page ends at 320.
QRectF VLPDFPreviewView::plateRect(int index) const
{
    const double top = index * (m_pageSize.height() + pageGap);
    return {60, m_pageSize.height() - 20 + top, m_pageSize.width() - 80, plateHeight};
}

// A first page without size (or no readable document) keeps the default page size.
void VLPDFPreviewView::updateBounds()
{
    m_pageSize = defaultPageSize;
    const QSizeF media = m_pageCount > 0 ? m_document->pagePointSize(0) : QSizeF();
    if (media.width() > 0 && media.height() > 0) {
        // A first page of 612 by 792 becomes about 231.8 by 300; a square one takes the second
        // branch and becomes 300 by 300. The other pages are not measured and use the same size.
        m_pageSize = media.height() > media.width()
                         ? QSizeF(longerSide * media.width() / media.height(), longerSide)
                         : QSizeF(longerSide, longerSide * media.height() / media.width());
    }
    m_renderedPages.clear();
    resize(sizeHint());
    updateGeometry();
    update();
}

QSize VLPDFPreviewView::sizeHint() const
{
    if (!m_document)
        return m_pageSize.toSize();
    double height = m_pageSize.height() * m_pageCount + 2 * margin;
    // Three pages 300 high need 900 + 40 + 20 = 960. The test keeps a document without pages from
    // subtracting a gap.
    if (m_pageCount > 1)
        height += (m_pageCount - 1) * pageGap;
    return QSizeF(m_pageSize.width() + 2 * margin, height).toSize();
}

void VLPDFPreviewView::paintEvent(QPaintEvent* event)
{
    if (!m_document || m_pageCount == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < m_pageCount; ++index) {
        const QRectF page = pageRect(index);
        const QRectF plate = plateRect(index);
        if (!event->rect().intersects(page.united(plate).toAlignedRect()))
            continue;
        // White paper goes down first, for wherever the rendered image is transparent.
        painter.fillRect(page, Qt::white);
        painter.drawImage(page, renderedPage(index));
        painter.setPen(Qt::NoPen);
        painter.setBrush(KitColors::windowBackground());
        painter.drawRoundedRect(plate, plateHeight / 2, plateHeight / 2);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(plate.adjusted(0, 5, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         pageLabel(index));
    }
}

// Pages are rendered once per size and kept; only the exposed ones are asked for.
QImage VLPDFPreviewView::renderedPage(int index)
{
    auto it = m_renderedPages.find(index);
    if (it == m_renderedPages.end()) {
        // Rendering is in device pixels: a page of 231.8 by 300 at a ratio of 2 becomes 464 by
        // 600, which paintEvent() fits back into the page rectangle.
        const QSize pixels = (m_pageSize * devicePixelRatioF()).toSize();
        it = m_renderedPages.insert(index, m_document->render(index, pixels));
    }
    return *it;
}
