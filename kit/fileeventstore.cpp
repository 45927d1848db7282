/*
 * Mirrors a folder of .ics files in two maps, one of calendars and one of events, both keyed by
 * identifier. Lookups and changes first call load(), which fills the maps once through
 * readCalendarText. A change then edits the maps and calls writeCalendar, which rewrites the
 * calendar's whole file from them with calendarText, or in a batch only notes the identifier until
 * the outermost commitBatch. The maps therefore have to be changed before the write. Even const
 * lookups may fill the maps, so calls from several threads must not overlap.
 */
#include "kit/fileeventstore.h"

#include "kit/kxerror.h"
#include "kit/processglobals.h"
#include "kit/vlcommon.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString fileExtension = u".ics"_s;
// The quoted T and Z are plain literals to Qt, so the pattern itself carries no time zone;
// dateLine and dateFromValue have to supply UTC themselves.
const QString utcPattern = u"yyyyMMdd'T'HHmmss'Z'"_s;
const QString datePattern = u"yyyyMMdd"_s;

// Identifiers become file names: only letters, digits and hyphens.
bool isSafeIdentifier(const QString& identifier)
{
    // An empty identifier would give a file named just ".ics". Since dots and slashes are refused
    // too, the path built in writeCalendarFile stays directly inside the folder.
    return !identifier.isEmpty() &&
           std::all_of(identifier.cbegin(), identifier.cend(), [](QChar c) {
               // isLetterOrNumber() accepts letters and digits of every script, so the limit of
               // 128 is what narrows it to ASCII.
               return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-';
           });
}

QString textLine(const QString& name, const QString& text)
{
    return name + u':' + kx::encodeStringForVCalendar(text);
}

// Goes through the text once and consumes the character after a backslash together with it. An
// escaped backslash followed by n thus stays a backslash and an n, where replacing the sequences
// one after another could make a line break of it. A single backslash at the very end is kept.
QString unescapeText(QStringView text)
{
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            plain += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// An all-day date is written as its UTC day alone, for example 20240229, and any other as
// 20240229T133000Z. The C locale keeps digits and format independent of the user's settings.
QString dateLine(const QString& name, const QDateTime& date, bool allDay)
{
    if (allDay)
        return name + u";VALUE=DATE:"_s + QLocale::c().toString(date.toUTC().date(), datePattern);
    return name + u':' + QLocale::c().toString(date.toUTC(), utcPattern);
}

// Tells the two forms apart by length alone, since the reader has already cut off the VALUE=DATE
// parameter: 20240229 has the 8 characters of datePattern and is all-day, 20240229T133000Z has 16
// and is not. A value that fits neither pattern gives an invalid date.
QDateTime dateFromValue(const QString& value, bool& allDay)
{
    allDay = value.size() == datePattern.size();
    if (allDay)
        return QDateTime(QLocale::c().toDate(value, datePattern), QTime(0, 0), QTimeZone::utc());
    QDateTime date = QLocale::c().toDateTime(value, utcPattern);
    // The parser returns the fields as local time. Setting the zone keeps the clock fields and
    // declares them UTC, whereas toUTC() would shift them by the machine's offset.
    date.setTimeZone(QTimeZone::utc());
    return date;
}

void reportError(KXError* error, int code, const QString& description)
{
    KXError::report(error, KXError(EventStore::errorDomain, code,
                                   {{KXError::localizedDescriptionKey, description}}));
}

} // namespace

FileEventStore::FileEventStore() = default;

FileEventStore::FileEventStore(QString folder)
    : m_folder(std::move(folder))
{}

void FileEventStore::requestAccess(std::function<void(bool granted)> completion)
{
    // The queued call runs the completion from the event loop of the application object's thread,
    // so it never runs inside requestAccess itself. The application object must exist by then.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion)] { completion(true); },
        Qt::QueuedConnection);
}

std::optional<EventStoreCalendar>
FileEventStore::calendarWithIdentifier(const QString& identifier) const
{
    load();
    const auto it = m_calendars.constFind(identifier);
    return it == m_calendars.cend() ? std::nullopt : std::optional(*it);
}

