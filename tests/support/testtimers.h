#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

// Lets a test decide when a widget's timer ends instead of waiting for it. Qt Test's widget
// key and mouse functions send their events directly, so a timer started by them can only end
// through fireTimer() as long as the test runs no event loop (qWait, qWaitFor).

// Ends an active timer now with the timer event the event loop sends once its interval has
// passed; false when the timer is not running.
inline bool fireTimer(QTimer& timer)
{
    if (!timer.isActive())
        return false;
    QTimerEvent event(timer.timerId());
    QCoreApplication::sendEvent(&timer, &event);
    return true;
}

// Whether action starts timer afresh. Half the interval passes first, without the event loop,
// so the timer cannot end: a timer that merely kept running then has at most 55 % of its
// interval left, one started afresh at least 95 % (a coarse timer may end 5 % early) less the
// time action took.
template <typename Action> bool startsTimerAfresh(QTimer& timer, Action action)
{
    QTest::qSleep(timer.interval() / 2);
    QElapsedTimer clock;
    clock.start();
    action();
    const int remaining = timer.remainingTime();
    return timer.isActive() && remaining >= timer.interval() * 95 / 100 - clock.elapsed() - 1;
}
