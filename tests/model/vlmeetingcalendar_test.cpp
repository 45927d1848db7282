#include "meetingfixture.h"

#include "kit/errorpresenter.h"
#include "kit/processglobals.h"
#include "tests/support/memoryeventstore.h"

#include <QProcess>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Meetings of a project linked to a calendar of an in-memory event store.
class VLMeetingCalendarTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        auto owned = std::make_unique<MemoryEventStore>();
        store = owned.get();
        kx::initProcessGlobals(std::move(owned));
        store->calendars.insert(u"work"_s, {u"work"_s, u"Work"_s});
        project.calendarIdentifier = u"work"_s;
        kx::setErrorPresenter([this](const KXError& error) { presented.append(error); });
        kx::Clock::setSystemTimeZone(QTimeZone(7200));
    }
    void TearDown() override
    {
        kx::setErrorPresenter({});
        kx::initProcessGlobals();
        MeetingTest::TearDown();
    }
    // Lets the queued access completions run.
    void settle() { QCoreApplication::processEvents(); }

    MemoryEventStore* store = nullptr;
    QList<KXError> presented;
};

TEST_F(VLMeetingCalendarTest, CreatedEventCarriesTheMeetingAtItsRealTime)
{
    auto meeting = newMeeting();
    meeting->setLocation(u"Room 4"_s);
    meeting->createEvent();
    EXPECT_TRUE(meeting->icalCalendarIdentifier().isEmpty());
    settle();

    const auto event = store->eventWithIdentifier(meeting->icalCalendarIdentifier());
    ASSERT_TRUE(event);
    EXPECT_EQ(event->calendarIdentifier, u"work"_s);
    EXPECT_EQ(event->title, u"Review"_s);
    EXPECT_EQ(event->location, u"Room 4"_s);
    EXPECT_EQ(event->start, QDateTime(QDate(2026, 6, 16), QTime(7, 0), QTimeZone::utc()));
    EXPECT_EQ(event->end, QDateTime(QDate(2026, 6, 16), QTime(8, 0), QTimeZone::utc()));
    EXPECT_FALSE(event->allDay);
    EXPECT_TRUE(meeting->changed());

    meeting->setValueForKey(u"Retrospective"_s, u"name"_s);
    EXPECT_EQ(store->eventWithIdentifier(meeting->icalCalendarIdentifier())->title, u"Review"_s);
    settle();
    EXPECT_EQ(store->eventWithIdentifier(meeting->icalCalendarIdentifier())->title,
              u"Retrospective"_s);
    EXPECT_TRUE(presented.isEmpty());
}

TEST_F(VLMeetingCalendarTest, NothingHappensWithoutCalendarAccessOrStore)
{
    auto meeting = newMeeting();
    project.calendarIdentifier.clear();
    meeting->createEvent();
    EXPECT_EQ(store->accessRequests, 0);

    project.calendarIdentifier = u"work"_s;
    store->grantsAccess = false;
    meeting->createEvent();
    settle();
    EXPECT_EQ(store->accessRequests, 1);
    EXPECT_TRUE(meeting->icalCalendarIdentifier().isEmpty());

    kx::initProcessGlobals();
    meeting->createEvent();
    meeting->setIcalCalendarIdentifier(u"event-9"_s);
    meeting->removeEvent();
    EXPECT_EQ(meeting->icalCalendarIdentifier(), u"event-9"_s);
}

TEST_F(VLMeetingCalendarTest, AMeetingGoneBeforeAccessIsGrantedIsLeftAlone)
{
    auto meeting = newMeeting();
    meeting->createEvent();
    meeting.reset();
    settle();
    EXPECT_TRUE(store->events.isEmpty());
}

TEST_F(VLMeetingCalendarTest, RemovingAVanishedEventForgetsItsIdentifier)
{
    auto meeting = newMeeting();
    meeting->setIcalCalendarIdentifier(u"deleted-in-calendar"_s);
    meeting->setChanged(false);
    meeting->removeEvent();
    EXPECT_TRUE(meeting->icalCalendarIdentifier().isEmpty());
    EXPECT_TRUE(meeting->changed());
    EXPECT_TRUE(presented.isEmpty());
}

