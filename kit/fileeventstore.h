#pragma once

#include "kit/eventstore.h"

#include <QMap>

// The application's event store: each calendar with its events is one iCalendar file
// ("<identifier>.ics") in a folder of the application data. The files are read on first
// use; every change writes the calendar's file again. Access is always granted.
class FileEventStore : public EventStore
{
public:
    // The folder "Calendars" of the application data.
    FileEventStore();
    explicit FileEventStore(QString folder);

    void requestAccess(std::function<void(bool granted)> completion) override;

    std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const override;
    EventStoreCalendar newCalendar(const QString& title) override;
    bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) override;

    std::optional<EventStoreEvent> eventWithIdentifier(const QString& identifier) const override;
    EventStoreEvent newEvent(const QString& calendarIdentifier) override;
    bool saveEvent(const EventStoreEvent& event, KXError* error) override;
    bool removeEvent(const QString& identifier, KXError* error) override;

    // The iCalendar text of a calendar and its events, and the reverse; reading skips what
    // it does not know.
    static QString calendarText(const EventStoreCalendar& calendar,
                                const QList<EventStoreEvent>& events);
    static bool readCalendarText(const QString& text, EventStoreCalendar& calendar,
                                 QList<EventStoreEvent>& events);

private:
    QString folder() const;
    void load() const;
    bool writeCalendar(const QString& identifier, KXError* error) const;

    QString m_folder;
    mutable bool m_loaded = false;
    mutable QMap<QString, EventStoreCalendar> m_calendars;
    mutable QMap<QString, EventStoreEvent> m_events;
};
