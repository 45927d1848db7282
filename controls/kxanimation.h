#pragma once

#include <QEasingCurve>
#include <QPointer>
#include <QVariant>

#include <functional>

class QObject;
class QPropertyAnimation;

namespace kx {

inline constexpr double defaultAnimationDuration = 0.25; // seconds

// Runs block as one animation group: property changes made through kxAnimator() inside it
// animate together; completion runs once after all of them have ended (on the next turn of
// the event loop when nothing was animated). Groups may nest.
void animate(const std::function<void()>& block, std::function<void()> completion = {});
void animateWithDuration(double seconds, const std::function<void()>& block,
                         std::function<void()> completion = {},
                         const QEasingCurve& curve = QEasingCurve::Linear);
// True while such a block runs.
bool isInAnimationContext();

// Changes a property of its target: animated inside an animation block, at once outside one.
class KXAnimator
{
public:
    explicit KXAnimator(QObject* target);

    // The animation started for the change, or null when the value was set at once.
    QPropertyAnimation* setProperty(const char* name, const QVariant& value);

private:
    QPointer<QObject> m_target;
};

KXAnimator kxAnimator(QObject* target);

} // namespace kx
