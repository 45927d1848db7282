#include "kit/fileeventstore.h"
#include "kit/kxerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

class FileEventStoreTest : public ::testing::Test
{
protected:
    QString folder() const { return m_dir.path() + u"/Calendars"_s; }

private:
    QTemporaryDir m_dir;
};

TEST_F(FileEventStoreTest, EventsSurviveInTheCalendarFiles)
{
    FileEventStore store(folder());
    const EventStoreCalendar calendar = store.newCalendar(u"Work, Team; 2"_s);
    ASSERT_TRUE(store.saveCalendar(calendar, nullptr));

    EventStoreEvent event = store.newEvent(calendar.identifier);
    event.title = u"Review; budget, \\plan\nand more "_s + QString(80, u'\u00fc');
    event.location = u"Room 4"_s;
    event.start = QDateTime(QDate(2026, 3, 28), QTime(23, 30), QTimeZone::utc());
    event.end = QDateTime(QDate(2026, 3, 29), QTime(7, 0), QTimeZone::utc());
    ASSERT_TRUE(store.saveEvent(event, nullptr));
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
    EXPECT_FALSE(store.saveCalendar({u"../outside"_s, u"Evil"_s}, &error));
    EXPECT_EQ(error.code(), int(EventStore::NoSuchCalendar));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath(u"../outside.ics"_s)));
    EXPECT_FALSE(store.saveEvent(store.newEvent(u"missing"_s), &error));
    EXPECT_FALSE(store.removeEvent(u"missing"_s, &error));
    EXPECT_EQ(error.code(), int(EventStore::NoSuchEvent));

    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile stray(folder() + u"/stray.ics"_s);
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not a calendar");
    stray.close();
    FileEventStore reopened(folder());
    EXPECT_FALSE(reopened.calendarWithIdentifier(u"stray"_s));
}

TEST_F(FileEventStoreTest, AccessIsGrantedOnALaterTurnOfTheEventLoop)
{
    FileEventStore store(folder());
    std::optional<bool> granted;
    store.requestAccess([&granted](bool answer) { granted = answer; });
    EXPECT_FALSE(granted);
    QCoreApplication::processEvents();
    EXPECT_EQ(granted, std::optional(true));
}
