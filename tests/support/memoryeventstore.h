#pragma once

#include "kit/eventstore.h"
#include "kit/kxerror.h"

#include <QCoreApplication>
#include <QMap>

// An event store in memory for tests: access is granted or denied as set, completions
// arrive queued like the real store's, and saving can be made to fail.
class MemoryEventStore : public EventStore
{
public:
    bool grantsAccess = true;
    bool failsSaving = false;
    int accessRequests = 0;
    QMap<QString, EventStoreCalendar> calendars;
    QMap<QString, EventStoreEvent> events;

    void requestAccess(std::function<void(bool granted)> completion) override
    {
        ++accessRequests;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion = std::move(completion), granted = grantsAccess] { completion(granted); },
            Qt::QueuedConnection);
    }

    std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const override
    {
        const auto it = calendars.constFind(identifier);
        return it == calendars.cend() ? std::nullopt : std::optional(*it);
    }
    EventStoreCalendar newCalendar(const QString& title) override
    {
        return {QStringLiteral("calendar-%1").arg(++m_counter), title};
    }
    bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) override
    {
        if (failsSaving)
            return fail(error);
        calendars.insert(calendar.identifier, calendar);
        return true;
    }

    std::optional<EventStoreEvent> eventWithIdentifier(const QString& identifier) const override
    {
        const auto it = events.constFind(identifier);
        return it == events.cend() ? std::nullopt : std::optional(*it);
    }
    EventStoreEvent newEvent(const QString& calendarIdentifier) override
    {
        EventStoreEvent event;
        event.identifier = QStringLiteral("event-%1").arg(++m_counter);
        event.calendarIdentifier = calendarIdentifier;
        return event;
    }
    bool saveEvent(const EventStoreEvent& event, KXError* error) override
    {
        if (failsSaving || !calendars.contains(event.calendarIdentifier))
            return fail(error);
        events.insert(event.identifier, event);
        return true;
    }
    bool removeEvent(const QString& identifier, KXError* error) override
    {
        if (failsSaving || !events.remove(identifier))
            return fail(error);
        return true;
    }

private:
    static bool fail(KXError* error)
    {
        KXError::report(error, KXError(errorDomain, CannotWrite));
        return false;
    }

    int m_counter = 0;
};
