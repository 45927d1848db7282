/*
 * Shows a picture with a caption that appears under the pointer, and turns a dropped local image
 * file into a delegate call. The drag handlers and the drop share droppedImagePath, so the answer
 * given while dragging rests on the same test as the drop. A dropped picture is kept apart from
 * the displayed one: m_image changes through setImage alone, so someone has to pass the dropped
 * picture on to have it shown.
 */
#include "controls/rwimageeditbutton.h"

#include "controls/kxdropsupport.h"
#include "controls/rwimagebutton.h"

#include <QDragEnterEvent>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

void RWImageEditButtonDelegate::imageEditButtonUserDidDragImage(RWImageEditButton*, const QImage&)
{}

RWImageEditButton::RWImageEditButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_Hover);
}

void RWImageEditButton::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void RWImageEditButton::setEditTitle(const QString& title)
{
    m_editTitle = title;
    update();
}

void RWImageEditButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    RWImageButton::drawRoundImage(painter, m_image, rect());
    if (!m_mouseOverButton || m_editTitle.isEmpty())
        return;
    QFont font = painter.font();
    font.setPointSizeF(11);
    painter.setFont(font);
    // The band covers the lowest 17 points: in a button 100 high it starts at y = 83.
    const QRectF band(0, height() - captionHeight, width(), captionHeight);
    // A soft dark shadow under the white caption keeps it readable on any picture.
    painter.setPen(QColor(0, 0, 0, 204));
    // Four copies, each shifted by one point, form the shadow; the white text has to follow them
    // to lie on top.
    for (const QPointF offset : {QPointF(-1, 0), QPointF(1, 0), QPointF(0, -1), QPointF(0, 1)})
        painter.drawText(band.translated(offset), Qt::AlignCenter, m_editTitle);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, m_editTitle);
}

void RWImageEditButton::enterEvent(QEnterEvent* event)
{
    m_mouseOverButton = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RWImageEditButton::leaveEvent(QEvent* event)
{
    m_mouseOverButton = false;
    update();
    QAbstractButton::leaveEvent(event);
}

QString RWImageEditButton::droppedImagePath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    // Only local files: a remote URL would mean a blocking fetch of any size.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return {};
    const QString path = urls.first().toLocalFile();
    // canRead looks at the format without decoding the whole picture, which suits a test repeated
    // on each drag move. A damaged file can pass here and still fail to decode in dropEvent.
    QImageReader reader(path);
    return reader.canRead() ? path : QString();
}

void RWImageEditButton::dragEnterEvent(QDragEnterEvent* event)
{
    kx::answerCopyDrag(*event, !droppedImagePath(event->mimeData()).isEmpty());
}

void RWImageEditButton::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, !droppedImagePath(event->mimeData()).isEmpty());
}

void RWImageEditButton::dropEvent(QDropEvent* event)
{
    const QString path = droppedImagePath(event->mimeData());
    QImageReader reader(path); // bounded by the reader's allocation limit
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        event->ignore();
        return;
    }
    m_draggedImage = image;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The lambda holds its own copy, so a second drop within the 100 ms does not change what the
    // first notice delivers. With this as context, the notice is dropped if the button is
    // destroyed first.
    QTimer::singleShot(dropNoticeDelay, this, [this, image] {
        if (m_draggingDelegate)
            m_draggingDelegate->imageEditButtonUserDidDragImage(this, image);
    });
}
