/*
 * Lets the user choose a picture from a file or by dropping it, previews its middle in a circle
 * and gives back the middle square. Both ways decode with droppedImage() and end in
 * setInputImage(), which switches the page, the preview and the message together. The result is
 * cut from the picture as given, not from the preview, so the screen's resolution does not affect
 * it. Closing with OK hands nothing over by itself: outputImage() has to be asked, and a null
 * image means no picture.
 */
#include "workspaces/initiate/picturechooser.h"

#include "document/vlresource.h"
#include "kit/strings.h"
#include "reports/preview/droppedimage.h"

#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QtMath>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int cropSize = 220;

QString text(const QString& key)
{
    return Strings::text(u"VLParticipantsViewStrings"_s, key);
}

// The largest square in the middle of the picture: what the circle shows.
QRect centredSquare(const QImage& image)
{
    // A picture of 400 by 300 gives a side of 300 starting at x 50, y 0. An odd remainder rounds
    // down, towards the left or top.
    const int side = std::min(image.width(), image.height());
    return {(image.width() - side) / 2, (image.height() - side) / 2, side, side};
}

} // namespace

// Paints the picture zoomed to fill the circle, the parts outside it dimmed. The picture is
// scaled to the view once, when it is given, not at every paint.
class PictureChooser::CropView : public QWidget
{
public:
    CropView()
    {
        setObjectName(u"PictureCrop"_s);
        setFixedSize(cropSize, cropSize);
    }

    const QImage& shownPicture() const { return m_shown; }
    void setPicture(const QImage& image)
    {
        // Emptied first, so that a null picture leaves nothing to paint.
        m_shown = QImage();
        if (!image.isNull()) {
            const qreal ratio = devicePixelRatioF();
            // The buffer is measured in device pixels: at a ratio of 1.5 the 220 become 330.
            // Rounding up keeps a fractional ratio from leaving it short of the view's edge.
            const int side = qCeil(cropSize * ratio);
            m_shown = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised memory, which would show through the transparent
            // parts of a picture.
            m_shown.fill(Qt::transparent);
            QPainter painter(&m_shown);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(m_shown.rect(), image, centredSquare(image));
            // Painting ends before the ratio is set. With the ratio already on the image, the
            // painter would scale its coordinates by it, and the target rectangle, given in device
            // pixels, would reach beyond the image.
            painter.end();
            m_shown.setDevicePixelRatio(ratio);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_shown.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(QPointF(0, 0), m_shown);
        // The path fills by the odd-even rule: the ellipse lies inside the rectangle, so its area
        // counts twice and stays clear while the corners are dimmed. The inset of one pixel keeps
        // the smoothed edge within the view.
        QPainterPath outside;
        outside.addRect(rect());
        outside.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        painter.fillPath(outside, QColor(0, 0, 0, 140));
    }

private:
    QImage m_shown;
};

PictureChooser::PictureChooser(QWidget* parent)
    : QDialog(parent)
    , m_pages(new QStackedWidget)
    , m_cropView(new CropView)
    , m_lblMessage(new QLabel)
{
    setObjectName(u"PictureChooser"_s);
    setWindowTitle(text(u"PictureChooserTitle"_s));
    setWindowModality(Qt::WindowModal);
    // The labels and the preview take no drops themselves, so a drag over them reaches the
    // dialog's handlers.
    setAcceptDrops(true);

    auto* choice = new QLabel(text(u"PictureDropHint"_s));
    choice->setObjectName(u"lblPictureDropHint"_s);
    choice->setAlignment(Qt::AlignCenter);
    choice->setWordWrap(true);
    choice->setFixedSize(cropSize, cropSize);
    choice->setFrameShape(QFrame::StyledPanel);
    // Must be added first: setInputImage() finds this page as widget 0.
    m_pages->addWidget(choice);
    m_cropView->setAccessibleName(text(u"PictureChooserTitle"_s));
    m_pages->addWidget(m_cropView);

    m_lblMessage->setObjectName(u"lblPictureMessage"_s);
    // The message includes a file name, which must not be read as markup.
    m_lblMessage->setTextFormat(Qt::PlainText);
    m_lblMessage->setWordWrap(true);
    m_lblMessage->hide();

    // Made in the dialog, so that OK becomes the dialog's default, which has the keyboard as
    // it opens: Return keeps the picture shown, never removes it.
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* choose =
        buttons->addButton(text(u"ChoosePicture…"_s), QDialogButtonBox::ActionRole);
    QPushButton* clear = buttons->addButton(text(u"ClearPicture"_s), QDialogButtonBox::ResetRole);
    buttons->addButton(text(u"Cancel"_s), QDialogButtonBox::RejectRole);
    QPushButton* ok = buttons->addButton(text(u"OK"_s), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &PictureChooser::chooseFile);
    // Clearing keeps the dialog open; the picture is gone for good only when OK follows, while
    // Cancel rejects the dialog.
    connect(clear, &QPushButton::clicked, this, [this] { setInputImage({}); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_pages, 0, Qt::AlignHCenter);
    column->addWidget(m_lblMessage);
    column->addWidget(buttons);
}

PictureChooser::~PictureChooser() = default;

void PictureChooser::openWithImage(const QImage& image)
{
    setInputImage(image);
    // open() returns at once, so the outcome arrives through the dialog's signals, not from this
    // call.
    open();
}

void PictureChooser::setInputImage(const QImage& image)
{
    m_inputImage = image;
    // A message about an earlier unreadable file no longer applies once a picture is set or
    // cleared.
    m_lblMessage->hide();
    m_pages->setCurrentWidget(image.isNull() ? m_pages->widget(0) : m_cropView);
    m_cropView->setPicture(image);
}

const QImage& PictureChooser::shownPicture() const
{
    return m_cropView->shownPicture();
}

QImage PictureChooser::outputImage() const
{
    if (m_inputImage.isNull())
        return {};
    const QImage square = m_inputImage.copy(centredSquare(m_inputImage));
    // Small pictures are returned at their own size and never enlarged. Larger ones are already
    // square, so keeping the aspect ratio yields exactly the maximum on both sides.
    if (square.width() <= maximumOutputSize)
        return square;
    return square.scaled(maximumOutputSize, maximumOutputSize, Qt::KeepAspectRatio,
                         Qt::SmoothTransformation);
}

bool PictureChooser::takeFile(const QString& path)
{
    // Wrapping the path as dropped data sends a chosen file through the same decoding and pixel
    // limit as a drop.
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(path)});
    const QImage image = droppedImage(file, VLResource::maximumPicturePixels);
    // On failure the previous picture stays shown and remains the output; only the message is
    // added.
    if (image.isNull()) {
        m_lblMessage->setText(text(u"PictureUnreadable"_s).arg(QFileInfo(path).fileName()));
        m_lblMessage->show();
        return false;
    }
    setInputImage(image);
    return true;
}

