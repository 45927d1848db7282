/*
 * Turns two animations, both running from 0 to 1, into the strength of a frame. setMouseOverPage()
 * chooses which one runs; its values reach reachProgress(), which passes on each new tenth as a
 * change of strength and a stepped() signal. The end of the fade-out hides the frame.
 */
#include "reports/preview/framefade.h"

#include <cmath>

namespace {

constexpr int fadeInMilliseconds = 300;
constexpr int fadeOutMilliseconds = 700;
constexpr int stepsPerFade = 10;

void setUp(QVariantAnimation& fade, int milliseconds)
{
    fade.setStartValue(0.0);
    fade.setEndValue(1.0);
    fade.setDuration(milliseconds);
    fade.setEasingCurve(QEasingCurve::InOutQuad);
}

} // namespace

FrameFade::FrameFade(QObject* parent)
    : QObject(parent)
{
    setUp(m_fadeIn, fadeInMilliseconds);
    setUp(m_fadeOut, fadeOutMilliseconds);
    for (QVariantAnimation* fade : {&m_fadeIn, &m_fadeOut})
        connect(fade, &QVariantAnimation::valueChanged, this, &FrameFade::reachProgress);
    connect(&m_fadeOut, &QVariantAnimation::finished, this, [this] {
        m_shown = false;
        emit stepped();
    });
}

bool FrameFade::setMouseOverPage(bool over)
{
    const bool fadingOut = m_fadeOut.state() == QAbstractAnimation::Running;
    const bool fadingIn = m_fadeIn.state() == QAbstractAnimation::Running;
    // m_shown is already true during a fade-in, so a pointer leaving then gets past this test and
    // turns the fade round.
    if ((!over && fadingOut) || (over && fadingIn) || (!fadingOut && over == m_shown))
        return false;
    if (fadingOut) {
        m_fadeOut.stop();
        m_shown = false;
    }
    if (fadingIn)
        m_fadeIn.stop();
    // The step is reset before a fade starts, or the new fade's values would be dropped as already
    // reached.
    m_lastStep = 0;
    if (over) {
        m_shown = true;
        m_strength = 0;
        m_fadeIn.start();
    } else {
        m_strength = 1;
        m_fadeOut.start();
    }
    return true;
}

QColor FrameFade::color() const
{
    QColor color(Qt::lightGray);
    color.setAlphaF(float(m_strength));
    return color;
}

bool FrameFade::isFading() const
{
    return m_fadeIn.state() == QAbstractAnimation::Running ||
           m_fadeOut.state() == QAbstractAnimation::Running;
}

void FrameFade::reachProgress(const QVariant& value)
{
    // The small addend keeps a product such as 2.9999999999 from falling back to step 2.
    const int step = int(std::floor(value.toDouble() * stepsPerFade + 1e-9));
    if (step <= m_lastStep)
        return;
    m_lastStep = step;
    const qreal progress = qreal(step) / stepsPerFade;
    // The fade-out counts down: its step 3 gives a strength of 0.7. sender() needs this to be
    // called through the signal.
    m_strength = sender() == &m_fadeIn ? progress : 1 - progress;
    emit stepped();
}
