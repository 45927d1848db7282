/*
 * Tests the project panel: its name field, and the box and pop-up that link the project to a
 * calendar and fill it with the active meetings. Most tests use an event store in memory, reading
 * its calendars, events and commit count and switching its failures on; the last one uses a file
 * store and has a Python program read the written file. Calendar access ends in queued
 * completions, so clickBox() and choose() let the event loop run before results are compared. The
 * process globals own the store and the project only points to it, so TearDown detaches the
 * project before the globals are set up again.
 */
#include "workspaces/initiate/vlprojectpropsviewcontroller.h"

#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "document/vleventcalendar.h"
#include "document/vlproject.h"
#include "kit/fileeventstore.h"
#include "kit/processglobals.h"
#include "kit/strings.h"
#include "model/vlmeeting.h"
#include "tests/support/loggedwarnings.h"
#include "tests/support/memoryeventstore.h"
#include "tests/support/sampleproject.h"
#include "tests/support/testdata.h"
#include "tests/support/workspacetest.h"
#include "undo/dvundomanager.h"
#include "workspaces/initiate/vlmeetingtypesviewcontroller.h"
#include "workspaces/initiate/vlprefscontroller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString propsText(const QString& key)
{
    return Strings::text(VLProjectPropsViewController::stringsTable, key);
}

// With the defaults this makes a writable local calendar without a source name; tests spell out
// the later arguments only where the type, access or source matters.
EventStoreCalendar calendar(const QString& identifier, const QString& title,
                            int type = EventStoreCalendar::Local, bool writable = true,
                            const QString& source = {})
{
    return {identifier, title, type, writable, source};
}

// The project panel of the Initiate workspace, shown in the sample project's window over an
// event store in memory; no undo steps yet.
class ProjectPropsTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        auto owned = std::make_unique<MemoryEventStore>();
        // The raw pointer is taken before ownership moves to the process globals. It lets tests
        // inspect the store, and is good only until TearDown sets the globals up again.
        store = owned.get();
        kx::initProcessGlobals(std::move(owned));
        window.project().setEventStore(store);
        window.showWorkspace(0);
        // An empty undo stack lets tests expect absolute counts, such as 0 after a failed switch
        // or 1 after a rename.
        undo().removeAllActions();
    }
    void TearDown() override
    {
        // The project lets go of the store before its owner is replaced, so that it never holds a
        // pointer to a destroyed store.
        window.project().setEventStore(nullptr);
        kx::initProcessGlobals();
    }

    DVUndoManager& undo() const { return window.document().undoManager(); }
    QCheckBox& box() const { return page->addEventsBox(); }
    QComboBox& popUp() const { return page->calendarsPopUp(); }
    QStringList popUpItems() const
    {
        QStringList items;
        // Separators have no text, so they show up as "-" in the expected lists.
        for (int i = 0; i < popUp().count(); ++i)
            items << (popUp().itemText(i).isEmpty() ? u"-"_s : popUp().itemText(i));
        return items;
    }
    const VLEventCalendar* link() const { return window.project().eventCalendar(); }
    // Links the project directly, without the panel's own steps: no calendar is made and no events
    // are written. The identifier may therefore name a calendar the store lacks, as "gone" does in
    // two tests.
    void setLink(const QString& identifier, bool automatic)
    {
        VLEventCalendar value;
        value.setIdentifier(identifier);
        value.setIsAutoCal(automatic);
        // Going through the document lets the panel notice the change. The undo step this records
        // is removed again, so it does not count in the test.
        window.document().changeProjectValueForKey(QVariant::fromValue(value), u"eventCalendar"_s);
        undo().removeAllActions();
        // A failed assertion returns only from this helper, and the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor([this] { return box().isChecked(); }, 5000));
    }
    // Waits until every access completion queued so far has run.
    static void settle()
    {
        // Several passes give events posted during an earlier pass their turn too.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void clickBox()
    {
        box().click();
        settle();
    }
    // Picks an entry by its title as a user would. The title must be in the list, otherwise the
    // assertion leaves the helper before anything is chosen.
    void choose(const QString& title)
    {
        const int index = popUp().findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        popUp().setCurrentIndex(index);
        // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit popUp().activated(index);
        settle();
    }
    QStringList eventTitles(const QString& calendarIdentifier) const
    {
        return store->eventTitles(calendarIdentifier);
    }
    // The meetings holding an event identifier.
    QStringList meetingsWithEvents() const
    {
        QStringList names;
        for (const auto& [uid, meeting] : window.project().meetings()) {
            if (!meeting->icalCalendarIdentifier().isEmpty())
                names << meeting->name();
        }
        // Sorted like activeMeetings(), so the two lists can be compared whatever order the
        // project keeps its meetings in.
        names.sort();
        return names;
    }
    static QStringList activeMeetings()
    {
        QStringList names{SampleProject::plannedMeeting, SampleProject::invitedMeeting,
                          SampleProject::minutedMeeting};
        names.sort();
        return names;
    }

    MemoryEventStore* store = nullptr;
    // Looked up while the fixture is constructed, when the base class already has its window but
    // SetUp has not run yet.
    VLProjectPropsViewController* page =
        &window.workspace<VLPrefsController>().projectPropsController();
};

