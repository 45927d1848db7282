/*
 * Shows tokens as inline objects of a text document. The document's layout asks intrinsicSize()
 * for the room a token needs and drawObject() to paint it there; both read title and font from the
 * object's format, so one cell can serve many tokens. The drawing mode is worked out at each draw
 * from the view's selection and window. cellSizeForTitleSize() and titleRectForBounds() are
 * inverse calculations and have to change together.
 */
#include "controls/vltokenattachmentcell.h"

#include "controls/kitcolors.h"
#include "controls/rwtokenitem.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextEdit>

#include <cmath>

VLTokenAttachmentCell::VLTokenAttachmentCell(QTextEdit* view, QObject* parent)
    : QObject(parent)
    , m_view(view)
{}

// An inactive window overrides everything, and selection comes before highlighting.
unsigned VLTokenAttachmentCell::tokenDrawingMode(bool highlighted, bool inSelectedRange,
                                                 bool windowIsKey)
{
    if (!windowIsKey)
        return Normal;
    if (inSelectedRange)
        return Selected;
    return highlighted ? Highlighted : Normal;
}

unsigned VLTokenAttachmentCell::tokenDrawingModeAt(int characterIndex) const
{
    // The view pointer clears itself when the editor is destroyed; the token is then drawn as in
    // an inactive window.
    if (!m_view)
        return tokenDrawingMode(m_highlighted, false, false);
    const QTextCursor selection = m_view->textCursor();
    // The selection's end is exclusive: one from 3 to 5 covers characters 3 and 4.
    const bool selected = selection.hasSelection() &&
                          characterIndex >= selection.selectionStart() &&
                          characterIndex < selection.selectionEnd();
    return tokenDrawingMode(m_highlighted, selected, m_view->isActiveWindow());
}

// Half the height plus 4 is added at each end for the rounding. A title of 50 by 16 gives 50 + 16
// + 8 = 74, or 84 with a menu; an image adds another 18.
QSizeF VLTokenAttachmentCell::cellSizeForTitleSize(const QSizeF& titleSize, bool hasImage) const
{
    qreal width = titleSize.width() + titleSize.height() + 8;
    if (m_hasMenu)
        width += 10;
    if (hasImage)
        width += titleSize.height() + 2;
    // Rounding up keeps a fractional title width from being cut.
    return {std::ceil(width), std::ceil(titleSize.height())};
}

// Takes back what cellSizeForTitleSize() added: a token of 84 by 16 with a menu loses 10 for the
// arrow and 12 at each end, leaving the title its 50.
QRectF VLTokenAttachmentCell::titleRectForBounds(const QRectF& bounds, bool hasImage) const
{
    const qreal h = bounds.height();
    QRectF title(bounds.x(), bounds.y() - 2, bounds.width(), h);
    if (hasImage) {
        title.setX(title.x() + h + 2);
        title.setWidth(bounds.width() - (h + 2));
    }
    if (m_hasMenu)
        title.setWidth(title.width() - 10);
    // With at least this width, the insets below leave a narrow token a title width of zero, not a
    // negative one.
    title.setWidth(qMax(title.width(), h + 8));
    return title.adjusted(h / 2 + 4, 0, -(h / 2 + 4), 0);
}

// Highlighted and selected tokens share one fill.
QColor VLTokenAttachmentCell::tokenFillColorForDrawingMode(unsigned mode)
{
    return RWTokenItem::tokenFillColorForDrawingMode(mode == Normal ? RWTokenItem::Normal
                                                                    : RWTokenItem::Selected);
}

QColor VLTokenAttachmentCell::tokenTitleColorForDrawingMode(unsigned mode)
{
    return mode == Normal ? KitColors::controlText() : KitColors::selectedControlText();
}

void VLTokenAttachmentCell::drawTokenWithFrame(QPainter& painter, const QRectF& frame,
                                               const QString& title, const QFont& font,
                                               unsigned mode) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = RWTokenItem::tokenPathForBounds(frame);
    // The clip keeps title and arrow inside the rounded outline; restore() lifts it again for the
    // rest of the document.
    painter.setClipPath(path);
    painter.fillPath(path, tokenFillColorForDrawingMode(mode));
    const QColor titleColor = tokenTitleColorForDrawingMode(mode);
    painter.setFont(font);
    painter.setPen(titleColor);
    const QRectF titleRect = titleRectForBounds(frame);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(font).elidedText(title, Qt::ElideRight, titleRect.width()));
    if (m_hasMenu)
        RWTokenItem::drawDownButtonWithFrame(painter, RWTokenItem::arrowRectForBounds(frame),
                                             titleColor);
    painter.restore();
}

QSizeF VLTokenAttachmentCell::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const QFont font = format.toCharFormat().font();
    const QFontMetricsF metrics(font);
    const QString title = format.stringProperty(TitleProperty);
    return cellSizeForTitleSize(QSizeF(metrics.horizontalAdvance(title), metrics.height()));
}

void VLTokenAttachmentCell::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*,
                                       int positionInDocument, const QTextFormat& format)
{
    drawTokenWithFrame(*painter, rect, format.stringProperty(TitleProperty),
                       format.toCharFormat().font(), tokenDrawingModeAt(positionInDocument));
}
