#pragma once

#include "kit/eventstore.h"

#include <QMap>
#include <QSet>

// The application's event store: each calendar with its events is one iCalendar file
// ("<identifier>.ics") in a folder of the application data, all of one local source. The
// files are read on first use; every change writes the calendar's file again, or, in a
// batch, once at the commit. Access is always granted.
class FileEventStore : public EventStore
{
public:
    // The folder "Calendars" of the application data.
    FileEventStore();
    explicit FileEventStore(QString folder);

    void requestAccess(std::function<void(bool granted)> completion) override;

    QList<EventStoreCalendar> calendars() const override;
    std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const override;
    std::optional<EventStoreCalendar> newCalendar(const QString& title) override;
    bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) override;
    bool removeCalendar(const QString& identifier, KXError* error) override;

    std::optional<EventStoreEvent> eventWithIdentifier(const QString& identifier) const override;
    EventStoreEvent newEvent(const QString& calendarIdentifier) override;
    bool saveEvent(const EventStoreEvent& event, KXError* error) override;
    bool removeEvent(const QString& identifier, KXError* error) override;

    // A failed commit reads the files again, so the store holds what they hold.
    void beginBatch() override;
    bool commitBatch(KXError* error) override;

    // The iCalendar text of a calendar and its events, and the reverse; reading skips what
    // it does not know.
    static QString calendarText(const EventStoreCalendar& calendar,
                                const QList<EventStoreEvent>& events);
    static bool readCalendarText(const QString& text, EventStoreCalendar& calendar,
                                 QList<EventStoreEvent>& events);

private:
    QString folder() const;
    void load() const;
    // Writes the calendar's file, or removes it when the calendar is gone; in a batch only
    // notes it for the commit.
    bool writeCalendar(const QString& identifier, KXError* error);
    bool writeCalendarFile(const QString& identifier, KXError* error) const;

    QString m_folder;
    mutable bool m_loaded = false;
    mutable QMap<QString, EventStoreCalendar> m_calendars;
    mutable QMap<QString, EventStoreEvent> m_events;
    int m_batchDepth = 0;
    QSet<QString> m_unwritten;
};