TEST_F(ProjectPropsTest, WithoutALinkTheBoxIsOffAndThePopUpOffersNothing)
{
    // The store does have a calendar to offer, so the lone "none" entry comes from the missing
    // link and not from an empty store.
    store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
    settle();
    EXPECT_EQ(page->nameField().text(), window.project().name());
    EXPECT_FALSE(box().isChecked());
    EXPECT_FALSE(popUp().isEnabled());
    EXPECT_EQ(popUpItems(), QStringList{propsText(u"CalendarNone"_s)});
    // Merely showing the panel must not ask for access to the calendars.
    EXPECT_EQ(store->accessRequests, 0);
}

// The four calendars cover two equal titles, one with a source name and one that is read-only.
// With b linked, the second "Work" becomes "Work 1", the source goes in front as "Office - Team",
// and "Holidays" is left out because it cannot be written to.
TEST_F(ProjectPropsTest, ThePopUpListsTheWritableCalendarsUnderNamesOfTheirOwn)
{
    store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
    store->calendarsByIdentifier.insert(u"b"_s,
                                        calendar(u"b"_s, u"Work"_s, EventStoreCalendar::CalDAV));
    store->calendarsByIdentifier.insert(
        u"c"_s, calendar(u"c"_s, u"Team"_s, EventStoreCalendar::Exchange, true, u"Office"_s));
    store->calendarsByIdentifier.insert(
        u"d"_s, calendar(u"d"_s, u"Holidays"_s, EventStoreCalendar::Local, false));
    // The first entry stands for the project's own calendar and carries the project's name.
    const QString automatic = propsText(u"CalendarAuto"_s).arg(window.project().name());
    struct Case
    {
        const char* name;
        QString linked;
        bool isAutomatic;
        QStringList items;
        QString selected;
    };
    const Case cases[] = {
        {"a chosen calendar",
         u"b"_s,
         false,
         {automatic, u"-"_s, u"Work"_s, u"Work 1"_s, u"Office - Team"_s},
         u"Work 1"_s},
        {"an automatic calendar",
         u"a"_s,
         true,
         {automatic, u"-"_s, u"Work"_s, u"Office - Team"_s},
         automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a linked as the automatic calendar, the first entry stands for it. Only one "Work"
        // is left in the list below, so no number is needed.
        setLink(c.linked, c.isAutomatic);
        EXPECT_TRUE(popUp().isEnabled());
        EXPECT_EQ(popUpItems(), c.items);
        EXPECT_EQ(popUp().currentText(), c.selected);
    }
}

TEST_F(ProjectPropsTest, ANameWithPlaceholdersIsShownAsTyped)
{
    // These names look like format placeholders. Had a name been used as a pattern for further
    // arguments, "%1" would be filled in or lost.
    for (const QString& name : {u"%1 and %2"_s, u"%@ Summit"_s}) {
        window.document().changeProjectValueForKey(name, u"name"_s);
        page->reloadData();
        EXPECT_EQ(page->nameField().text(), name);
        store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
        setLink(u"a"_s, false);
        // A plain replace puts the name in once and does not look at the inserted text again, so
        // "%1 and %2" stays whole in the expected title.
        EXPECT_EQ(popUp().itemText(0), propsText(u"CalendarAuto"_s).replace(u"%1"_s, name));
    }
}

TEST_F(ProjectPropsTest, SwitchingOnLinksANewCalendarWithTheActiveMeetingsAndUndoKeepsIt)
{
    clickBox();
    ASSERT_TRUE(link());
    EXPECT_TRUE(link()->isAutoCal());
    const auto made = store->calendarWithIdentifier(link()->identifier());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title, window.project().name());
    EXPECT_EQ(eventTitles(made->identifier), activeMeetings());
    EXPECT_EQ(meetingsWithEvents(), activeMeetings());
    // The new calendar and its events go into the store in a single commit.
    EXPECT_EQ(store->commits, 1);
    EXPECT_EQ(undo().undoActionName(), propsText(u"UndoProjectAddEvents"_s));
    EXPECT_TRUE(box().isChecked());
    // Entry 0 is the automatic calendar.
    EXPECT_EQ(popUp().currentIndex(), 0);

    // Undo takes back the project's link only. The calendar and its three events are already in
    // the store and stay there.
    undo().undo();
    EXPECT_FALSE(link());
    EXPECT_TRUE(store->calendarWithIdentifier(made->identifier));
    EXPECT_EQ(eventTitles(made->identifier), activeMeetings());
}

