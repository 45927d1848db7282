/*
 * Lets a one-line field grow and shrink with its text, and takes drops of one data format. Changes
 * to the text, the limits or the field's width call updateGeometry(), which makes the surrounding
 * layout ask sizeHint() again. A drag passes the same two tests at each stage, source window and
 * offered format, and an accepted drop is stored at once but reported to the delegate only after a
 * short delay.
 */
#include "controls/rwautosizingtokenfield.h"

#include "controls/kxdropsupport.h"
#include "controls/kxsizelimits.h"

#include <QMimeData>
#include <QTimer>

#include <cmath>

void RWAutosizingTokenFieldDelegate::tokenFieldDidPerformDragOperation(RWAutosizingTokenField*,
                                                                       const QByteArray&)
{}

RWAutosizingTokenField::RWAutosizingTokenField(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &QWidget::updateGeometry);
}

void RWAutosizingTokenField::setMinSize(const QSizeF& size)
{
    m_minSize = size;
    updateGeometry();
}

void RWAutosizingTokenField::setMaxSize(const QSizeF& size)
{
    m_maxSize = size;
    updateGeometry();
}

void RWAutosizingTokenField::setObjectValue(const QString& text)
{
    // setText() emits textChanged only when the text differs; the call after it asks for a new
    // layout even for an equal text.
    setText(text);
    updateGeometry();
}

QSize RWAutosizingTokenField::sizeHint() const
{
    // An empty field without focus keeps the ordinary line edit size, and the limits are not
    // applied to it.
    if (!hasFocus() && text().isEmpty())
        return QLineEdit::sizeHint();
    const QMargins margins = textMargins() + contentsMargins();
    // Only the width follows the text; the height passed on is the present one. Text 40 wide
    // without margins gives 40, or 45 when focused with a frame, before the limits apply.
    QSizeF size(fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right(),
                height());
    if (hasFocus() && hasFrame())
        size.rwidth() += 5;
    size = kx::limitedNaturalSize(size, m_minSize, m_maxSize);
    // Rounding up keeps a fractional width from cutting off the text: 40.2 becomes 41.
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void RWAutosizingTokenField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (event->oldSize().width() != event->size().width())
        updateGeometry();
}

bool RWAutosizingTokenField::isDragFromAnotherWindow(const QObject* source, const QWidget& target)
{
    const auto* widget = qobject_cast<const QWidget*>(source);
    // The source is null for a drag from another application, so such a drag does not count as
    // coming from another window.
    return widget && widget->window() != target.window();
}

bool RWAutosizingTokenField::isFromAnotherWindow(const QDropEvent& event) const
{
    return isDragFromAnotherWindow(event.source(), *this);
}

bool RWAutosizingTokenField::offersAcceptedType(const QDropEvent& event) const
{
    return !m_acceptedPBoardType.isEmpty() && event.mimeData() &&
           event.mimeData()->hasFormat(m_acceptedPBoardType);
}

void RWAutosizingTokenField::dragEnterEvent(QDragEnterEvent* event)
{
    if (isFromAnotherWindow(*event) || offersAcceptedType(*event))
        kx::answerCopyDrag(*event, !isFromAnotherWindow(*event));
    else
        QLineEdit::dragEnterEvent(event);
}

void RWAutosizingTokenField::dragMoveEvent(QDragMoveEvent* event)
{
    kx::answerCopyDrag(*event, !isFromAnotherWindow(*event) && offersAcceptedType(*event));
}

void RWAutosizingTokenField::dropEvent(QDropEvent* event)
{
    if (!offersAcceptedType(*event) || isFromAnotherWindow(*event)) {
        QLineEdit::dropEvent(event);
        return;
    }
    // The bytes are copied now because the event's MIME data must not be used after this handler
    // returns.
    m_draggedData = event->mimeData()->data(m_acceptedPBoardType);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // The field is the timer's context, so destroying it cancels the notice. The lambda keeps its
    // own bytes, so a second drop within the delay cannot change what the first one reports.
    QTimer::singleShot(dropNoticeDelay, this, [this, data = m_draggedData] {
        if (m_delegate)
            m_delegate->tokenFieldDidPerformDragOperation(this, data);
    });
}
