/*
 * Shows status text, two counters and a spinner on a button bezel. Changing a counter or the
 * spinner, or resizing, runs layOut, which stores the rectangles that painting and mouse handling
 * then read; without it, drawing and clicks would use old areas. Layout works bottom-up and flips
 * its results for Qt's top-down coordinates. The spinner has this view as its parent exactly while
 * progress shows. A click counts when press and release fall in the same counter.
 */
#include "controls/kxtoolbarstatusview.h"

#include "controls/kitcolors.h"
#include "controls/kitfonts.h"
#include "controls/kitgeometry.h"
#include "controls/kxprogressspinner.h"
#include "kit/kximage.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The pressed look of a counter's image: darkened where the image is drawn.
QImage darkened(const QImage& image)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&copy);
    // SourceAtop keeps the image's own alpha, so transparent pixels stay clear; an opaque channel
    // of 200 drops to about 134.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(copy.rect(), QColor::fromRgbF(0, 0, 0, 0.33f));
    return copy;
}

} // namespace

// Each darkened image is made from the normal one before it, so the members must stay declared in
// this order. The spinner starts without a parent, which means progress is off.
KXToolbarStatusView::KXToolbarStatusView(QWidget* parent)
    : QWidget(parent)
    , m_numberFont(kx::smallSystemFont())
    , m_errorImage(kx::imageNamed(u"ErrorIcon"_s))
    , m_altErrorImage(darkened(m_errorImage))
    , m_warningImage(kx::imageNamed(u"WarningIcon"_s))
    , m_altWarningImage(darkened(m_warningImage))
    , m_progress(new KXProgressSpinner(nullptr))
    , m_lastColor(withAlpha(KitColors::controlText(), 0.6f))
    , m_disabledColor(withAlpha(KitColors::disabledControlText(), 0.6f))
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    if (height() < KXToolbarStatusCell::cellHeight)
        resize(width(), KXToolbarStatusCell::cellHeight);
}

KXToolbarStatusView::~KXToolbarStatusView()
{
    // As a child the spinner is deleted by QWidget; without a parent it must be deleted here.
    if (!m_progress->parent())
        delete m_progress;
}

void KXToolbarStatusView::setStatusString(const QTextDocument* statusString)
{
    m_statusString = statusString ? statusString->toPlainText() : QString();
    QColor first;
    if (!m_statusString.isEmpty()) {
        // Non-empty text implies a document, so the pointer is not null here. The first block can
        // still be empty, when the text starts with a newline; the iterator is then at its end and
        // the default colour applies.
        const QTextBlock::iterator start = statusString->firstBlock().begin();
        const QTextCharFormat format =
            start.atEnd() ? QTextCharFormat() : start.fragment().charFormat();
        if (format.hasProperty(QTextFormat::ForegroundBrush))
            first = format.foreground().color();
    }
    m_lastColor = first.isValid() ? first : withAlpha(KitColors::controlText(), 0.85f);
    update();
}

void KXToolbarStatusView::setNumberOfErrors(unsigned count)
{
    m_numberOfErrors = count;
    layOut();
    update();
}

void KXToolbarStatusView::setNumberOfWarnings(unsigned count)
{
    m_numberOfWarnings = count;
    layOut();
    update();
}

bool KXToolbarStatusView::showProgress() const
{
    return m_progress->parent() != nullptr;
}

void KXToolbarStatusView::setShowProgress(bool show)
{
    if (show == showProgress())
        return;
    if (show) {
        // setParent hides the widget, so show has to follow it. In the other branch that same
        // effect takes the spinner off the screen.
        m_progress->setParent(this);
        m_progress->move(4, 4);
        m_progress->show();
        m_progress->start();
    } else {
        m_progress->stop();
        m_progress->setParent(nullptr);
    }
    layOut();
    update();
}

void KXToolbarStatusView::setStatusStringErrorsWarningsShowProgress(
    const QTextDocument* statusString, unsigned errors, unsigned warnings, bool showProgress)
{
    // setStatusString replaces m_lastColor with the text's colour, so the earlier colour is put
    // back afterwards.
    const QColor kept = m_lastColor;
    setStatusString(statusString);
    m_lastColor = kept;
    m_numberOfErrors = errors;
    m_numberOfWarnings = warnings;
    setShowProgress(showProgress);
    // Needed although setShowProgress also lays out: that method returns early when progress does
    // not change, and the counts may have.
    layOut();
    repaint();
}

void KXToolbarStatusView::setLastColor(const QColor& color)
{
    m_lastColor = color;
    update();
}

void KXToolbarStatusView::stepProgress()
{
    m_progressPos = m_progressPos >= m_progressMax ? 0 : m_progressPos + 1;
}

void KXToolbarStatusView::onProgressTimer()
{
    stepProgress();
}