QList<EventStoreCalendar> FileEventStore::calendars() const
{
    load();
    QList<EventStoreCalendar> calendars = m_calendars.values();
    // values() comes in the order of the identifiers, and the stable sort keeps that order among
    // calendars with equal titles. Titles compare by character code, not by the rules of a
    // language.
    std::stable_sort(
        calendars.begin(), calendars.end(),
        [](const EventStoreCalendar& a, const EventStoreCalendar& b) { return a.title < b.title; });
    return calendars;
}

// Only hands out a filled-in value with a fresh identifier; the store does not know the calendar
// until saveCalendar gets it.
std::optional<EventStoreCalendar> FileEventStore::newCalendar(const QString& title)
{
    EventStoreCalendar calendar;
    calendar.identifier = kx::createNewGUID();
    calendar.title = title;
    return calendar;
}

bool FileEventStore::saveCalendar(const EventStoreCalendar& calendar, KXError* error)
{
    if (!isSafeIdentifier(calendar.identifier)) {
        reportError(error, NoSuchCalendar, u"Invalid calendar identifier"_s);
        return false;
    }
    load();
    // value() gives a default calendar for an unknown identifier, so a separate flag is needed to
    // decide whether a failed write restores the old entry or removes the new one.
    const auto old = m_calendars.value(calendar.identifier);
    const bool existed = m_calendars.contains(calendar.identifier);
    m_calendars.insert(calendar.identifier, calendar);
    if (writeCalendar(calendar.identifier, error))
        return true;
    if (existed)
        m_calendars.insert(calendar.identifier, old);
    else
        m_calendars.remove(calendar.identifier);
    return false;
}

bool FileEventStore::removeCalendar(const QString& identifier, KXError* error)
{
    load();
    if (!m_calendars.contains(identifier)) {
        reportError(error, NoSuchCalendar, u"The calendar no longer exists"_s);
        return false;
    }
    const EventStoreCalendar old = m_calendars.take(identifier);
    QList<EventStoreEvent> oldEvents;
    // The calendar's events go with it, and copies are kept so that a failed write can put them
    // back. erase() returns the following element, so only the other branch advances.
    for (auto it = m_events.begin(); it != m_events.end();) {
        if (it->calendarIdentifier == identifier) {
            oldEvents.append(*it);
            it = m_events.erase(it);
        } else {
            ++it;
        }
    }
    // The calendar has already left m_calendars, which is what makes this write remove the file
    // instead of rewriting it.
    if (writeCalendar(identifier, error))
        return true;
    m_calendars.insert(identifier, old);
    for (const EventStoreEvent& event : std::as_const(oldEvents))
        m_events.insert(event.identifier, event);
    return false;
}

std::optional<EventStoreEvent> FileEventStore::eventWithIdentifier(const QString& identifier) const
{
    load();
    const auto it = m_events.constFind(identifier);
    return it == m_events.cend() ? std::nullopt : std::optional(*it);
}

// Nothing is stored yet, and the calendar identifier is not checked until saveEvent.
EventStoreEvent FileEventStore::newEvent(const QString& calendarIdentifier)
{
    EventStoreEvent event;
    event.identifier = kx::createNewGUID();
    event.calendarIdentifier = calendarIdentifier;
    return event;
}

bool FileEventStore::saveEvent(const EventStoreEvent& event, KXError* error)
{
    load();
    if (!m_calendars.contains(event.calendarIdentifier)) {
        reportError(error, NoSuchCalendar, u"The calendar no longer exists"_s);
        return false;
    }
    // Has to be read before the insert below replaces it. Events are keyed by their own identifier
    // across all calendars, so the old entry may belong to a different calendar.
    const std::optional<EventStoreEvent> old = eventWithIdentifier(event.identifier);
    m_events.insert(event.identifier, event);
    // The new calendar is written before the old one, so an interruption between the two writes
    // leaves a moved event in both files rather than in neither.
    bool saved = writeCalendar(event.calendarIdentifier, error);
    // An event moved to another calendar leaves its old one.
    if (saved && old && old->calendarIdentifier != event.calendarIdentifier)
        saved = writeCalendar(old->calendarIdentifier, error);
    if (!saved) {
        if (old)
            m_events.insert(event.identifier, *old);
        else
            m_events.remove(event.identifier);
    }
    return saved;
}

