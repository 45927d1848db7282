/*
 * Runs the file-backed event store against a temporary folder, where each calendar is one .ics
 * file named after its identifier. Most tests write with one store and open a second one on the
 * same folder, so that what is read back comes from the files and not from memory. Others cover
 * refused input, the deferred access answer, and batches, which hold back writing until the commit
 * and drop their changes if it fails.
 */
#include "kit/fileeventstore.h"
#include "kit/kxerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

// Gives each test its own folder, which QTemporaryDir deletes with the fixture.
class FileEventStoreTest : public ::testing::Test
{
protected:
    // A subfolder that the fixture itself does not create, so a store also has to cope with a
    // folder that is not there yet.
    QString folder() const { return m_dir.path() + u"/Calendars"_s; }

private:
    QTemporaryDir m_dir;
};

TEST_F(FileEventStoreTest, EventsSurviveInTheCalendarFiles)
{
    FileEventStore store(folder());
    // Comma and semicolon are separators in iCalendar text, so the title only survives if it is
    // escaped on writing and unescaped on reading.
    const EventStoreCalendar calendar = *store.newCalendar(u"Work, Team; 2"_s);
    ASSERT_TRUE(store.saveCalendar(calendar, nullptr));

    EventStoreEvent event = store.newEvent(calendar.identifier);
    // Combines the characters that need escaping with a long tail: 80 times ü is 160 octets in
    // UTF-8, which forces the line to be folded. The trailing space before it must survive as
    // well.
    event.title = u"Review; budget, \\plan\nand more "_s + QString(80, u'\u00fc');
    event.location = u"Room 4"_s;
    event.start = QDateTime(QDate(2026, 3, 28), QTime(23, 30), QTimeZone::utc());
    event.end = QDateTime(QDate(2026, 3, 29), QTime(7, 0), QTimeZone::utc());
    ASSERT_TRUE(store.saveEvent(event, nullptr));
    // Saved and then removed, to show that a removal reaches the file and the event does not
    // return on reopening.
    EventStoreEvent other = store.newEvent(calendar.identifier);
    other.title = u"Gone"_s;
    ASSERT_TRUE(store.saveEvent(other, nullptr));
    ASSERT_TRUE(store.removeEvent(other.identifier, nullptr));

    FileEventStore reopened(folder());
    const auto calendarRead = reopened.calendarWithIdentifier(calendar.identifier);
    ASSERT_TRUE(calendarRead);
    EXPECT_EQ(calendarRead->title, calendar.title);
    const auto read = reopened.eventWithIdentifier(event.identifier);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->calendarIdentifier, calendar.identifier);
    EXPECT_EQ(read->title, event.title);
    EXPECT_EQ(read->location, event.location);
    EXPECT_EQ(read->start, event.start);
    EXPECT_EQ(read->end, event.end);
    EXPECT_FALSE(read->allDay);
    EXPECT_FALSE(reopened.eventWithIdentifier(other.identifier));

    // Reads the raw bytes, since the limit counts octets and not characters. Splitting at the line
    // feed leaves the carriage return on each line.
    QFile file(folder() + u'/' + calendar.identifier + u".ics"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // 75 octets and the CR of the line end.
    for (const QByteArray& line : file.readAll().split('\n'))
        EXPECT_LE(line.size(), 76) << line.constData();
}