void KXToolbarStatusView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_statusRect = rect();
    m_buttonCell.setCurrentWidth(width());
    m_progress->move(4, 4);
    layOut();
}

// The counters are cut from the right of the bezel's inner area, errors first; the text
// takes the rest. Worked out bottom-up and flipped once.
void KXToolbarStatusView::layOut()
{
    const double h = height();
    // In a view 200 wide the free area runs from 2 to 198. An error counter 31 wide takes 167 to
    // 198, and the text gets 9 to 167, or 28 to 167 beside the spinner.
    QRectF free(2, 1, width() - 4, h - 4); // inset by 2, one point lower
    const QRectF errors =
        m_numberOfErrors ? cutCounter(free, m_numberOfErrors, m_errorImage) : QRectF();
    const QRectF warnings =
        m_numberOfWarnings ? cutCounter(free, m_numberOfWarnings, m_warningImage) : QRectF();
    QRectF text(free.x() + 7, free.y() - 4, free.width() - 7, free.height());
    if (showProgress())
        text.adjust(19, 0, 0, 0);
    m_errorRect = errors.isNull() ? QRectF() : kx::flippedRect(errors, h);
    m_warningRect = warnings.isNull() ? QRectF() : kx::flippedRect(warnings, h);
    m_statusTextRect = kx::flippedRect(text, h);
}

QRectF KXToolbarStatusView::cutCounter(QRectF& free, unsigned count, const QImage& image) const
{
    const double textWidth = QFontMetricsF(m_numberFont).horizontalAdvance(QString::number(count));
    // An image 16 wide and a number 7 wide give a counter of 31. Narrowing free by that amount
    // puts the next counter to the left of this one.
    const double width = image.width() + textWidth + 8;
    const QRectF counter(free.right() - width, free.y(), width, free.height());
    free.setWidth(free.width() - width);
    return counter;
}

QColor KXToolbarStatusView::textColor() const
{
    // The last colour shows only in an enabled view of the active window while the application is
    // active.
    const bool active = isEnabled() &&
                        QGuiApplication::applicationState() == Qt::ApplicationActive &&
                        window()->isActiveWindow();
    return active ? m_lastColor : m_disabledColor;
}

void KXToolbarStatusView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double h = height();
    // The same rectangle from which layOut cuts the counters, so the two must change together.
    m_buttonCell.drawBezel(painter, kx::flippedRect(QRectF(2, 1, width() - 4, h - 4), h), this);
    const QColor color = textColor();
    painter.setPen(color);
    if (m_numberOfErrors)
        drawCounter(painter, m_errorRect, m_numberOfErrors,
                    m_errorButtonDown ? m_altErrorImage : m_errorImage);
    if (m_numberOfWarnings)
        drawCounter(painter, m_warningRect, m_numberOfWarnings,
                    m_warningsButtonDown ? m_altWarningImage : m_warningImage);
    // drawCounter leaves the number font set on the painter.
    painter.setFont(font());
    painter.drawText(m_statusTextRect, Qt::AlignLeft | Qt::AlignTop, m_statusString);
}

// The image stands 5 pt above the counter's bottom; the number follows it, 4 pt lower than
// the counter's top.
void KXToolbarStatusView::drawCounter(QPainter& painter, const QRectF& rect, unsigned count,
                                      const QImage& image)
{
    const QPointF imageOrigin(rect.x(), rect.bottom() - 5 - image.height());
    painter.drawImage(imageOrigin, image);
    painter.setFont(m_numberFont);
    const QRectF number(rect.x() + image.width() + 4, rect.y() + 4, rect.width() - image.width(),
                        rect.height());
    painter.drawText(number, Qt::AlignLeft | Qt::AlignTop, QString::number(count));
}

void KXToolbarStatusView::mousePressEvent(QMouseEvent* event)
{
    // Ignored presses go on to the parent widget, here as well as beside the counters below. A
    // hidden counter's null rectangle contains no point.
    if (!m_numberOfErrors && !m_numberOfWarnings) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    if (m_warningRect.contains(point))
        m_warningsButtonDown = true;
    else if (m_errorRect.contains(point))
        m_errorButtonDown = true;
    else
        event->ignore();
    update();
}

void KXToolbarStatusView::mouseReleaseEvent(QMouseEvent* event)
{
    // Picked before the flags are cleared. A release outside the pressed counter, or a counter
    // that fell to zero meanwhile, sends no action.
    const QRectF held = m_warningsButtonDown ? m_warningRect
                        : m_errorButtonDown  ? m_errorRect
                                             : QRectF();
    m_warningsButtonDown = m_errorButtonDown = false;
    update();
    if (!held.isNull() && held.contains(event->position()))
        Q_EMIT action(this);
}