bool FileEventStore::removeEvent(const QString& identifier, KXError* error)
{
    load();
    // A copy, so after the removal it still names the calendar to rewrite and can be put back if
    // the write fails.
    const auto old = eventWithIdentifier(identifier);
    if (!old) {
        reportError(error, NoSuchEvent, u"The event no longer exists"_s);
        return false;
    }
    m_events.remove(identifier);
    if (writeCalendar(old->calendarIdentifier, error))
        return true;
    m_events.insert(identifier, *old);
    return false;
}

void FileEventStore::beginBatch()
{
    // Batches nest: each beginBatch needs its own commitBatch, and only the outermost commit
    // writes.
    ++m_batchDepth;
}

bool FileEventStore::commitBatch(KXError* error)
{
    // The test for zero comes first, so a commit without a batch succeeds and does not take the
    // depth below zero.
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return true;
    // The set is emptied before writing, so the next batch starts afresh even if this commit
    // fails. Sorting gives the writes a fixed order, which a QSet does not have.
    QList<QString> identifiers = m_unwritten.values();
    m_unwritten.clear();
    std::sort(identifiers.begin(), identifiers.end());
    for (const QString& identifier : std::as_const(identifiers)) {
        if (!writeCalendarFile(identifier, error)) {
            // Files written earlier in the loop keep their new content and the remaining changes
            // are dropped. Clearing the maps and the flag makes the next access load what is on
            // disk.
            m_loaded = false;
            m_calendars.clear();
            m_events.clear();
            return false;
        }
    }
    return true;
}

QString FileEventStore::calendarText(const EventStoreCalendar& calendar,
                                     const QList<EventStoreEvent>& events)
{
    QStringList lines{u"BEGIN:VCALENDAR"_s, u"VERSION:2.0"_s, u"PRODID:-//Falkenrod//Velmora//EN"_s,
                      textLine(u"X-WR-RELCALID"_s, calendar.identifier),
                      textLine(u"X-WR-CALNAME"_s, calendar.title)};
    for (const EventStoreEvent& event : events) {
        lines.append(u"BEGIN:VEVENT"_s);
        lines.append(textLine(u"UID"_s, event.identifier));
        // An invalid date gets no line at all, so reading the text back leaves that date at its
        // default, invalid.
        if (event.start.isValid())
            lines.append(dateLine(u"DTSTART"_s, event.start, event.allDay));
        if (event.end.isValid())
            lines.append(dateLine(u"DTEND"_s, event.end, event.allDay));
        lines.append(textLine(u"SUMMARY"_s, event.title));
        if (!event.location.isEmpty())
            lines.append(textLine(u"LOCATION"_s, event.location));
        lines.append(u"END:VEVENT"_s);
    }
    lines.append(u"END:VCALENDAR"_s);
    return kx::vCalendarText(lines);
}

