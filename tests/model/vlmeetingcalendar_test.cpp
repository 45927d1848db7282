/*
 * Tests how a meeting is mirrored as an event in a calendar store and written out as iCalendar
 * text. Creating and renaming take effect when the event loop runs, so the tests call settle
 * between the request and the check, while removal acts at once. The fixture supplies the store, a
 * list of presented errors and a time zone, which decides how wall-clock times turn into UTC.
 * Written files are also handed to a separate Python reader, so the writer isn't judged by its own
 * code.
 */
#include "meetingfixture.h"

#include "kit/errorpresenter.h"
#include "kit/processglobals.h"
#include "tests/support/memoryeventstore.h"
#include "tests/support/testdata.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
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
        // The raw pointer is taken before ownership moves to the process globals. Treat it as gone
        // once initProcessGlobals is called again, which TearDown does and one test does midway.
        auto owned = std::make_unique<MemoryEventStore>();
        store = owned.get();
        kx::initProcessGlobals(std::move(owned));
        store->calendarsByIdentifier.insert(
            u"work"_s, {u"work"_s, u"Work"_s, EventStoreCalendar::Local, true, {}});
        project.calendarIdentifier = u"work"_s;
        kx::setErrorPresenter([this](const KXError& error) { presented.append(error); });
        // A fixed offset of two hours without daylight saving: 09:00 on the wall is 07:00 UTC.
        // Tests about clock changes replace it with Europe/Berlin.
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

    // With no store installed, removeEvent keeps the identifier. Compare the vanished event below,
    // whose identifier is dropped because a store is there to look in.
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
    // This drops the meeting while the access request is still queued; the completion has to
    // notice that it is gone and create no event.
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
    // The removal needs no settle, unlike the creation after undo, which goes through the access
    // request again. The event made then is a new one, so its identifier differs from the first.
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
    // The line break in the name has to come out as the two characters \n inside X-WR-CALNAME;
    // written raw, it would open a second VEVENT.
    project.projectName = u"Alpha\r\nBEGIN:VEVENT"_s;
    const QDateTime stamp(QDate(2026, 6, 15), QTime(12, 30), QTimeZone::utc());
    EXPECT_EQ(meeting->iCalendarText(stamp).toStdString(),
              u"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nX-WR-CALNAME:Alpha\\nBEGIN:VEVENT\r\n"
              "PRODID:-//Falkenrod//Velmora//EN\r\nBEGIN:VEVENT\r\n"
              "UID:0A1B2C3D-0000-4000-8000-000000000001-Meeting12\r\n"
              "DTSTAMP:20260615T123000Z\r\nSUMMARY:Review\r\n"
              "DTSTART:20260616T070000Z\r\nDTEND:20260616T083000Z\r\n"
              "END:VEVENT\r\nEND:VCALENDAR\r\n"_s.toStdString());

    // Summer time starts at 02:00 on 29 March 2026.
    meeting->setStart(wallClock(2026, 3, 29, 0, 30));
    // At 00:30 the offset is still one hour, giving 23:30 UTC on the day before; at 09:00 it is
    // two, giving 07:00 UTC. One offset for both would put one of them an hour off.
    meeting->setFinish(wallClock(2026, 3, 29, 9, 0));
    meeting->setLocation(u"Hall"_s);
    // The property name and colon take 8 characters, so 67 of the 100 letters fill a line of 75
    // octets; the other 33 follow on a continuation line that begins with a space.
    meeting->setName(QString(100, u'x'));
    const QString text = meeting->iCalendarText(stamp);
    EXPECT_TRUE(text.contains(u"\r\nDTSTART:20260328T233000Z\r\nDTEND:20260329T070000Z\r\n"
                              "LOCATION:Hall\r\n"_s));
    // The whole content line is folded, its name included.
    EXPECT_TRUE(text.contains(u"\r\nSUMMARY:"_s + QString(67, u'x') + u"\r\n "_s +
                              QString(33, u'x') + u"\r\n"_s));
}

struct TransitionCase
{
    QDateTime start;
    QDateTime finish;
    QString dtStart;
    QString dtEnd;
};

// Europe/Berlin skips 02:00-03:00 on 29 March 2026 and repeats 02:00-03:00 on 25 October
// 2026. A skipped time moves forward by the gap, a start taking the end along; a repeated time
// is its first occurrence.
TEST_F(VLMeetingCalendarTest, ICalendarTimesAroundDaylightSavingTransitionsNeverEndBeforeStart)
{
    kx::Clock::setSystemTimeZone(QTimeZone("Europe/Berlin"));
    // In the second case 02:30 becomes 03:30 and 04:00 moves along to 05:00, so the stamps are
    // 01:30 and 03:00 UTC. In the third just the finish is skipped: 02:15 becomes 03:15, which is
    // 01:15 UTC. In the last the meeting spans the repeated hour and lasts two and a half real
    // hours, from 01:30 at UTC+2 to 03:00 at UTC+1.
    const TransitionCase cases[] = {
        // 02:30 becomes 03:30, after the finish at 03:00; the meeting keeps its half hour.
        {wallClock(2026, 3, 29, 2, 30), wallClock(2026, 3, 29, 3, 0), u"20260329T013000Z"_s,
         u"20260329T020000Z"_s},
        {wallClock(2026, 3, 29, 2, 30), wallClock(2026, 3, 29, 4, 0), u"20260329T013000Z"_s,
         u"20260329T030000Z"_s},
        {wallClock(2026, 3, 29, 1, 30), wallClock(2026, 3, 29, 2, 15), u"20260329T003000Z"_s,
         u"20260329T011500Z"_s},
        {wallClock(2026, 10, 25, 2, 0), wallClock(2026, 10, 25, 2, 30), u"20261025T000000Z"_s,
         u"20261025T003000Z"_s},
        {wallClock(2026, 10, 25, 1, 30), wallClock(2026, 10, 25, 3, 0), u"20261024T233000Z"_s,
         u"20261025T020000Z"_s},
    };
    for (const TransitionCase& c : cases) {
        auto meeting = newMeeting();
        meeting->setStart(c.start);
        meeting->setFinish(c.finish);
        const QString text = meeting->iCalendarText(c.start);
        // Cuts out the text between DTSTART: and the line END:VEVENT. That leaves the start stamp
        // and the DTEND line, as long as the meeting has no location.
        const QString times = text.section(u"\r\nDTSTART:"_s, 1).section(u"\r\nEND:"_s, 0, 0);
        const QString expected = c.dtStart + u"\r\nDTEND:"_s + c.dtEnd;
        EXPECT_EQ(times.toStdString(), expected.toStdString()) << c.start.toString().toStdString();
    }
}

