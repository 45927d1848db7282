/*
 * Delivers notifications synchronously to callbacks kept in registration order, and ties each
 * registration to a token. addObserver() puts an id into the token, and resetting or destroying
 * that token leads back through m_center to removeObserver(). Tokens hold only a weak reference to
 * m_self, so one that outlives its center finds nothing to lock and just clears itself.
 */
#include "kit/notificationcenter.h"

#include <algorithm>

struct NotificationCenter::Observer
{
    quint64 id;
    QString name;
    const void* object;
    Callback callback;
    // Set by removeObserver() because a post() under way walks its own copy of the list, where
    // erasing from m_observers has no effect.
    bool removed = false;
};

ObserverToken::ObserverToken(std::weak_ptr<NotificationCenter*> center, quint64 id)
    : m_center(std::move(center))
    , m_id(id)
{}

// The source's id becomes 0, so its destructor unregisters nothing.
ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : m_center(std::move(other.m_center))
    , m_id(std::exchange(other.m_id, 0))
{}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept
{
    // Without this check, self-assignment would unregister the very observation it should keep.
    if (this != &other) {
        reset();
        m_center = std::move(other.m_center);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken()
{
    reset();
}

void ObserverToken::reset()
{
    if (m_id == 0)
        return;
    if (auto center = m_center.lock())
        (*center)->removeObserver(m_id);
    m_id = 0;
    m_center.reset();
}

NotificationCenter::NotificationCenter()
    : m_self(std::make_shared<NotificationCenter*>(this))
{}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::addObserver(const QString& name, const void* object,
                                              Callback callback)
{
    const quint64 id = m_nextId++;
    m_observers.push_back(
        std::make_shared<Observer>(Observer{id, name, object, std::move(callback)}));
    return ObserverToken(m_self, id);
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo)
{
    const Notification notification{name, object, userInfo};
    // Deliver to the observers registered now; one removed meanwhile is skipped.
    const auto observers = m_observers;
    // The copied pointers keep each Observer alive, so a callback may reset its own token while it
    // runs; an observer added meanwhile waits for the next post().
    for (const auto& observer : observers) {
        if (observer->removed)
            continue;
        if (!observer->name.isEmpty() && observer->name != name)
            continue;
        if (observer->object && observer->object != object)
            continue;
        observer->callback(notification);
    }
}

void NotificationCenter::removeObserver(quint64 id)
{
    const auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                 [id](const auto& observer) { return observer->id == id; });
    if (it == m_observers.end())
        return;
    (*it)->removed = true;
    m_observers.erase(it);
}