TEST_F(FileEventStoreTest, RefusesWhatItCannotStore)
{
    FileEventStore store(folder());
    KXError error;
    // The identifier becomes a file name, so one with a path in it must be refused before anything
    // is written outside the folder.
    EXPECT_FALSE(store.saveCalendar(
        {u"../outside"_s, u"Evil"_s, EventStoreCalendar::Local, true, {}}, &error));
    EXPECT_EQ(error.code(), int(EventStore::NoSuchCalendar));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../outside.ics"_s)));
    EXPECT_FALSE(store.saveEvent(store.newEvent(u"missing"_s), &error));
    EXPECT_FALSE(store.removeEvent(u"missing"_s, &error));
    EXPECT_EQ(error.code(), int(EventStore::NoSuchEvent));

    // The stray file is written without the store's help, so the folder has to exist first.
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile stray(folder() + u"/stray.ics"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not a calendar");
    stray.close();
    // A file with the right suffix but no calendar inside is skipped on loading and does not turn
    // into an empty calendar.
    FileEventStore reopened(folder());
    EXPECT_FALSE(reopened.calendarWithIdentifier(u"stray"_s));
}

TEST_F(FileEventStoreTest, AccessIsGrantedOnALaterTurnOfTheEventLoop)
{
    FileEventStore store(folder());
    // An optional keeps "not answered yet" apart from "denied". The callback writes to it by
    // reference, so it must outlive the event loop turn below.
    std::optional<bool> granted;
    store.requestAccess([&granted](bool answer) { granted = answer; });
    EXPECT_FALSE(granted);
    QCoreApplication::processEvents();
    EXPECT_EQ(granted, std::optional(true));
}

TEST_F(FileEventStoreTest, ABatchWritesEachCalendarOnceAtTheCommit)
{
    FileEventStore store(folder());
    const QString path = folder() + u'/';
    // From here until commitBatch, saves change only the store's memory: the calendar is listed at
    // once, but its file does not exist yet.
    store.beginBatch();
    const EventStoreCalendar calendar = *store.newCalendar(u"Batch"_s);
    ASSERT_TRUE(store.saveCalendar(calendar, nullptr));
    for (int i = 0; i < 3; ++i) {
        EventStoreEvent event = store.newEvent(calendar.identifier);
        event.title = u"Event %1"_s.arg(i);
        ASSERT_TRUE(store.saveEvent(event, nullptr));
    }
    EXPECT_FALSE(QFile::exists(path + calendar.identifier + u".ics"_s));
    ASSERT_EQ(store.calendars().size(), 1);
    ASSERT_TRUE(store.commitBatch(nullptr));

    FileEventStore reopened(folder());
    ASSERT_TRUE(reopened.calendarWithIdentifier(calendar.identifier));
    // Type and write permission have to come out right for a calendar loaded from its file, not
    // just for a new one.
    EXPECT_EQ(reopened.calendars().first().type, int(EventStoreCalendar::Local));
    EXPECT_TRUE(reopened.calendars().first().allowsContentModifications);
    QFile file(path + calendar.identifier + u".ics"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count("BEGIN:VEVENT"), 3);
    // Closed before the calendar is removed, because some platforms refuse to delete an open file.
    file.close();

    ASSERT_TRUE(reopened.removeCalendar(calendar.identifier, nullptr));
    EXPECT_FALSE(QFile::exists(file.fileName()));
    EXPECT_TRUE(reopened.calendars().isEmpty());
    KXError error;
    // Removing the same calendar again is an error and not a silent success.
    EXPECT_FALSE(reopened.removeCalendar(calendar.identifier, &error));
    EXPECT_EQ(error.code(), int(EventStore::NoSuchCalendar));
}

TEST_F(FileEventStoreTest, AFailedCommitLeavesTheStoreAsTheFilesAre)
{
    FileEventStore store(folder());
    const EventStoreCalendar kept = *store.newCalendar(u"Kept"_s);
    ASSERT_TRUE(store.saveCalendar(kept, nullptr));
    // A folder where the new calendar's file would go makes its write fail.
    store.beginBatch();
    const EventStoreCalendar lost = *store.newCalendar(u"Lost"_s);
    // The identifier is already fixed by newCalendar, so the path can be blocked before the commit
    // tries to write it.
    ASSERT_TRUE(QDir().mkpath(folder() + u'/' + lost.identifier + u".ics"_s));
    ASSERT_TRUE(store.saveCalendar(lost, nullptr));
    KXError error;
    EXPECT_FALSE(store.commitBatch(&error));
    EXPECT_EQ(error.code(), int(EventStore::CannotWrite));
    // The calendar saved before the batch stays, and the one whose write failed also disappears
    // from memory, so memory and files agree again.
    EXPECT_TRUE(store.calendarWithIdentifier(kept.identifier));
    EXPECT_FALSE(store.calendarWithIdentifier(lost.identifier));
}