bool FileEventStore::readCalendarText(const QString& text, EventStoreCalendar& calendar,
                                      QList<EventStoreEvent>& events)
{
    QString unfolded = text;
    // Line ends are unified first, so that one rule finds the folds of both kinds. Only the first
    // blank of a continuation belongs to the fold: "Team", a line end and "  lunch" become "Team
    // lunch".
    unfolded.replace(u"\r\n"_s, u"\n"_s).replace(u"\n "_s, QString()).replace(u"\n\t"_s, QString());
    bool inCalendar = false;
    std::optional<EventStoreEvent> event;
    for (const QString& line : unfolded.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        // Parameters after a semicolon are dropped: "DTSTART;VALUE=DATE:20240229" gives the name
        // DTSTART and the value 20240229.
        const QString name = line.left(colon).section(u';', 0, 0).toUpper();
        const QString value = line.mid(colon + 1);
        if (name == u"BEGIN" && value == u"VCALENDAR") {
            inCalendar = true;
        } else if (name == u"BEGIN" && value == u"VEVENT" && inCalendar) {
            event = EventStoreEvent{};
        } else if (name == u"END" && value == u"VEVENT" && event) {
            // Taken from what has been read so far, so the X-WR-RELCALID line must stand before
            // the events, as calendarText puts it. An event without a UID is dropped, as it would
            // have no key in the store.
            event->calendarIdentifier = calendar.identifier;
            if (!event->identifier.isEmpty())
                events.append(*event);
            event.reset();
        } else if (event) {
            // While an event is open its lines are matched only here, so a calendar property
            // inside it is ignored. Both date lines set allDay, and the later one decides.
            if (name == u"UID")
                event->identifier = unescapeText(value);
            else if (name == u"SUMMARY")
                event->title = unescapeText(value);
            else if (name == u"LOCATION")
                event->location = unescapeText(value);
            else if (name == u"DTSTART")
                event->start = dateFromValue(value, event->allDay);
            else if (name == u"DTEND")
                event->end = dateFromValue(value, event->allDay);
        } else if (name == u"X-WR-RELCALID") {
            calendar.identifier = unescapeText(value);
        } else if (name == u"X-WR-CALNAME") {
            calendar.title = unescapeText(value);
        }
    }
    return inCalendar && isSafeIdentifier(calendar.identifier);
}

QString FileEventStore::folder() const
{
    return m_folder.isEmpty() ? kx::applicationSupportDir() + u"/Calendars"_s : m_folder;
}

void FileEventStore::load() const
{
    if (m_loaded)
        return;
    // Set before reading, so a missing folder or an unreadable file is not tried again on each
    // access.
    m_loaded = true;
    const QDir dir(folder());
    for (const QString& name : dir.entryList({u"*"_s + fileExtension}, QDir::Files)) {
        QFile file(dir.filePath(name));
        EventStoreCalendar calendar;
        QList<EventStoreEvent> events;
        // The file name must match the identifier inside, because writeCalendarFile derives the
        // path from the identifier and would otherwise write to a different file. A file that
        // fails is skipped and the others still load.
        if (!file.open(QIODevice::ReadOnly) ||
            !readCalendarText(QString::fromUtf8(file.readAll()), calendar, events) ||
            name != calendar.identifier + fileExtension) {
            qWarning().noquote() << "Calendar file not read:" << file.fileName();
            continue;
        }
        m_calendars.insert(calendar.identifier, calendar);
        for (const EventStoreEvent& event : std::as_const(events))
            m_events.insert(event.identifier, event);
    }
}

bool FileEventStore::writeCalendar(const QString& identifier, KXError* error)
{
    if (m_batchDepth == 0)
        return writeCalendarFile(identifier, error);
    // Success here only means noted; a write error appears at commitBatch. As this is a set, many
    // changes to one calendar cost one write.
    m_unwritten.insert(identifier);
    return true;
}

bool FileEventStore::writeCalendarFile(const QString& identifier, KXError* error) const
{
    const QString path = folder() + u'/' + identifier + fileExtension;
    // A calendar absent from the map means its file has to go. No file is success too, as when a
    // calendar is created and removed within one batch.
    if (!m_calendars.contains(identifier)) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            reportError(error, CannotWrite, u"Cannot remove "_s + path);
            return false;
        }
        return true;
    }
    if (!QDir().mkpath(folder())) {
        reportError(error, CannotWrite, u"Cannot create the folder "_s + folder());
        return false;
    }
    QList<EventStoreEvent> events;
    for (const EventStoreEvent& event : std::as_const(m_events)) {
        if (event.calendarIdentifier == identifier)
            events.append(event);
    }
    // QSaveFile replaces the target only in commit(), so a failure before that leaves the previous
    // file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(calendarText(m_calendars.value(identifier), events).toUtf8()) < 0 ||
        !file.commit()) {
        reportError(error, CannotWrite, file.errorString());
        return false;
    }
    return true;
}
