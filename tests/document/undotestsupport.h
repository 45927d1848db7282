#pragma once

#include "kit/notificationcenter.h"
#include "undo/dvconcreteundotask.h"
#include "undo/dvundomanager.h"
#include "undo/dvundomanagerdelegate.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Registers an undo task that writes its name into the log when it is performed.
inline void registerLogged(DVUndoManager& undoManager, const void* target, const QString& name,
                           QStringList& log)
{
    undoManager.prepareWithInvocationTarget(target).forwardInvocation({name, [&log, name] {
                                                                           log << name;
                                                                       }});
}

// Lets the event loop run until the manager's event group has closed.
inline bool closeEventGroup(const DVUndoManager& undoManager)
{
    return QTest::qWaitFor([&] { return undoManager.groupingLevel() == 0; }, 1000);
}

// Lets the event loop make a few passes, for checks that something did not happen.
inline void spinEventLoop()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// A value whose setter registers its own inverse, as the document's change operations do.
struct UndoableValue
{
    DVUndoManager& undoManager;
    int value = 0;

    void setValue(int newValue)
    {
        const int old = value;
        undoManager.prepareWithInvocationTarget(this).forwardInvocation(
            {u"setValue"_s, [this, old] {
                 setValue(old);
             }});
        value = newValue;
    }
};

// Hands out a view state and writes the calls it receives into a log; like the window, it
// shows the view state it is given back once a group was performed.
struct RecordingDelegate : DVUndoManagerDelegate
{
    std::optional<QVariantMap> viewState;
    QStringList& log;

    explicit RecordingDelegate(QStringList& calls)
        : log(calls)
    {}
    std::optional<QVariantMap> getUserInfoForUndoOperation() override { return viewState; }
    void undoManagerWillUndoWithUserInfo(const QVariantMap& userInfo) override
    {
        log << u"will "_s + userInfo.value(u"tab"_s).toString();
    }
    void undoManagerDidUndoWithUserInfo(const QVariantMap& userInfo) override
    {
        log << u"did "_s + userInfo.value(u"tab"_s).toString();
        viewState = userInfo;
    }
};

// The names of the notifications a manager posts, in order.
struct NotificationLog
{
    QStringList names;
    QList<QVariantMap> userInfos;
    ObserverToken token;

    explicit NotificationLog(const DVUndoManager& undoManager)
        : token(NotificationCenter::defaultCenter().addObserver(
              {}, &undoManager, [this](const Notification& notification) {
                  names << notification.name;
                  userInfos << notification.userInfo;
              }))
    {}
};
