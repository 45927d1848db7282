/*
 * Follows the pointer over a label, paints a two-part rounded ground behind the label and the text
 * beside it, and opens a menu on a press there. Hovering and presses are tested against
 * m_labelRect, which updateRects derives together with m_textRect from the geometry and size hints
 * of the two labels. setHighlighted is the one place that changes m_down, the label's colour and,
 * through a repaint, the ground.
 */
#include "controls/rwphonelabelbgview.h"

#include "controls/kitcolors.h"
#include "controls/kxbezierpath.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

RWPhoneLabelBgView::RWPhoneLabelBgView(QWidget* parent)
    : QWidget(parent)
{
    // Without tracking, moves arrive only while a mouse button is held, and hovering would go
    // unnoticed.
    setMouseTracking(true);
    // With this policy a right click arrives as a plain press; mousePressEvent does not look at
    // the button, so it opens the menu too.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void RWPhoneLabelBgView::setLabelField(QLabel* label)
{
    m_label = label;
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateRects();
}

void RWPhoneLabelBgView::setTextField(QLabel* text)
{
    m_text = text;
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateRects();
}

void RWPhoneLabelBgView::setMenu(QMenu* menu)
{
    m_menu = menu;
}

QMenu* RWPhoneLabelBgView::menu() const
{
    return m_menu;
}

void RWPhoneLabelBgView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateRects();
}

void RWPhoneLabelBgView::mouseMoveEvent(QMouseEvent* event)
{
    setHighlighted(m_labelRect.contains(event->position()));
    QWidget::mouseMoveEvent(event);
}

void RWPhoneLabelBgView::leaveEvent(QEvent* event)
{
    setHighlighted(false);
    QWidget::leaveEvent(event);
}

void RWPhoneLabelBgView::mousePressEvent(QMouseEvent* event)
{
    if (m_menu && m_labelRect.contains(event->position()))
        m_menu->popup(event->globalPosition().toPoint());
}

void RWPhoneLabelBgView::paintEvent(QPaintEvent*)
{
    if (!m_down)
        return;
    // The labels can get new text or move without a resize of this view, so the rectangles are
    // derived afresh before drawing.
    updateRects();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const float radius = float(m_labelRect.height() / 2);
    painter.fillPath(kx::bezierPathWithRoundedRectCornerRadiusInCorners(
                         m_labelRect, radius, kx::MinXMinYCorner | kx::MinXMaxYCorner),
                     KitColors::selectedControl());
    int textCorners = kx::MaxXMinYCorner | kx::MaxXMaxYCorner;
    // Both parts start at the same y, so a taller text part sticks out past the label part, and
    // its corner there is rounded as well.
    if (m_textRect.height() > m_labelRect.height())
        textCorners |= kx::MinXMaxYCorner;
    painter.fillPath(
        kx::bezierPathWithRoundedRectCornerRadiusInCorners(m_textRect, radius, textCorners),
        KitColors::windowBackground());
}

// The label's rectangle ends 4 pt after its text; the number's starts 4 pt before its own.
void RWPhoneLabelBgView::updateRects()
{
    if (!m_label || !m_text)
        return;
    const QRect label = m_label->geometry();
    const double labelWidth = m_label->sizeHint().width();
    // For a label at x = 0, 60 wide, whose hint is 40 wide, the rectangle runs from 13 to 64: it
    // assumes the text at the right end, from 20 to 60.
    m_labelRect = QRectF(label.x() + label.width() - labelWidth - 7, label.y() + 1, labelWidth + 11,
                         label.height());
    const QRect text = m_text->geometry();
    m_textRect = QRectF(text.x() - 4, m_labelRect.y(), m_text->sizeHint().width() + 11,
                        std::max<double>(text.height(), m_labelRect.height()));
}

void RWPhoneLabelBgView::setHighlighted(bool highlighted)
{
    // Returning on an unchanged state spares a palette change and a repaint on each move within
    // the label.
    if (highlighted == m_down || !m_label)
        return;
    m_down = highlighted;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText,
                     highlighted ? KitColors::selectedControlText() : KitColors::secondaryLabel());
    m_label->setPalette(palette);
    update();
}
