/*
 * Draws the swatch grid and turns mouse and keyboard input into one chosen index. Hovering,
 * pressing and the arrow keys move m_focusedIndex; choose records m_selectedIndex and emits
 * colorPicked, after which a receiver can read selectedColor. m_lastFocusedIndex remembers the
 * focused swatch when the pointer or the keyboard focus leaves, so that the keyboard can resume
 * there. Painting, hit testing and key handling all rely on index = row * 9 + column, so the
 * palette's order decides which colour a cell shows.
 */
#include "controls/kxcolormatrix.h"

#include "controls/kitcolors.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

constexpr int inset = 5;

// The order is the grid's order: the clear entry and 8 greys fill the first row, then each of 12
// hues gives 5 saturations and 4 darker shades, so 9 + 12 * 9 = 117. The count must stay equal to
// swatchCount, which paintEvent uses to index this list.
QList<QColor> buildPalette()
{
    QList<QColor> colors{QColor(Qt::transparent)};
    for (const qreal brightness : {1.0, 6 / 7.0, 5 / 7.0, 4 / 7.0, 3 / 7.0, 2 / 7.0, 1 / 7.0, 0.0})
        colors.append(QColor::fromHsvF(0, 0, brightness));
    for (int hue = 0; hue < 12; ++hue) {
        for (const qreal saturation : {0.2, 0.4, 0.6, 0.8, 1.0})
            colors.append(QColor::fromHsvF(hue / 12.0, saturation, 1));
        for (const qreal brightness : {0.8, 0.6, 0.4, 0.2})
            colors.append(QColor::fromHsvF(hue / 12.0, 1, brightness));
    }
    return colors;
}

} // namespace

KXColorMatrix::KXColorMatrix(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
}

const QList<QColor>& KXColorMatrix::palette()
{
    static const QList<QColor> colors = buildPalette();
    return colors;
}

QSize KXColorMatrix::sizeHint() const
{
    return {145, 205};
}

QColor KXColorMatrix::selectedColor() const
{
    return m_selectedIndex < 0 ? QColor() : palette().at(m_selectedIndex);
}

QRectF KXColorMatrix::contentRect() const
{
    // The grid fills this exactly: 145 - 10 = 9 * 15 and 205 - 10 = 13 * 15.
    return QRectF(0, 0, 145, 205).adjusted(inset, inset, -inset, -inset);
}

QRectF KXColorMatrix::swatchRectForIndex(int index) const
{
    const QRectF content = contentRect();
    return {content.x() + swatchSide * (index % columns),
            content.y() + swatchSide * (index / columns), swatchSide, swatchSide};
}

int KXColorMatrix::indexAtPoint(const QPointF& point) const
{
    if (!contentRect().contains(point))
        return -1;
    const int column = int((point.x() - inset) / swatchSide);
    const int row = int((point.y() - inset) / swatchSide);
    // QRectF counts its right and bottom edges as inside, so x = 140 gives column 9, one past the
    // last. The point (20, 5) gives column 1, row 0 and so index 1.
    if (column >= columns || row >= rows)
        return -1;
    return row * columns + column;
}

void KXColorMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF content = contentRect();
    painter.fillRect(content, KitColors::controlBackground());
    for (int index = 0; index < swatchCount; ++index) {
        const QRectF swatch = swatchRectForIndex(index);
        if (index == 0) {
            // The clear colour would paint nothing, so a white swatch with a red diagonal stands
            // for it.
            painter.fillRect(swatch, Qt::white);
            painter.save();
            painter.setClipRect(swatch);
            painter.setPen(QPen(Qt::red, 1));
            painter.drawLine(swatch.topLeft(), swatch.bottomRight());
            painter.restore();
        } else {
            painter.fillRect(swatch, palette().at(index));
        }
    }
    painter.setPen(KitColors::grid());
    for (int k = 0; k <= columns; ++k)
        painter.drawLine(QPointF(inset + swatchSide * k, inset),
                         QPointF(inset + swatchSide * k, content.bottom()));
    for (int k = 0; k <= rows; ++k)
        painter.drawLine(QPointF(inset, inset + swatchSide * k),
                         QPointF(content.right(), inset + swatchSide * k));
    if (m_focusedIndex >= 0) {
        painter.setPen(QPen(KitColors::selectedControl(), 1.5));
        painter.drawRect(swatchRectForIndex(m_focusedIndex));
    }
}

void KXColorMatrix::setFocusedIndex(int index)
{
    if (index == m_focusedIndex)
        return;
    m_focusedIndex = index;
    update();
}

void KXColorMatrix::choose(int index)
{
    m_selectedIndex = index;
    emit colorPicked(this);
}

void KXColorMatrix::showEvent(QShowEvent* event)
{
    // Each showing starts without a choice; the focused swatch is kept.
    m_selectedIndex = -1;
    QWidget::showEvent(event);
}

void KXColorMatrix::mousePressEvent(QMouseEvent* event)
{
    const int index = indexAtPoint(event->position());
    setFocusedIndex(index);
    m_mouseDown = index >= 0 && event->button() == Qt::LeftButton;
}

void KXColorMatrix::mouseMoveEvent(QMouseEvent* event)
{
    if (m_mouseDown)
        return; // the pressed swatch keeps the focus until the release decides
    setFocusedIndex(indexAtPoint(event->position()));
}

void KXColorMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    // The press ends here whatever the outcome. A swatch is chosen only if the release falls on
    // the one pressed, which mouseMoveEvent has kept focused.
    if (!std::exchange(m_mouseDown, false) || event->button() != Qt::LeftButton)
        return;
    const int index = indexAtPoint(event->position());
    if (index >= 0 && index == m_focusedIndex)
        choose(index);
}

void KXColorMatrix::leaveEvent(QEvent* event)
{
    m_lastFocusedIndex = m_focusedIndex;
    setFocusedIndex(-1);
    QWidget::leaveEvent(event);
}

void KXColorMatrix::focusInEvent(QFocusEvent* event)
{
    // The last index is -1 when the keyboard focus went after the pointer had already left; the
    // first swatch is focused then.
    setFocusedIndex(qMax(0, m_lastFocusedIndex));
    QWidget::focusInEvent(event);
}

void KXColorMatrix::focusOutEvent(QFocusEvent* event)
{
    m_lastFocusedIndex = m_focusedIndex;
    setFocusedIndex(-1);
    QWidget::focusOutEvent(event);
}

void KXColorMatrix::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys without a focused swatch start from the one focused last.
    const int current = m_focusedIndex >= 0 ? m_focusedIndex : qMax(0, m_lastFocusedIndex);
    const int row = current / columns;
    int next = -1;
    switch (event->key()) {
    case Qt::Key_Up:
        // Up and Down stop at the edges: index 20 in row 2 goes up to 11, while index 5 in row 0
        // gives -1, which hands the key to the base class.
        next = row > 0 ? current - columns : -1;
        break;
    case Qt::Key_Down:
        next = row < rows - 1 ? current + columns : -1;
        break;
    case Qt::Key_Right:
        // Right and Left wrap round the whole grid: 116 goes on to 0, and 0 goes back to 116.
        next = (current + 1) % swatchCount;
        break;
    case Qt::Key_Left:
        next = (current + swatchCount - 1) % swatchCount;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_focusedIndex >= 0) {
            choose(m_focusedIndex);
            return;
        }
        break;
    default:
        break;
    }
    if (next < 0) {
        QWidget::keyPressEvent(event); // the open menu takes what the grid leaves
        return;
    }
    setFocusedIndex(next);
}