TEST_F(ProjectPropsTest, SwitchingOffRemovesOnlyAnAutomaticCalendarAndUndoRestoresTheLinkAlone)
{
    store->calendarsByIdentifier.insert(u"work"_s, calendar(u"work"_s, u"Work"_s));
    clickBox();
    ASSERT_TRUE(link());
    const QString automatic = link()->identifier();
    // The second click switches off. The calendar was made by the panel itself, so it is deleted
    // along with its events.
    clickBox();
    EXPECT_FALSE(link());
    EXPECT_FALSE(store->calendarWithIdentifier(automatic));
    EXPECT_TRUE(store->events.isEmpty());
    undo().undo();
    ASSERT_TRUE(link());
    EXPECT_EQ(link()->identifier(), automatic);
    // The restored link names a calendar that no longer exists; undo does not make it again.
    EXPECT_FALSE(store->calendarWithIdentifier(automatic));

    // From the link whose calendar went to one the user chose.
    settle();
    choose(u"Work"_s);
    ASSERT_EQ(eventTitles(u"work"_s), activeMeetings());
    // For a calendar the user chose, the test expects both the link and the events to outlast this
    // click, unlike with the automatic calendar above.
    clickBox();
    ASSERT_TRUE(link());
    EXPECT_EQ(link()->identifier(), u"work"_s);
    EXPECT_EQ(eventTitles(u"work"_s), activeMeetings());
}

