/*
 * Collects property changes made inside a block into one parallel animation group and starts them
 * together. animate and animateWithDuration push a group on the open stack, run the block, pop the
 * group and start it; KXAnimator adds to whichever group is innermost, or sets the property
 * directly when the stack is empty. The block must therefore make its changes before it returns.
 */
#include "controls/kxanimation.h"

#include <QCoreApplication>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

#include <vector>

namespace kx {
namespace {

struct Group
{
    QParallelAnimationGroup* animations;
    int milliseconds;
    QEasingCurve curve;
};

// The open groups, innermost last; touched only on the main thread.
std::vector<Group>& openGroups()
{
    static std::vector<Group> groups;
    return groups;
}

void runGroup(double seconds, const QEasingCurve& curve, const std::function<void()>& block,
              std::function<void()> completion)
{
    // A running group deletes itself when it stops; one still running when the application
    // ends goes with it.
    auto* animations = new QParallelAnimationGroup(QCoreApplication::instance());
    // Open only while block runs: a nested call pushes its own group, so changes made after it
    // land in the outer one again. 0.25 seconds become 250 ms.
    openGroups().push_back({animations, qRound(seconds * 1000), curve});
    block();
    openGroups().pop_back();
    if (animations->animationCount() == 0) {
        delete animations;
        // Posted rather than called here, so the caller returns before completion runs.
        if (completion)
            QTimer::singleShot(0, std::move(completion));
        return;
    }
    if (completion)
        QObject::connect(animations, &QAbstractAnimation::finished, std::move(completion));
    animations->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace

void animate(const std::function<void()>& block, std::function<void()> completion)
{
    runGroup(defaultAnimationDuration, QEasingCurve::Linear, block, std::move(completion));
}

void animateWithDuration(double seconds, const std::function<void()>& block,
                         std::function<void()> completion, const QEasingCurve& curve)
{
    runGroup(seconds, curve, block, std::move(completion));
}

bool isInAnimationContext()
{
    return !openGroups().empty();
}

KXAnimator::KXAnimator(QObject* target)
    : m_target(target)
{}

QPropertyAnimation* KXAnimator::setProperty(const char* name, const QVariant& value)
{
    if (!m_target)
        return nullptr;
    if (!isInAnimationContext()) {
        m_target->setProperty(name, value);
        return nullptr;
    }
    const Group& group = openGroups().back();
    auto* animation = new QPropertyAnimation(m_target, name);
    animation->setDuration(group.milliseconds);
    animation->setEasingCurve(group.curve);
    animation->setEndValue(value);
    // The group takes ownership of the animation. With no start value set, Qt begins from the
    // value the property has when the group starts.
    group.animations->addAnimation(animation);
    return animation;
}

KXAnimator kxAnimator(QObject* target)
{
    return KXAnimator(target);
}

} // namespace kx
