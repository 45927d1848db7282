#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class KXError;

// A calendar of the event store, with what it tells of its account (source).
struct EventStoreCalendar
{
    enum Type : int { Local = 0, CalDAV = 1, Exchange = 2 };

    QString identifier;
    QString title;
    int type = Local;
    bool allowsContentModifications = true;
    QString sourceTitle;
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
    enum ErrorCode : int {
        NoSuchCalendar = 1,
        NoSuchEvent = 2,
        CannotWrite = 3,
        NoLocalSource = 4
    };
    inline static const QString errorDomain = QStringLiteral("VLEventStoreErrorDomain");

    virtual ~EventStore() = default;

    // Asks for access to the events; the completion receives whether it was granted.
    virtual void requestAccess(std::function<void(bool granted)> completion) = 0;

    // The event calendars in the store's order.
    virtual QList<EventStoreCalendar> calendars() const = 0;
    virtual std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const = 0;
    // A new calendar of the store's local source with a new identifier, not yet saved; none
    // when the store has no local source.
    virtual std::optional<EventStoreCalendar> newCalendar(const QString& title) = 0;
    // Stores the calendar, replacing one with the same identifier.
    virtual bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) = 0;
    // Removes the calendar with its events; an unknown identifier is an error.
    virtual bool removeCalendar(const QString& identifier, KXError* error) = 0;

    virtual std::optional<EventStoreEvent> eventWithIdentifier(const QString& identifier) const = 0;
    // A new event with a new identifier in the calendar, not yet saved.
    virtual EventStoreEvent newEvent(const QString& calendarIdentifier) = 0;
    // Stores the event, replacing one with the same identifier; its calendar must exist.
    virtual bool saveEvent(const EventStoreEvent& event, KXError* error) = 0;
    // Removes the event; an unknown identifier is an error.
    virtual bool removeEvent(const QString& identifier, KXError* error) = 0;

    // Between the two the saves and removals change the store at once but keep them to be
    // written at the commit, each calendar once. Batches nest; the outermost commit writes.
    // A failed commit may leave what it could not write lost.
    virtual void beginBatch() = 0;
    virtual bool commitBatch(KXError* error) = 0;
};