TEST_F(ProjectPropsTest, SwitchingOffALinkWhoseCalendarIsGoneClearsIt)
{
    // The store is empty, so there is nothing to delete for this link. That must neither count as
    // an error nor keep the link from being cleared.
    setLink(u"gone"_s, true);
    clickBox();
    EXPECT_FALSE(link());
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ProjectPropsTest, ChoosingAnotherCalendarMovesTheEventsThere)
{
    store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
    store->calendarsByIdentifier.insert(u"b"_s, calendar(u"b"_s, u"Home"_s));
    clickBox();
    ASSERT_TRUE(link());
    const QString automatic = link()->identifier();

    choose(u"Work"_s);
    ASSERT_TRUE(link());
    EXPECT_EQ(link()->identifier(), u"a"_s);
    EXPECT_FALSE(link()->isAutoCal());
    // Leaving the automatic calendar deletes it, since nothing else uses it.
    EXPECT_FALSE(store->calendarWithIdentifier(automatic));
    EXPECT_EQ(eventTitles(u"a"_s), activeMeetings());

    choose(u"Home"_s);
    EXPECT_EQ(link()->identifier(), u"b"_s);
    // Leaving a chosen calendar only takes the project's events out of it.
    EXPECT_TRUE(eventTitles(u"a"_s).isEmpty());
    EXPECT_EQ(eventTitles(u"b"_s), activeMeetings());
    // The total across the whole store shows that the events moved: a copy left behind would make
    // it larger than three.
    EXPECT_EQ(store->events.size(), activeMeetings().size());
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ProjectPropsTest, ChoosingTheLinkedCalendarAgainChangesNothing)
{
    store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
    clickBox();
    ASSERT_TRUE(link());
    const QString automatic = link()->identifier();
    const QString work = u"Work"_s;
    // The null entry goes first, while the automatic calendar is still linked; the second round
    // switches to "Work" before its snapshot. The cast gives both list elements the same pointer
    // type, without which the loop would not compile.
    for (const QString* title : {static_cast<const QString*>(nullptr), &work}) {
        SCOPED_TRACE(title ? "chosen calendar" : "automatic calendar");
        if (title)
            choose(*title);
        const QString linked = link()->identifier();
        const auto calendarsBefore = store->calendarsByIdentifier.keys();
        const auto eventsBefore = store->events.keys();
        // Everything is recorded after the switch, so only choosing the same entry again is
        // measured.
        const qsizetype steps = undo().numberOfUndoActions();

        // The signal is sent again for the entry already selected. Moving the events here would
        // change their keys or add an undo step.
        choose(popUp().currentText());
        EXPECT_EQ(link()->identifier(), linked);
        EXPECT_EQ(link()->isAutoCal(), linked == automatic);
        EXPECT_EQ(store->calendarsByIdentifier.keys(), calendarsBefore);
        EXPECT_EQ(store->events.keys(), eventsBefore);
        EXPECT_EQ(undo().numberOfUndoActions(), steps);
    }
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ProjectPropsTest, AFailedSwitchKeepsTheOldLinkAndItsEvents)
{
    store->calendarsByIdentifier.insert(u"a"_s, calendar(u"a"_s, u"Work"_s));
    store->calendarsByIdentifier.insert(u"b"_s, calendar(u"b"_s, u"Home"_s));
    clickBox();
    ASSERT_TRUE(link());
    const QString automatic = link()->identifier();
    struct Case
    {
        const char* name;
        QString from;
        QString to;
    };
    const Case cases[] = {{"from the automatic calendar", automatic, u"Work"_s},
                          {"from a chosen calendar", u"a"_s, u"Home"_s}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The previous round left commits failing, and the switch to "Work" below needs them to
        // work.
        store->failsCommit = false;
        // The first case starts on the automatic calendar. Because its switch fails, the second
        // case finds that link still in place and has to move to "Work" first.
        if (link()->identifier() != test.from)
            choose(u"Work"_s);
        ASSERT_EQ(link()->identifier(), test.from);
        const QStringList held = meetingsWithEvents();
        // This copy of the events keeps the state before the failure, whatever the store does
        // afterwards.
        const auto eventsBefore = store->events;

        const qsizetype errorsBefore = errors.errors().size();
        store->failsCommit = true;
        choose(test.to);
        EXPECT_EQ(errors.errors().size(), errorsBefore + 1);
        EXPECT_EQ(link()->identifier(), test.from);
        EXPECT_TRUE(store->calendarWithIdentifier(test.from));
        EXPECT_EQ(eventTitles(test.from), activeMeetings());
        // The same keys mean that no event meant for the new calendar stays behind and no old one
        // was removed too early.
        EXPECT_EQ(store->events.keys(), eventsBefore.keys());
        EXPECT_EQ(meetingsWithEvents(), held);
    }
}

