#pragma once

#include "kit/notificationcenter.h"

#include <QStringList>

// Records the names of the notifications a sender posts to the default centre.
class NotificationRecorder
{
public:
    explicit NotificationRecorder(const void* sender)
        : m_token(NotificationCenter::defaultCenter().addObserver(
              {}, sender, [this](const Notification& n) { m_names << n.name; }))
    {}

    QStringList names() const { return m_names; }
    void clear() { m_names.clear(); }

private:
    QStringList m_names;
    ObserverToken m_token;
};
