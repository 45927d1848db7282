#pragma once

#include <QObject>
#include <QTextCharFormat>
#include <QTextObjectInterface>

class QPainter;
class QTextDocument;

// The small rounded label a print field token is drawn as. A token is an object
// replacement character whose format carries the field name; the label takes its font
// from that format (the attributes of the place where the token stands).
class KXPrintTokenAttachmentCell : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    static constexpr int tokenObjectType = QTextFormat::UserObject + 0x4B58;

    // Makes a cell the painter of the document's tokens, once; the document owns it.
    static void registerWith(QTextDocument& document);

    // A token's format: the given attributes, or the default ones when they are empty,
    // marked as the field's token.
    static QTextCharFormat tokenFormat(const QString& fieldName, const QTextCharFormat& attributes);
    static QTextCharFormat defaultTextAttributes();
    static bool isToken(const QTextCharFormat& format);
    // The field name of a token; "" for other formats.
    static QString fieldName(const QTextCharFormat& format);
    // The localised caption of a field, what labels and menus show.
    static QString caption(const QString& fieldName);

    // The label's size: the caption measured in the token's font, 6 wider and 2 lower;
    // zero without a field name. Measured on the paint device when one is given.
    static QSizeF cellSize(const QTextCharFormat& format, QPaintDevice* device = nullptr);
    // The vertical offset of the label from the baseline: the font's descent rounded up,
    // less 2; 0 without a field name.
    static qreal cellBaselineOffset(const QTextCharFormat& format);
    // The rounded background, then the caption in the selection's text colour, in the font
    // as the device measures it when the text is laid out on another device than the
    // painter's.
    static void drawWithFrame(QPainter& painter, const QRectF& frame, const QTextCharFormat& format,
                              QPaintDevice* device = nullptr);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

private:
    explicit KXPrintTokenAttachmentCell(QObject* parent);
};