void PictureChooser::chooseFile()
{
    auto* dialog = new QFileDialog(this);
    // The dialog outlives this method, since open() does not wait, so it deletes itself on
    // closing.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setWindowModality(Qt::WindowModal);
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray& format : formats)
        patterns << u"*."_s + QString::fromLatin1(format);
    // The first filter lists what Qt's image plugins can read, such as "*.png". The second admits
    // any file, and takeFile() reports those it cannot read.
    dialog->setNameFilters({text(u"PictureChooserTitle"_s) + u" ("_s + patterns.join(u' ') + u')',
                            u"* (*)"_s});
    // Emitted only when a file is confirmed, so cancelling the file dialog changes nothing.
    connect(dialog, &QFileDialog::fileSelected, this, &PictureChooser::takeFile);
    dialog->open();
}

void PictureChooser::dragEnterEvent(QDragEnterEvent* event)
{
    if (canProvideDroppedImage(*event->mimeData()))
        event->acceptProposedAction();
}

void PictureChooser::dragMoveEvent(QDragMoveEvent* event)
{
    // The same test as on entering, so the answer stays the same while the pointer moves.
    if (canProvideDroppedImage(*event->mimeData()))
        event->acceptProposedAction();
}

void PictureChooser::dropEvent(QDropEvent* event)
{
    // A drag accepted on entering can still fail here, when the picture is actually decoded.
    const QImage image = droppedImage(*event->mimeData(), VLResource::maximumPicturePixels);
    if (image.isNull()) {
        // A drop may carry no URL at all; value(0) then gives an empty one and the message an
        // empty name, where indexing would be out of range.
        m_lblMessage->setText(
            text(u"PictureUnreadable"_s).arg(event->mimeData()->urls().value(0).fileName()));
        m_lblMessage->show();
        event->ignore();
        return;
    }
    setInputImage(image);
    event->acceptProposedAction();
}