namespace {

// Runs the reader of another calendar program on the file and answers what it read.
QJsonObject readWithPythonICalendar(const QString& path)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {testDataPath(u"icalendar/read_event.py"_s), path});
    // The exit status is read only after waitForFinished succeeded. A timeout of 30 seconds, a
    // crash or a nonzero exit code adds a failure and gives an empty object, so the caller's
    // comparisons then run against empty strings.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "/usr/bin/python3 could not read the file: "
                      << python.errorString().toStdString() << "\n"
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace

TEST_F(VLMeetingCalendarTest, WrittenFileIsReadByAnotherCalendarProgram)
{
    // Commas, semicolons, backslashes and line breaks need escaping in iCalendar text. The
    // umlauts, the euro sign and the emoji take two to four bytes in UTF-8, so a fold must not
    // split them.
    const QString name = u"Budget, Q3; \u00dcberpr\u00fcfung der Vorschl\u00e4ge \\ Entw\u00fcrfe\n"
                         "zweite Zeile f\u00fcr Gr\u00f6\u00dfen \u00e4\u00f6\u00fc \u20ac "
                         "\U0001F4C5 und so weiter"_s;
    const QString location = u"Harbour Authority, board room; 2nd floor \\ east\nGate 4"_s;
    project.projectName = u"Alpha, Beta"_s;
    auto meeting = newMeeting();
    meeting->setName(name);
    meeting->makeDisplayName();
    meeting->setLocation(location);
    KXError error;
    const QUrl url = meeting->iCalRepresentation(&error);
    ASSERT_TRUE(url.isLocalFile()) << error.localizedDescription().toStdString();

    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // chopped(1) drops the last line feed so that split gives no empty piece at the end. The
    // pieces still carry their carriage return, hence the limit of 76 bytes for 75 octets of
    // content.
    for (const QByteArray& line : bytes.chopped(1).split('\n')) {
        EXPECT_TRUE(line.endsWith('\r')) << line.constData();
        EXPECT_LE(line.size(), 76) << line.constData();
    }

    const QJsonObject read = readWithPythonICalendar(url.toLocalFile());
    EXPECT_EQ(read[u"summary"].toString().toStdString(), name.toStdString());
    EXPECT_EQ(read[u"location"].toString().toStdString(), location.toStdString());
    EXPECT_EQ(read[u"calendar"].toString().toStdString(), project.projectName.toStdString());
    EXPECT_EQ(read[u"start"].toString().toStdString(), "2026-06-16T07:00:00+00:00");
    EXPECT_EQ(read[u"end"].toString().toStdString(), "2026-06-16T08:00:00+00:00");
}

// Typed into the hour the clocks skip, the meeting moves forward by the gap and keeps its hour;
// it used to end where it started.
TEST_F(VLMeetingCalendarTest, MeetingStartingInTheSkippedHourKeepsItsLengthInTheFile)
{
    kx::Clock::setSystemTimeZone(QTimeZone("Europe/Berlin"));
    auto meeting = newMeeting();
    meeting->setStart(wallClock(2024, 3, 31, 2, 30));
    meeting->setFinish(wallClock(2024, 3, 31, 3, 30));
    KXError error;
    const QUrl url = meeting->iCalRepresentation(&error);
    ASSERT_TRUE(url.isLocalFile()) << error.localizedDescription().toStdString();

    const QJsonObject read = readWithPythonICalendar(url.toLocalFile());
    EXPECT_EQ(read[u"start"].toString().toStdString(), "2024-03-31T01:30:00+00:00");
    EXPECT_EQ(read[u"end"].toString().toStdString(), "2024-03-31T02:30:00+00:00");
}

TEST_F(VLMeetingCalendarTest, InvitationFileNameIsACleanedDisplayName)
{
    auto meeting = newMeeting();
    // The slash, the line break and the tab are removed, not replaced, so two spaces remain
    // between Plan and Budget and the next words run together. The start date follows as day,
    // month and year.
    meeting->setName(u"Plan / Budget\r\nReview\tdraft"_s);
    meeting->makeDisplayName();
    KXError error;
    const QUrl url = meeting->iCalRepresentation(&error);
    ASSERT_TRUE(url.isLocalFile()) << error.localizedDescription().toStdString();
    EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName().toStdString(),
              "Invitation (Plan  BudgetReviewdraft 16062026).ics");
}
