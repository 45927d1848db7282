/*
 * Draws a button whose icon can give way to a turning copy of itself. A looping animation supplies
 * the angle: each new value asks for a repaint, and paintEvent() reads the current angle.
 * m_animating decides which of the two is shown, and m_savedImage is both the picture that turns
 * and the icon put back afterwards.
 */
#include "controls/vlactivitybutton.h"

#include <QPainter>
#include <QStyle>

VLActivityButton::VLActivityButton(const QIcon& image, QWidget* parent)
    : QToolButton(parent)
    , m_savedImage(image)
{
    setIcon(image);
    // One turn takes 2000 ms, so 500 ms in the angle is 90. Since 0 and 360 look alike, the
    // endless loop shows no jump.
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(2000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void VLActivityButton::setAnimating(bool animating)
{
    if (animating)
        startAnimation();
    else
        stopAnimation();
}

void VLActivityButton::startAnimation()
{
    if (m_animating)
        return;
    m_animating = true;
    // With an empty icon the base class paints only the button itself, and no still image lies
    // under the turning one.
    setIcon(QIcon());
    m_spin.start();
}

void VLActivityButton::stopAnimation()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_spin.stop();
    setIcon(m_savedImage);
}

void VLActivityButton::setShowWarningIcon(bool show)
{
    // A call made while turning is dropped, not kept for later; stopAnimation() puts back the
    // saved image.
    if (m_animating)
        return;
    setIcon(show ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : m_savedImage);
}

double VLActivityButton::rotation() const
{
    return m_spin.currentValue().toDouble();
}

// While turning, the icon is drawn centred at 0.6 opacity, 8 pt smaller than the button.
void VLActivityButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    if (!m_animating)
        return;
    // Only the height counts: a button 32 high gives a side of 24, drawn from -12 to 12 around the
    // centre.
    const int side = height() - 8;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.6);
    // The origin moves to the centre before the rotation, so the image turns about its own middle.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(rotation());
    painter.drawPixmap(QRectF(-side / 2.0, -side / 2.0, side, side),
                       m_savedImage.pixmap(QSize(side, side)), QRectF());
}
