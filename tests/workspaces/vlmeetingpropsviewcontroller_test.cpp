/*
 * Checks the section that edits a meeting's name, dates, location and type. The tests select a
 * record in the meetings or templates list, type into the fields as a user does, and move the
 * focus away, which is what ends an edit and writes it. They then compare the stored value, the
 * field's text and the undo history. Refused dates are seen by their beep, by an error popover and
 * by the old value coming back. Other tests cover the name and location completion, the state line
 * and the growing location field.
 */
#include "workspaces/plan/vlmeetingpropsviewcontroller.h"

#include "controls/kxdatepicker.h"
#include "controls/kxerrordisplayview.h"
#include "controls/kxerrorpopover.h"
#include "controls/rwdeletekeyenabledtableview.h"
#include "document/vldocument.h"
#include "kit/strings.h"
#include "model/vlmeetingtype.h"
#include "tests/support/accessibletext.h"
#include "tests/workspaces/plantestsupport.h"
#include "undo/dvundomanager.h"
#include "workspaces/common/meetinglocationfield.h"
#include "workspaces/plan/completionpopup.h"
#include "workspaces/plan/meetingpropsfields.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

class PropsTest : public PlanWorkspaceTest
{
protected:
    VLMeetingPropsViewController& props() const { return plan().propsController(); }
    MeetingPropsFields& fields() const { return props().fields(); }
    DVUndoManager& undo() const { return window.document().undoManager(); }

    // Selects the record's row in its list, as a click does.
    void select(const QString& name)
    {
        // Tries the meetings first and then the templates, so one helper serves both kinds of
        // record; a name in neither list fails the test.
        for (auto* table : {&plan().meetingsTable(), &plan().templatesTable()}) {
            const qsizetype row = rowTexts(*table).indexOf(name);
            if (row >= 0) {
                table->selectRow(int(row));
                return;
            }
        }
        FAIL() << "no row " << name.toStdString();
    }
    // A click into the field: its window is active again (an offscreen popup takes the
    // activation with it) and the field has the focus.
    void focus(QWidget& field)
    {
        QWidget* documentWindow = field.window();
        if (!documentWindow->isActiveWindow()) {
            documentWindow->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(documentWindow));
        }
        // The failed assertions here end only this helper; the calling test runs on with the
        // failure recorded.
        field.setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(field.hasFocus());
    }
    // The focus goes to the list, which ends the field's edit; the event loop then closes
    // the undo step, as it does between two actions of the user.
    void leaveField()
    {
        focus(plan().meetingsTable());
        QCoreApplication::processEvents();
    }
    QString propsText(const QString& key) const
    {
        return Strings::text(VLMeetingPropsViewController::stringsTable, key);
    }
};

