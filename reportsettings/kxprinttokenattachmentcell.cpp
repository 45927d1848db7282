/*
 * Draws print field tokens inside a QTextDocument through Qt's text object interface.
 * tokenFormat() marks a format with the object type and the field name. Once registerWith() has
 * installed a handler, the document's layout asks intrinsicSize() for the space and drawObject()
 * for the painting. Both hand over to static functions that read the name and font back from the
 * format, so a cell keeps no state of its own.
 */
#include "reportsettings/kxprinttokenattachmentcell.h"

#include "kit/attributedstring.h"
#include "kit/strings.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTextDocument>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

KXPrintTokenAttachmentCell::KXPrintTokenAttachmentCell(QObject* parent)
    : QObject(parent)
{}

void KXPrintTokenAttachmentCell::registerWith(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // Looking for a handler first keeps repeated calls from creating another cell. The document is
    // the cell's parent and deletes it.
    if (!layout->handlerForObject(tokenObjectType))
        layout->registerHandler(tokenObjectType, new KXPrintTokenAttachmentCell(&document));
}

QTextCharFormat KXPrintTokenAttachmentCell::defaultTextAttributes()
{
    QTextCharFormat attributes;
    attributes.setFontFamilies(QStringList{u"Helvetica Neue"_s});
    attributes.setFontWeight(QFont::Normal);
    attributes.setFontItalic(false);
    attributes.setFontPointSize(8);
    attributes.setForeground(QColor(Qt::black));
    return attributes;
}

QTextCharFormat KXPrintTokenAttachmentCell::tokenFormat(const QString& fieldName,
                                                        const QTextCharFormat& attributes)
{
    // Only a format with no properties at all gets the defaults. One that sets just a bold weight
    // is kept and gains no family or size here.
    QTextCharFormat format =
        attributes.properties().isEmpty() ? defaultTextAttributes() : attributes;
    format.setObjectType(tokenObjectType);
    format.setProperty(kx::attachmentStringProperty, fieldName);
    return format;
}

bool KXPrintTokenAttachmentCell::isToken(const QTextCharFormat& format)
{
    return format.objectType() == tokenObjectType;
}

QString KXPrintTokenAttachmentCell::fieldName(const QTextCharFormat& format)
{
    return isToken(format) ? format.stringProperty(kx::attachmentStringProperty) : QString();
}

QString KXPrintTokenAttachmentCell::caption(const QString& fieldName)
{
    // The key is the field name plus a suffix: KXPrintAuthor is looked up as KXPrintAuthorCaption.
    return Strings::text(u"VLPrintPreviewViewStrings"_s, fieldName + u"Caption"_s);
}

QSizeF KXPrintTokenAttachmentCell::cellSize(const QTextCharFormat& format, QPaintDevice* device)
{
    const QString name = fieldName(format);
    if (name.isEmpty())
        return {};
    const QFontMetricsF metrics =
        device ? QFontMetricsF(format.font(), device) : QFontMetricsF(format.font());
    const QSizeF captionSize = metrics.size(Qt::TextSingleLine, caption(name));
    // A caption measuring 40 by 12 gives a label of 46 by 10.
    return {captionSize.width() + 6, captionSize.height() - 2};
}

qreal KXPrintTokenAttachmentCell::cellBaselineOffset(const QTextCharFormat& format)
{
    if (fieldName(format).isEmpty())
        return 0;
    // Below the baseline, as far as the font's descent reaches.
    return std::ceil(QFontMetricsF(format.font()).descent()) - 2;
}

void KXPrintTokenAttachmentCell::drawWithFrame(QPainter& painter, const QRectF& frame,
                                               const QTextCharFormat& format, QPaintDevice* device)
{
    const QPalette palette = QGuiApplication::palette();
    // Saved and restored around the label, so that its render hint, font and pen do not carry over
    // to the text painted next.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(frame, 2, 2);
    // Naming the Active colour group keeps the label's colours the same when the window loses
    // focus.
    painter.fillPath(background, palette.color(QPalette::Active, QPalette::Highlight));
    const QString name = fieldName(format);
    if (!name.isEmpty()) {
        // The point size is scaled by the ratio of the two resolutions: 8 points laid out at 96
        // dpi become 4 on a painter of 192 dpi, which is the same number of pixels. A font sized
        // in pixels has no positive point size and stays as it is.
        QFont font = format.font();
        // The painter sets a font in points for its own device.
        if (device && painter.device() && font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * device->logicalDpiY() /
                               painter.device()->logicalDpiY());
        painter.setFont(font);
        painter.setPen(palette.color(QPalette::Active, QPalette::HighlightedText));
        // The caption's line is 2 higher than the label and starts 3 above it.
        const QRectF captionRect(frame.topLeft() + QPointF(2, -3),
                                 QSizeF(frame.width(), frame.height() + 2));
        // For a frame at (10, 20) of 46 by 10, the caption's rectangle starts at (12, 17) and is
        // 46 by 12, which gives back the 2 that cellSize() took off the height.
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop, caption(name));
    }
    painter.restore();
}

QSizeF KXPrintTokenAttachmentCell::intrinsicSize(QTextDocument* document, int,
                                                 const QTextFormat& format)
{
    // The layout's paint device is used here and in drawObject() alike; measuring on one device
    // and drawing for another would leave the caption too large or too small for its label.
    return cellSize(format.toCharFormat(), document->documentLayout()->paintDevice());
}

void KXPrintTokenAttachmentCell::drawObject(QPainter* painter, const QRectF& rect,
                                            QTextDocument* document, int, const QTextFormat& format)
{
    drawWithFrame(*painter, rect, format.toCharFormat(), document->documentLayout()->paintDevice());
}