TEST_F(VLMeetingCalendarTest, FailedSavingIsPresented)
{
    auto meeting = newMeeting();
    store->failsSaving = true;
    meeting->createEvent();
    settle();
    ASSERT_EQ(presented.size(), 1);
    EXPECT_EQ(presented.first().domain(), EventStore::errorDomain);
}

TEST_F(VLMeetingCalendarTest, DeleteRemovesTheEventAndUndoMakesANewOne)
{
    auto meeting = newMeeting();
    meeting->createEvent();
    settle();
    const QString first = meeting->icalCalendarIdentifier();
    ASSERT_FALSE(first.isEmpty());

    meeting->prepareForDelete();
    EXPECT_TRUE(store->events.isEmpty());
    EXPECT_TRUE(meeting->icalCalendarIdentifier().isEmpty());
    meeting->performPostUndoDelete();
    settle();
    EXPECT_EQ(store->events.size(), 1);
    EXPECT_FALSE(meeting->icalCalendarIdentifier().isEmpty());
    EXPECT_NE(meeting->icalCalendarIdentifier(), first);
}

TEST_F(VLMeetingCalendarTest, ICalendarTextInUtcWithEachDatesOwnOffset)
{
    kx::Clock::setSystemTimeZone(QTimeZone("Europe/Berlin"));
    auto meeting = newMeeting();
    meeting->setUid(12);
    meeting->setStart(wallClock(2026, 6, 16, 9, 0));
    meeting->setFinish(wallClock(2026, 6, 16, 10, 30));
    project.projectName = u"Alpha\r\nBEGIN:VEVENT"_s;
    const QDateTime stamp(QDate(2026, 6, 15), QTime(12, 30), QTimeZone::utc());
    EXPECT_EQ(meeting->iCalendarText(stamp).toStdString(),
              u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Alpha BEGIN:VEVENT\r\n"
              "PRODID:-//Falkenrod//Velmora//EN\r\nBEGIN:VEVENT\r\n"
              "UID:0A1B2C3D-0000-4000-8000-000000000001-Meeting12\r\n"
              "DTSTAMP:20260615T123000Z\r\nSUMMARY:Review\r\n"
              "DTSTART:20260616T070000Z\r\nDTEND:20260616T083000Z\r\n"
              "END:VEVENT\r\nEND:VCALENDAR\r\n"_s.toStdString());

    // Summer time starts at 02:00 on 29 March 2026.
    meeting->setStart(wallClock(2026, 3, 29, 0, 30));
    meeting->setFinish(wallClock(2026, 3, 29, 9, 0));
    meeting->setLocation(u"Hall"_s);
    meeting->setName(QString(100, u'x'));
    const QString text = meeting->iCalendarText(stamp);
    EXPECT_TRUE(text.contains(u"\r\nDTSTART:20260328T233000Z\r\nDTEND:20260329T070000Z\r\n"
                              "LOCATION:Hall\r\n"_s));
    EXPECT_TRUE(text.contains(u"\r\nSUMMARY:"_s + QString(75, u'x') + u"\r\n "_s +
                              QString(25, u'x') + u"\r\n"_s));
}

TEST_F(VLMeetingCalendarTest, WrittenFileIsReadByAnotherCalendarProgram)
{
    auto meeting = newMeeting();
    meeting->setName(u"Plan / Budget"_s);
    meeting->makeDisplayName();
    meeting->setLocation(u"Room 4, floor 2"_s);
    KXError error;
    const QUrl url = meeting->iCalRepresentation(&error);
    ASSERT_TRUE(url.isLocalFile()) << error.localizedDescription().toStdString();
    EXPECT_TRUE(url.toLocalFile().endsWith(u"/Invitation (Plan  Budget 16062026).ics"_s));

    QProcess python;
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s,
                  u"import sys, icalendar\n"
                  "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
                  "e = cal.walk('VEVENT')[0]\n"
                  "print(e['SUMMARY'], e.decoded('DTSTART').isoformat(), "
                  "e.decoded('DTEND').isoformat(), e['LOCATION'], sep='|')\n"_s,
                  url.toLocalFile()});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(
        QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
        u"Plan / Budget|2026-06-16T07:00:00+00:00|2026-06-16T08:00:00+00:00|Room 4, floor 2"_s);
}
