#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class KXError;

// A calendar of the event store.
struct EventStoreCalendar
{
    QString identifier;
    QString title;
};

// One event of a calendar. Start and end are real instants (UTC).
struct EventStoreEvent
{
    QString identifier;
    QString calendarIdentifier;
    QString title;
    QDateTime start;
    QDateTime end;
    QString location;
    bool allDay = false;
};

// The application's calendar event store. It may be absent; then the calendar operations
// of meetings and projects do nothing. Every operation runs on the main thread; access
// completions arrive later, queued on the main thread.
class EventStore
{
public:
    enum ErrorCode : int { NoSuchCalendar = 1, NoSuchEvent = 2, CannotWrite = 3 };
    inline static const QString errorDomain = QStringLiteral("VLEventStoreErrorDomain");

    virtual ~EventStore() = default;

    // Asks for access to the events; the completion receives whether it was granted.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;

    virtual std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const = 0;
    // A new calendar with a new identifier, not yet saved.
    virtual EventStoreCalendar newCalendar(const QString& title) = 0;
    // Stores the calendar, replacing one with the same identifier.
    virtual bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) = 0;

    virtual std::optional<EventStoreEvent> eventWithIdentifier(const QString& identifier) const = 0;
    // A new event with a new identifier in the calendar, not yet saved.
    virtual EventStoreEvent newEvent(const QString& calendarIdentifier) = 0;
    // Stores the event, replacing one with the same identifier; its calendar must exist.
    virtual bool saveEvent(const EventStoreEvent& event, KXError* error) = 0;
    // Removes the event; an unknown identifier is an error.
    virtual bool removeEvent(const QString& identifier, KXError* error) = 0;
};