TEST_F(PropsTest, CompletionOffersEveryKnownNameAndLocationOnce)
{
    // Gives an active meeting the name of an archived one, so that the name is known twice and
    // must still be offered once.
    window.document().changeMeetingValueForKey(recordNamed(SampleProject::plannedMeeting),
                                               SampleProject::firstArchivedMeeting, u"name"_s);
    window.document().changeMeetingValueForKey(recordNamed(SampleProject::invitedMeeting),
                                               u"Retro"_s, u"name"_s);
    // Leaves the workspace and returns after the renames; the completions below are expected to
    // know the new names.
    window.showWorkspace(0);
    window.showWorkspace(1);
    select(SampleProject::minutedMeeting);

    struct Case
    {
        const char* name;
        bool inLocation;
        QString before;
        QString typed;
        QStringList offered;
        int preselected;
    };
    // Matching ignores case and looks at the beginning of the whole text. So pro finds both
    // project templates, while Design R finds nothing although Retro begins with R. A preselected
    // index of -1 means none: typing retro in full preselects entry 0, a mere beginning does not.
    const Case cases[] = {
        {"templates",
         false,
         {},
         u"pro"_s,
         {u"Project Kick-off"_s, u"Project Planning Workshop"_s},
         -1},
        {"archived and active once", false, {}, u"ST"_s, {SampleProject::firstArchivedMeeting}, -1},
        {"a whole name", false, {}, u"retro"_s, {u"Retro"_s}, 0},
        {"typing in the middle", false, u"Design "_s, u"R"_s, {}, -1},
        {"locations once", true, {}, u"ro"_s, {u"Room 4.12"_s}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompletionPopup& completion =
            c.inLocation ? fields().locationCompletion() : fields().nameCompletion();
        if (c.inLocation) {
            focus(fields().locationField());
            fields().locationField().setPlainText(c.before);
            // Setting the text of a multi-line field leaves the cursor at its start, so it is
            // moved behind the text; a line edit puts it at the end by itself.
            fields().locationField().moveCursor(QTextCursor::End);
        } else {
            focus(fields().nameField());
            fields().nameField().setText(c.before);
        }
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        EXPECT_EQ(completion.offered(), c.offered);
        EXPECT_EQ(completion.preselectedIndex(), c.preselected);
        // The popup can hold the window's activation, which the next case needs for its field.
        completion.completer().popup()->hide();
        // The field shows the stored value again, so leaving it writes nothing.
        fields().showMeeting(props().currentMeeting());
    }
}

TEST_F(PropsTest, EditsAreWrittenWhenTheUserChangedAField)
{
    select(SampleProject::plannedMeeting);
    const auto meeting = props().currentMeeting();
    const QDateTime start = meeting->start();
    const QDateTime finish = meeting->finish();
    // Goes right to the wanted part of the date, then presses the key on it. Part 0 is the month
    // and part 3 the hour, as the expected values below show.
    const auto stepPart = [this](KXDatePicker& picker, int part, Qt::Key key) {
        focus(picker);
        for (int step = 0; step < part; ++step)
            QTest::keyClick(&picker, Qt::Key_Right);
        QTest::keyClick(&picker, key);
    };

    const qsizetype stepsBefore = undo().numberOfUndoActions();
    // Merely passing through a field must record nothing, even though leaving it ends an edit.
    for (QWidget* field :
         std::initializer_list<QWidget*>{&fields().nameField(), &fields().startPicker(),
                                         &fields().finishPicker(), &fields().locationField()}) {
        focus(*field);
        leaveField();
    }
    EXPECT_EQ(undo().numberOfUndoActions(), stepsBefore) << "untouched fields write nothing";

    struct Case
    {
        const char* name;
        std::function<void()> edit;
        QString key;
        QVariant expected;
        QString undoName;
    };
    // The cases run in this order on one meeting and build on each other, since nothing is undone
    // between them.
    const Case cases[] = {
        {"name",
         [&] {
             focus(fields().nameField());
             fields().nameField().selectAll();
             QTest::keyClicks(&fields().nameField(), u"Budget Review"_s);
         },
         u"name"_s, u"Budget Review"_s, u"UndoMeetingNameChange"_s},
        {"another meeting's name",
         [&] {
             focus(fields().nameField());
             fields().nameField().selectAll();
             // The name is taken by another meeting, so the stored one gets a number: the typed
             // name followed by 2.
             QTest::keyClicks(&fields().nameField(), SampleProject::invitedMeeting);
         },
         u"name"_s, QString(SampleProject::invitedMeeting + u" 2"_s), u"UndoMeetingNameChange"_s},
        {"location",
         [&] {
             focus(fields().locationField());
             fields().locationField().selectAll();
             QTest::keyClicks(&fields().locationField(), u"Hall B"_s);
         },
         u"location"_s, u"Hall B"_s, u"UndoMeetingLocationChange"_s},
        {"start a month later", [&] { stepPart(fields().startPicker(), 0, Qt::Key_Up); },
         u"start"_s, start.addMonths(1), u"UndoMeetingStartChange"_s},
        {"finish an hour later", [&] { stepPart(fields().finishPicker(), 3, Qt::Key_Up); },
         u"finish"_s, finish.addMonths(1).addSecs(3600), u"UndoMeetingFinishChange"_s},
        {"no type",
         [&] {
             focus(fields().typePopUp());
             // Home picks the first entry, which stands for no type and is stored as a null
             // pointer.
             QTest::keyClick(&fields().typePopUp(), Qt::Key_Home);
         },
         u"meetingType"_s, QVariant::fromValue(std::shared_ptr<VLMeetingType>()),
         u"UndoMeetingTypeChange"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype steps = undo().numberOfUndoActions();
        c.edit();
        leaveField();
        EXPECT_EQ(meeting->valueForKey(c.key), c.expected);
        // Each edit makes exactly one step, including the start, which moves the finish as well.
        EXPECT_EQ(undo().numberOfUndoActions(), steps + 1);
        EXPECT_EQ(undo().undoActionName(), propsText(c.undoName));
    }
    // The field must take over the numbered name and not keep what was typed.
    EXPECT_EQ(fields().nameField().text(), SampleProject::invitedMeeting + u" 2"_s)
        << "the field shows the stored name";
    EXPECT_EQ(fields().typePopUp().currentText(), u"-"_s);
}

TEST_F(PropsTest, TheStateTellsTheRecordsStepsWithTheirDates)
{
    // Formats with the document's own formatter, so the expected text does not depend on the
    // locale.
    const auto date = [this](const QDateTime& value) {
        return window.document().longDateFormatter().stringFromDate(value);
    };
    const auto review = recordNamed(SampleProject::invitedMeeting);
    const auto kickoff = recordNamed(SampleProject::minutedMeeting);
    const struct
    {
        QString record;
        QString state;
    } cases[] = {
        {u"Project Kick-off"_s, u"Template"_s},
        {SampleProject::plannedMeeting, u"Planned"_s},
        {SampleProject::invitedMeeting, u"Invited (%1)"_s.arg(date(review->invitationDate()))},
        {SampleProject::minutedMeeting,
         u"Invited (%1) Minuted (%2)"_s.arg(date(kickoff->invitationDate()),
                                            date(kickoff->minutedDate()))},
    };
    for (const auto& c : cases) {
        select(c.record);
        EXPECT_EQ(props().stateTextLabel().text(), c.state) << c.record.toStdString();
        EXPECT_FALSE(props().stateImageView().pixmap().isNull());
    }
}

TEST_F(PropsTest, DatesThatAreNoneOrOutOfOrderAreRefused)
{
    select(SampleProject::plannedMeeting);
    const auto meeting = props().currentMeeting();
    const QDateTime start = meeting->start();
    const QDateTime finish = meeting->finish();
    const qsizetype steps = undo().numberOfUndoActions();

    focus(fields().startPicker());
    // Delete empties the date. A meeting cannot be without a start, so leaving the field beeps,
    // keeps the stored value and shows it again.
    QTest::keyClick(&fields().startPicker(), Qt::Key_Delete);
    leaveField();
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(meeting->start(), start);
    EXPECT_EQ(fields().startPicker().objectValue(), start);
    EXPECT_TRUE(fields().wasEdited(MeetingPropsFields::Start)) << "the edit stays pending";

    struct Case
    {
        const char* name;
        int part;
        QString reason;
    };
    // Down on part 0 takes the finish back a month, which puts it before the start. Down on part 3
    // takes it back one hour, to 10:00, after the start but too early for the agenda. Each has its
    // own reason text.
    const Case cases[] = {
        {"before the start", 0, u"FinishBeforeStart"_s},
        // 10:00, while the last agenda item starts at 10:30.
        {"before the last agenda item", 3, u"FinishBeforeLastAgendaItem"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused start has beeped already, so the count is compared with the one before this
        // case.
        const int beepsBefore = beeps.count();
        focus(fields().finishPicker());
        for (int step = 0; step < c.part; ++step)
            QTest::keyClick(&fields().finishPicker(), Qt::Key_Right);
        QTest::keyClick(&fields().finishPicker(), Qt::Key_Down);
        leaveField();
        EXPECT_EQ(beeps.count(), beepsBefore + 1);
        EXPECT_EQ(meeting->finish(), finish);
        // The picker goes back to the stored finish, so the second case starts from the original
        // time again.
        EXPECT_EQ(fields().finishPicker().objectValue(), finish);
        KXErrorPopover* error = KXErrorPopover::sharedPopover();
        EXPECT_TRUE(error->isShown());
        EXPECT_EQ(error->errorView()->errorString(), propsText(c.reason));
    }
    // None of the three refusals may leave a step behind.
    EXPECT_EQ(undo().numberOfUndoActions(), steps);
}

TEST_F(PropsTest, ReturnInTheLocationStartsALineAndTheSectionGrows)
{
    select(SampleProject::plannedMeeting);
    // Taken before typing, as the reference for the growth.
    const double height = props().contentHeight();
    MeetingLocationField& location = fields().locationField();
    focus(location);
    location.moveCursor(QTextCursor::End);
    QTest::keyClick(&location, Qt::Key_Return);
    QTest::keyClicks(&location, u"Second floor"_s);
    EXPECT_TRUE(location.hasFocus()) << "Return ends no edit";
    // The new height may only arrive with a later pass of the event loop, so the test waits for
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return props().contentHeight() > height; }));
    leaveField();
    // The line break is stored as part of the location, and only on leaving the field.
    EXPECT_EQ(props().currentMeeting()->location(), u"Room 4.12\nSecond floor"_s);
}

} // namespace
