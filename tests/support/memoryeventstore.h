/*
 * Keeps calendars and events in two maps keyed by identifier, which tests may also fill and read
 * directly. Making a calendar or event only returns a value with a fresh identifier; it enters its
 * map when saved, and an event can be saved only once its calendar is there. Lookups return
 * copies, so an edit counts only after another save. Batches merely track nesting, and failing
 * calls report through one shared helper.
 */
#pragma once

#include "kit/eventstore.h"
#include "kit/kxerror.h"

#include <QCoreApplication>
#include <QMap>
#include <QStringList>

// An event store in memory for tests: access is granted or denied as set, completions
// arrive queued like the real store's, and saving or a batch's commit can be made to fail.
// Calendars of any type, read-only ones and a store without a local source are set up by
// filling the fields. Changes take effect at once, in a batch too.
class MemoryEventStore : public EventStore
{
public:
    bool grantsAccess = true;
    // Makes removals fail too, not only saves.
    bool failsSaving = false;
    bool failsCommit = false;
    bool hasLocalSource = true;
    int accessRequests = 0;
    // Counts outermost commits, including those that failsCommit turns into failures.
    int commits = 0;
    QMap<QString, EventStoreCalendar> calendarsByIdentifier;
    QMap<QString, EventStoreEvent> events;

    void requestAccess(std::function<void(bool granted)> completion) override
    {
        ++accessRequests;
        // The answer is fixed at the time of the call, so changing grantsAccess afterwards doesn't
        // alter it. The completion runs only once the event loop does, so a test has to wait for
        // it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [completion = std::move(completion), granted = grantsAccess] { completion(granted); },
            Qt::QueuedConnection);
    }

    QList<EventStoreCalendar> calendars() const override { return calendarsByIdentifier.values(); }
    std::optional<EventStoreCalendar>
    calendarWithIdentifier(const QString& identifier) const override
    {
        const auto it = calendarsByIdentifier.constFind(identifier);
        return it == calendarsByIdentifier.cend() ? std::nullopt : std::optional(*it);
    }
    std::optional<EventStoreCalendar> newCalendar(const QString& title) override
    {
        if (!hasLocalSource)
            return std::nullopt;
        EventStoreCalendar calendar;
        // Calendars and events share the counter: after "calendar-1" the first event is "event-2".
        calendar.identifier = QStringLiteral("calendar-%1").arg(++m_counter);
        calendar.title = title;
        return calendar;
    }
    bool saveCalendar(const EventStoreCalendar& calendar, KXError* error) override
    {
        if (failsSaving)
            return fail(error);
        calendarsByIdentifier.insert(calendar.identifier, calendar);
        return true;
    }
    bool removeCalendar(const QString& identifier, KXError* error) override
    {
        // failsSaving is tested first, so a forced failure leaves the map untouched. An unknown
        // identifier removes nothing and fails as well.
        if (failsSaving || !calendarsByIdentifier.remove(identifier))
            return fail(error);
        // The calendar's events go with it. Erasing invalidates the iterator, so the loop goes on
        // from the one that erase() returns.
        for (auto it = events.begin(); it != events.end();)
            it = it->calendarIdentifier == identifier ? events.erase(it) : std::next(it);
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
        if (failsSaving || !calendarsByIdentifier.contains(event.calendarIdentifier))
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

    void beginBatch() override { ++m_batchDepth; }
    bool commitBatch(KXError* error) override
    {
        // Only the outermost commit goes further: after two begins, the first commit lowers the
        // depth from 2 to 1 and returns. A commit without a begin succeeds uncounted, and the
        // depth never drops below zero.
        if (m_batchDepth == 0 || --m_batchDepth > 0)
            return true;
        ++commits;
        return !failsCommit || fail(error);
    }

    // The events of the calendar, by title.
    QStringList eventTitles(const QString& calendarIdentifier) const
    {
        QStringList titles;
        for (const EventStoreEvent& event : events) {
            if (event.calendarIdentifier == calendarIdentifier)
                titles << event.title;
        }
        // The map yields events by identifier, where "event-10" comes before "event-2", hence the
        // sort. Equal titles all stay.
        titles.sort();
        return titles;
    }

private:
    static bool fail(KXError* error)
    {
        KXError::report(error, KXError(errorDomain, CannotWrite));
        return false;
    }

    int m_counter = 0;
    int m_batchDepth = 0;
};