TEST_F(ProjectPropsTest, ChoosingACalendarAfterALinkWhoseCalendarIsGoneSkipsTheCleanUp)
{
    store->calendarsByIdentifier.insert(u"b"_s, calendar(u"b"_s, u"Home"_s));
    // The old calendar is missing and was not an automatic one. Choosing "Home" has no old events
    // to remove, but must still write the new ones without an error.
    setLink(u"gone"_s, false);
    choose(u"Home"_s);
    ASSERT_TRUE(link());
    EXPECT_EQ(link()->identifier(), u"b"_s);
    EXPECT_EQ(eventTitles(u"b"_s), activeMeetings());
    EXPECT_TRUE(errors.errors().isEmpty());
}

TEST_F(ProjectPropsTest, SwitchingOnWithoutAccessOrLocalSourceLeavesTheBoxOffAndNothingLinked)
{
    store->grantsAccess = false;
    const QStringList warnings = warningsDuring([this] { clickBox(); });
    EXPECT_FALSE(box().isChecked());
    EXPECT_FALSE(link());
    // Refused access is logged as one warning line and not presented to the user.
    EXPECT_EQ(warnings.filter(QRegularExpression(u"^Error: "_s)).size(), 1)
        << warnings.join(u'\n').toStdString();

    store->grantsAccess = true;
    store->hasLocalSource = false;
    clickBox();
    EXPECT_FALSE(box().isChecked());
    EXPECT_FALSE(link());
    // The count covers both halves of the test: the single presented error comes from the missing
    // local source, so the refusal before it presented none.
    ASSERT_EQ(errors.errors().size(), 1);
    EXPECT_EQ(errors.errors().first().code(), int(EventStore::NoLocalSource));
    EXPECT_TRUE(store->calendarsByIdentifier.isEmpty());
}

TEST_F(ProjectPropsTest, AFailedCommitIsPresentedAndLeavesNothingBehind)
{
    store->failsCommit = true;
    clickBox();
    EXPECT_EQ(errors.errors().size(), 1);
    EXPECT_FALSE(link());
    EXPECT_FALSE(box().isChecked());
    // A failed commit must take back every part: the new calendar, its events, the identifiers on
    // the meetings, the link and the undo step.
    EXPECT_TRUE(store->calendarsByIdentifier.isEmpty());
    EXPECT_TRUE(store->events.isEmpty());
    EXPECT_TRUE(meetingsWithEvents().isEmpty());
    EXPECT_EQ(undo().numberOfUndoActions(), 0);
}

TEST_F(ProjectPropsTest, TheNameIsStoredOnceAndOnlyAfterTyping)
{
    auto& documentWindow = window.window();
    // The field can take the keyboard focus only in an active window.
    documentWindow.activateWindow();
    page->nameField().setFocus();
    // Editing that ends without a typed change must not store the name or record a step.
    emit page->nameField().editingFinished();
    EXPECT_EQ(undo().numberOfUndoActions(), 0);

    // With the old name selected, the typed text replaces it and is not added to it.
    page->nameField().selectAll();
    QTest::keyClicks(&page->nameField(), u"Riverside Fair"_s);
    QTest::keyClick(&page->nameField(), Qt::Key_Return);
    // Return, the loss of focus and the signal sent below can each report the end of editing, yet
    // the name may be stored only once.
    window.workspace<VLPrefsController>().meetingTypesController().tableView().setFocus();
    emit page->nameField().editingFinished();
    settle();
    EXPECT_EQ(window.project().name(), u"Riverside Fair"_s);
    EXPECT_EQ(undo().numberOfUndoActions(), 1);
    EXPECT_EQ(undo().undoActionName(), propsText(u"UndoProjectName"_s));
}

