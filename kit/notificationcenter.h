#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

struct Notification
{
    QString name;
    const void* object = nullptr; // the sender, compared by identity only
    QVariantMap userInfo;
};

class NotificationCenter;

// Keeps an observation alive; destroying or resetting it unregisters the observer.
class ObserverToken
{
public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();

    void reset();
    bool isActive() const { return m_id != 0; }

private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<NotificationCenter*> center, quint64 id);

    std::weak_ptr<NotificationCenter*> m_center;
    quint64 m_id = 0;
};

// Synchronous notifications by name: observers run in the order they registered, inside
// post(). An observer may register or unregister others while a notification is delivered.
class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // An empty name observes every notification; a null object observes every sender.
    [[nodiscard]] ObserverToken addObserver(const QString& name, const void* object,
                                            Callback callback);
    void post(const QString& name, const void* object, const QVariantMap& userInfo = {});

private:
    friend class ObserverToken;
    struct Observer;

    void removeObserver(quint64 id);

    std::vector<std::shared_ptr<Observer>> m_observers;
    quint64 m_nextId = 1;
    std::shared_ptr<NotificationCenter*> m_self;
};