// Another calendar program's reading of the file: its name and events.
QJsonObject readWithPythonICalendar(const QString& path)
{
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {testDataPath(u"icalendar/read_calendar.py"_s), path});
    // A script that does not start, crashes, takes over 30 seconds or exits with an error adds a
    // failure but does not stop the test. The caller gets an empty object, whose values read as
    // empty strings.
    if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        ADD_FAILURE() << "/usr/bin/python3 could not read the file: "
                      << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// The panel in the sample project's window over the application's own file store.
class ProjectPropsFileStoreTest : public WorkspaceTest
{
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        // The store writes into the temporary folder. TearDown sets the globals up again before
        // the fixture, and the folder with it, is destroyed.
        kx::initProcessGlobals(std::make_unique<FileEventStore>(folder.path()));
        window.project().setEventStore(kx::sharedEventStore());
        window.showWorkspace(0);
    }
    void TearDown() override
    {
        window.project().setEventStore(nullptr);
        kx::initProcessGlobals();
    }
    QString calendarPath() const
    {
        const VLEventCalendar* link = window.project().eventCalendar();
        // The file is named after the link's identifier, not the project's name, so renaming the
        // project does not move it. Without a link the path is empty.
        return link ? folder.filePath(link->identifier() + u".ics"_s) : QString();
    }

    QTemporaryDir folder;
    VLProjectPropsViewController* page =
        &window.workspace<VLPrefsController>().projectPropsController();
};

TEST_F(ProjectPropsFileStoreTest, TheCalendarFileHoldsTheActiveMeetingsAndFollowsTheProject)
{
    QCheckBox& box = page->addEventsBox();
    // A check box reacts only to clicks on its mark or label, so the click goes 6 pixels from the
    // left edge at half height, onto the mark.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window.project().eventCalendar(); }, 5000));
    // Taken while the link exists: after switching off, calendarPath() would be empty and the file
    // could not be looked for.
    const QString path = calendarPath();
    ASSERT_TRUE(QFile::exists(path));

    QJsonObject read = readWithPythonICalendar(path);
    EXPECT_EQ(read.value(u"calendar"_s).toString(), window.project().name());
    // Keyed by title, so two events with the same title would count as one and the size check
    // below would fail.
    QMap<QString, QJsonObject> events;
    for (const QJsonValue& event : read.value(u"events"_s).toArray())
        events.insert(event[u"summary"_s].toString(), event.toObject());
    QStringList active;
    for (const auto& [uid, meeting] : window.project().meetings()) {
        if (meeting->state() != VLMeeting::Active)
            continue;
        active << meeting->name();
        // A meeting without an event yields an empty object here, and the comparisons below then
        // fail under its name.
        const QJsonObject event = events.value(meeting->name());
        SCOPED_TRACE(meeting->name().toStdString());
        EXPECT_EQ(event.value(u"location"_s).toString(), meeting->location());
        // Date-times are compared as moments, so the file may write them in another time zone than
        // the meeting uses.
        EXPECT_EQ(QDateTime::fromString(event.value(u"start"_s).toString(), Qt::ISODate),
                  meeting->start());
        EXPECT_EQ(QDateTime::fromString(event.value(u"end"_s).toString(), Qt::ISODate),
                  meeting->finish());
    }
    EXPECT_EQ(active.size(), 3);
    // Equal sizes rule out events for meetings that are not active, which the loop has skipped.
    EXPECT_EQ(events.size(), active.size());

    page->nameField().setFocus();
    page->nameField().selectAll();
    QTest::keyClicks(&page->nameField(), u"Riverside Fair"_s);
    QTest::keyClick(&page->nameField(), Qt::Key_Return);
    // The file follows the rename some time later, so it is read again until the new name appears.
    // The path stays the one taken before the rename.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return readWithPythonICalendar(path).value(u"calendar"_s).toString() ==
                   u"Riverside Fair"_s;
        },
        10000));

    // The next click toggles the box, so it has to be on first or the click would not switch the
    // link off.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isChecked(); }, 5000));
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, box.height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window.project().eventCalendar(); }, 5000));
    // The calendar was automatic, so its file goes together with the link.
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
