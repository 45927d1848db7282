/*
 * Sends keys and clicks to a date field and a time field and checks the text, the selected part,
 * the value and the beeps. An edit starts when a field gets the focus and works on the shown text;
 * objectValue() is read once the focus has left, Return was pressed, or a day was taken from the
 * calendar. The calendar and its popover are reached through static accessors, outlive the field
 * they serve, and are tied to it by the calendar's delegate. The clock and the beep hook are
 * global as well, so the fixture installs them before the widgets exist and clears them after the
 * widgets are gone.
 */
#include "controls/kxdatepicker.h"
#include "controls/kxpopover.h"
#include "controls/kxtimepicker.h"
#include "kit/kxbeep.h"
#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxlocaletable.h"
#include "kit/notificationcenter.h"
#include "tests/support/linetextroom.h"
#include "tests/support/loggedwarnings.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using Range = KXPickerLineEdit::Range;

namespace {

// Values are built in UTC, so expected and actual times compare alike whatever time zone the
// machine is set to.
QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
}

// Gives start and length, the form in which the tests name a part. In "31.01.2024 10:15" the day
// is {0, 2}, the month {3, 2} and the year {6, 4}. QLineEdit reports a start of -1 when nothing is
// selected, so a lost selection matches none of these.
Range selectionOf(const QLineEdit& field)
{
    return {field.selectionStart(), field.selectionLength()};
}

// A window with a date field, a time field and a plain field to move the focus to; today is
// 9 October 2024, and beeps are counted.
class PickerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed time is 14:00, while the default date set below is midnight of the same day. A
        // result at 00:00 therefore comes from the default date and not from the clock.
        kx::Clock::setNowProvider([] { return utc(2024, 10, 9, 14, 0); });
        // The hook captures this fixture, so it must not stay installed once the test is over.
        kx::setBeepHook([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        datePicker = new KXDatePicker;
        datePicker->setDefaultDate(utc(2024, 10, 9));
        timePicker = new KXTimePicker;
        other = new QLineEdit;
        // Adding a widget to the window's layout makes the window its parent and so its owner. The
        // order also sets the tab order, which the test of the calendar button relies on when Tab
        // goes on to the time field.
        layout->addWidget(datePicker);
        layout->addWidget(timePicker);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        // Keyboard focus is given to widgets of an active window only. Without this wait
        // setFocus() might not take effect, and the edits that depend on it would not start.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The fields go first, while the hook and the clock they may call are still in place.
        // Clearing the hook afterwards drops its pointer to the fixture.
        window.reset();
        kx::setBeepHook({});
        kx::Clock::setNowProvider({});
    }

    // The date field edited with the day-month-year pattern and a 24-hour time.
    void editEuropean(const QDateTime& value)
    {
        // Both patterns are set before the value and the focus, so that the text shown when
        // editing starts already follows them. The second one is what an empty field displays as
        // its text.
        datePicker->formatter()->setEditingFormat(u"dd.MM.yyyy HH:mm"_s);
        datePicker->formatter()->setPlaceHolderString(u"dd.mm.yyyy hh:mm"_s);
        datePicker->setObjectValue(value);
        datePicker->setFocus(Qt::TabFocusReason);
        // A failed assertion in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(datePicker->hasFocus());
    }

    int beeps = 0;
    std::unique_ptr<QWidget> window;
    // The window owns these three. A test that deletes one itself has to clear the pointer.
    KXDatePicker* datePicker = nullptr;
    KXTimePicker* timePicker = nullptr;
    QLineEdit* other = nullptr;
};

} // namespace

// A step works on the whole date and shortens the day where the new month is too short. 31 January
// plus one month gives 29 February, as 2024 is a leap year. The two steps back start from that 29
// and not from the original 31: 29 January, then 29 December 2023, with the year carried along.
TEST_F(PickerFixture, ArrowKeysStepTheSelectedPartWithCarry)
{
    editEuropean(utc(2024, 1, 31, 10, 15));
    EXPECT_EQ(datePicker->text(), u"31.01.2024 10:15"_s);
    EXPECT_EQ(selectionOf(*datePicker), (Range{0, 2}));
    QTest::keyClick(datePicker, Qt::Key_Right);
    EXPECT_EQ(selectionOf(*datePicker), (Range{3, 2}));
    QTest::keyClick(datePicker, Qt::Key_Up);
    EXPECT_EQ(datePicker->text(), u"29.02.2024 10:15"_s);
    // Replacing the text must not lose the selected part, or the next arrow key would step
    // something else.
    EXPECT_EQ(selectionOf(*datePicker), (Range{3, 2}));
    QTest::keyClick(datePicker, Qt::Key_Down);
    QTest::keyClick(datePicker, Qt::Key_Down);
    EXPECT_EQ(datePicker->text(), u"29.12.2023 10:15"_s);
}

TEST_F(PickerFixture, AmPmStepsTwelveHoursIntoTheNextDay)
{
    // The test locale's pattern is "MM/dd/yyyy hh:mm a".
    datePicker->setObjectValue(utc(2024, 1, 31, 23, 0));
    datePicker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(datePicker->text(), u"01/31/2024 11:00 PM"_s);
    // The parts begin at 0, 3, 6, 11, 14 and 17, so five moves lead from the month to the AM/PM
    // mark.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(datePicker, Qt::Key_Right);
    EXPECT_EQ(selectionOf(*datePicker), (Range{17, 2}));
    QTest::keyClick(datePicker, Qt::Key_Right); // the last part stays selected
    EXPECT_EQ(selectionOf(*datePicker), (Range{17, 2}));
    // Stepping the mark adds twelve hours to the date and time instead of swapping two letters: 31
    // January 23:00 becomes 1 February 11:00.
    QTest::keyClick(datePicker, Qt::Key_Up);
    EXPECT_EQ(datePicker->text(), u"02/01/2024 11:00 AM"_s);
}

TEST_F(PickerFixture, TypingRunsAndSeparatorsMoveBetweenParts)
{
    editEuropean(utc(2024, 1, 5, 10, 15));
    QTest::keyClick(datePicker, Qt::Key_Left); // nothing before the first part
    EXPECT_EQ(selectionOf(*datePicker), (Range{0, 2}));
    // The two digits form one run and replace the day 05 with 12. The separator typed next then
    // selects the month and is not inserted into the text.
    QTest::keyClicks(datePicker, u"12"_s);
    EXPECT_EQ(datePicker->text(), u"12.01.2024 10:15"_s);
    QTest::keyClick(datePicker, '.');
    EXPECT_EQ(datePicker->text(), u"12.01.2024 10:15"_s);
    EXPECT_EQ(selectionOf(*datePicker), (Range{3, 2}));
    // A space serves as a separator too, even though the pattern has a dot at this place.
    QTest::keyClick(datePicker, ' ');
    EXPECT_EQ(selectionOf(*datePicker), (Range{6, 4}));
    // A character that is neither a digit nor a separator is refused with a beep and leaves the
    // text alone. The count covers the whole test, so just one of the keys used here beeped.
    QTest::keyClick(datePicker, 'x');
    EXPECT_EQ(datePicker->text(), u"12.01.2024 10:15"_s);
    EXPECT_EQ(beeps, 1);

    // Moving the focus away ends the edit and turns the text into the value. The time 10:15, which
    // was not edited, is kept.
    other->setFocus();
    EXPECT_EQ(datePicker->objectValue(), utc(2024, 1, 12, 10, 15));
}

TEST_F(PickerFixture, DeleteEmptiesTheFieldAndCommitsNoValue)
{
    editEuropean(utc(2024, 1, 5, 10, 15));
    QSignalSpy actions(datePicker, &KXPickerLineEdit::action);
    // One Backspace clears the whole date, not just the selected day. The field then shows the
    // pattern as real text with its first part selected, so editing can go on from there.
    QTest::keyClick(datePicker, Qt::Key_Backspace);
    EXPECT_EQ(datePicker->text(), u"dd.mm.yyyy hh:mm"_s);
    EXPECT_EQ(selectionOf(*datePicker), (Range{0, 2}));
    // The pattern is returned by text() like a value would be; the different colour is what tells
    // the user that the field is empty.
    EXPECT_NE(datePicker->palette().color(QPalette::Text), other->palette().color(QPalette::Text));

    other->setFocus();
    // Leaving the emptied field commits an invalid QDateTime, and that change is announced by a
    // single action.
    EXPECT_FALSE(datePicker->objectValue().isValid());
    EXPECT_EQ(actions.count(), 1);

    // Stepping a field without a value starts from the default date.
    datePicker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(datePicker->text(), u"dd.mm.yyyy hh:mm"_s);
    // The default date is 9 October at midnight, so one step of the day gives 10 October 00:00.
    QTest::keyClick(datePicker, Qt::Key_Up);
    EXPECT_EQ(datePicker->text(), u"10.10.2024 00:00"_s);
}

TEST_F(PickerFixture, ClipboardCommands)
{
    editEuropean(QDateTime());
    // A known text on the clipboard shows whether the copy that follows wrote anything.
    QApplication::clipboard()->setText(u"unchanged"_s);
    QTest::keyClick(datePicker, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), u"unchanged"_s); // no value, nothing copied
    // The clipboard still holds a word that is no date, so pasting it is refused. The total of one
    // beep also shows that the copy without a value was silent.
    QTest::keyClick(datePicker, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
    QApplication::clipboard()->setText(u"24.12.2025 18:00"_s);
    QTest::keyClick(datePicker, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(datePicker->text(), u"24.12.2025 18:00"_s);
    // Cutting is refused with a second beep, and the date pasted just before stays in the field.
    QTest::keyClick(datePicker, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(datePicker->text(), u"24.12.2025 18:00"_s);
}

TEST_F(PickerFixture, SteppingStopsAtTheLastYear)
{
    editEuropean(utc(9999, 6, 1, 8, 0));
    // Two separators move the selection from the day over the month to the year.
    QTest::keyClick(datePicker, ' ');
    QTest::keyClick(datePicker, ' ');
    // The year 10000 would not fit the four digits of the pattern. The step is refused with a beep
    // and the date stays as it is.
    QTest::keyClick(datePicker, Qt::Key_Up);
    EXPECT_EQ(datePicker->text(), u"01.06.9999 08:00"_s);
    EXPECT_EQ(beeps, 1);
}

TEST_F(PickerFixture, CalendarOpensWithoutTakingTheFocusAndTakesAPickedDay)
{
    editEuropean(utc(2024, 3, 15, 10, 30));
    const QPoint button = KXDatePicker::buttonRectForFrame(datePicker->rect()).center();
    QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
    ASSERT_TRUE(datePicker->isPopoverShown());
    // The popover must leave the keyboard with the field, since the typing further down goes to
    // the field while the calendar is open.
    EXPECT_TRUE(datePicker->hasFocus());
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
    // A KXDateTime counts minutes, so the time of day is carried in the selected day: 10:30 is 10
    // * 60 + 30 = 630.
    EXPECT_EQ(calendar->selectedDay(), kx::makeDate(2024, 3, 15) + 630);

    // Typing moves the calendar's selection along.
    QTest::keyClicks(datePicker, u"20"_s);
    EXPECT_EQ(calendar->selectedDay(), kx::makeDate(2024, 3, 20) + 630);

    const QRect body = calendar->bodyRect();
    // March 2024 from Monday 26 February in the test locale's Sunday weeks: 25 February first.
    const QPoint the28th(body.x() + 4 * KXMiniCalendar::colWidth + 11,
                         body.y() + 4 * KXMiniCalendar::rowHeight + 10);
    QTest::mouseClick(calendar, Qt::LeftButton, {}, the28th);
    EXPECT_EQ(datePicker->text(), u"28.03.2024 10:30"_s);
    EXPECT_EQ(selectionOf(*datePicker), (Range{0, 2}));
    // Picking a day closes the popover and also releases the calendar, so that a later click in it
    // is not sent to this field.
    EXPECT_FALSE(datePicker->isPopoverShown());
    EXPECT_EQ(calendar->delegate(), nullptr);
    other->setFocus();
    EXPECT_EQ(datePicker->objectValue(), utc(2024, 3, 28, 10, 30));
}

TEST_F(PickerFixture, CalendarOfAFieldWithoutValueShowsTodaysMonth)
{
    editEuropean(QDateTime());
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
    // The calendar is put on a month far from today first. If opening did not set the month, May
    // 2020 would still be there.
    calendar->setVisibleMonth(kx::makeDate(2020, 5, 1));
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    ASSERT_TRUE(datePicker->isPopoverShown());
    EXPECT_EQ(calendar->selectedDay(), kx::nullDate);
    EXPECT_EQ(calendar->visibleMonth(), kx::makeDate(2024, 10, 1));
}

TEST_F(PickerFixture, SecondButtonClickAndEscapeCloseTheCalendar)
{
    editEuropean(utc(2024, 3, 15, 10, 30));
    const QPoint button = KXDatePicker::buttonRectForFrame(datePicker->rect()).center();
    QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
    ASSERT_TRUE(datePicker->isPopoverShown());
    // With the calendar open this key moves the calendar's day and not the selected part. The
    // second click on the button closes the calendar, and the first part of the text is selected.
    QTest::keyClick(datePicker, Qt::Key_Right);
    QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
    EXPECT_FALSE(datePicker->isPopoverShown());
    EXPECT_EQ(selectionOf(*datePicker), (Range{0, 2}));

    QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
    // Typing changes the day in the text at once, so Escape has something to undo: the text
    // returns to the 15th, which the field held when the calendar was opened.
    QTest::keyClicks(datePicker, u"20"_s);
    QTest::keyClick(datePicker, Qt::Key_Escape);
    EXPECT_FALSE(datePicker->isPopoverShown());
    EXPECT_EQ(datePicker->text(), u"15.03.2024 10:30"_s);
    EXPECT_TRUE(datePicker->hasFocus());
}

// The calendar's keys move its day while the field's text stays; Return writes the day into
// the field and closes the calendar.
TEST_F(PickerFixture, WhileTheCalendarShowsItsKeysMoveTheDayAndReturnTakesIt)
{
    // One key press in the open calendar: the value edited, the key, and the value expected after
    // Return. The time of day is the same on both sides of each case.
    struct Case
    {
        QDateTime from;
        Qt::Key key;
        QDateTime to;
    };
    // Left and Right move by a day, Up and Down by a week, the page keys by a month. Three cases
    // leave the month: 31 March to 1 April, 29 March to 5 April, and 31 January to 29 February,
    // where the day is shortened to fit.
    const Case cases[] = {
        {utc(2024, 3, 15, 10, 30), Qt::Key_Left, utc(2024, 3, 14, 10, 30)},
        {utc(2024, 3, 31, 10, 30), Qt::Key_Right, utc(2024, 4, 1, 10, 30)},
        {utc(2024, 3, 15, 10, 30), Qt::Key_Up, utc(2024, 3, 8, 10, 30)},
        {utc(2024, 3, 29, 10, 30), Qt::Key_Down, utc(2024, 4, 5, 10, 30)},
        {utc(2024, 3, 15, 10, 30), Qt::Key_PageUp, utc(2024, 2, 15, 10, 30)},
        {utc(2024, 1, 31, 8, 0), Qt::Key_PageDown, utc(2024, 2, 29, 8, 0)},
    };
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
    for (const Case& move : cases) {
        SCOPED_TRACE(QKeySequence(move.key).toString().toStdString());
        // Each round begins a new edit, because the previous one ended with the focus on the plain
        // field.
        editEuropean(move.from);
        const QString before = datePicker->text();
        QTest::mouseClick(datePicker, Qt::LeftButton, {},
                          KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
        ASSERT_TRUE(datePicker->isPopoverShown());
        QTest::keyClick(datePicker, move.key);
        EXPECT_EQ(calendar->selectedDay(), kx::KXDateTimeFromDate(move.to));
        // The shown month must follow the day, or a day moved over the month's end could be out of
        // sight.
        EXPECT_EQ(calendar->visibleMonth(),
                  kx::makeDate(move.to.date().year(), move.to.date().month(), 1));
        // Until Return the move exists in the calendar alone, which is what lets Escape drop it.
        EXPECT_EQ(datePicker->text(), before);
        EXPECT_TRUE(datePicker->isPopoverShown());

        QTest::keyClick(datePicker, Qt::Key_Return);
        EXPECT_FALSE(datePicker->isPopoverShown());
        EXPECT_EQ(datePicker->text(), move.to.toString(u"dd.MM.yyyy HH:mm"_s));
        EXPECT_TRUE(datePicker->hasFocus());
        other->setFocus();
        EXPECT_EQ(datePicker->objectValue(), move.to);
    }
}

// The calendar showed its days to screen readers, which stay on the field, and never told
// them the day its keys had chosen. The calendar describes itself by that day, and so does the
// field while the calendar shows.
TEST_F(PickerFixture, ScreenReadersHearTheDayTheCalendarsKeysChoose)
{
    // Asks for the description through Qt's accessibility interface, the way a screen reader gets
    // it. Qt keeps the interface object, so nothing is deleted here.
    const auto description = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Description);
    };
    // Builds the expected name with the default locale's long format, for days of March 2024 only.
    const auto dayName = [](int day) {
        return QLocale().toString(QDate(2024, 3, day), QLocale::LongFormat);
    };
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();

    editEuropean(utc(2024, 3, 15, 10, 30));
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    ASSERT_TRUE(datePicker->isPopoverShown());
    EXPECT_EQ(description(calendar), dayName(15));
    EXPECT_EQ(description(datePicker), dayName(15));

    QTest::keyClick(datePicker, Qt::Key_Right);
    EXPECT_EQ(description(calendar), dayName(16));
    EXPECT_EQ(description(datePicker), dayName(16));
    // Typing moves the calendar's day as well.
    QTest::keyClicks(datePicker, u"20"_s);
    EXPECT_EQ(description(datePicker), dayName(20));

    QTest::keyClick(datePicker, Qt::Key_Escape);
    ASSERT_FALSE(datePicker->isPopoverShown());
    // Once the calendar is closed the field must not go on announcing a day that is no longer
    // shown.
    EXPECT_TRUE(description(datePicker).isEmpty());
}

// Every day chosen in the calendar printed "NewDate: … DefaultDate: …".
TEST_F(PickerFixture, ADayChosenInTheCalendarGoesIntoTheFieldAndIsLoggedNowhere)
{
    // The message types that let the program go on; a fatal message would end it.
    const QList<QtMsgType> everyType{QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg};
    const QStringList logged = messagesDuring(everyType, [this] {
        editEuropean(utc(2024, 3, 15, 10, 30));
        const QPoint button = KXDatePicker::buttonRectForFrame(datePicker->rect()).center();
        // One day by the keys, one by the mouse.
        QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
        QTest::keyClick(datePicker, Qt::Key_Right);
        QTest::keyClick(datePicker, Qt::Key_Return);
        EXPECT_EQ(datePicker->text(), u"16.03.2024 10:30"_s);
        // The field now holds 16 March, so the calendar opens on the same month and the cell
        // computed below is again the 28th.
        QTest::mouseClick(datePicker, Qt::LeftButton, {}, button);
        KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
        const QRect body = calendar->bodyRect();
        const QPoint the28th(body.x() + 4 * KXMiniCalendar::colWidth + 11,
                             body.y() + 4 * KXMiniCalendar::rowHeight + 10);
        QTest::mouseClick(calendar, Qt::LeftButton, {}, the28th);
        EXPECT_EQ(datePicker->text(), u"28.03.2024 10:30"_s);
    });
    // The platform may note what it cannot do; nothing tells of the days chosen in 2024.
    const QStringList dated = logged.filter(u"2024"_s);
    EXPECT_TRUE(dated.isEmpty()) << dated.join(u'\n').toStdString();
}

// Tab stops on the calendar button after the field; Space or Return there opens the calendar
// for editing in the field, whose keys it then takes, from today when the field is empty.
TEST_F(PickerFixture, TheCalendarButtonIsATabStopThatOpensTheCalendar)
{
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(press).toString().toStdString());
        editEuropean(QDateTime());
        QTest::keyClick(datePicker, Qt::Key_Tab);
        // The focus widget is taken as it is found, to prove that Tab reached a child of the field
        // lying where the mouse would click.
        QWidget* button = QApplication::focusWidget();
        ASSERT_TRUE(button && datePicker->isAncestorOf(button));
        EXPECT_TRUE(button->geometry().contains(
            KXDatePicker::buttonRectForFrame(datePicker->rect()).center()));
        QTest::keyClick(button, press);
        ASSERT_TRUE(datePicker->isPopoverShown());
        EXPECT_TRUE(datePicker->hasFocus());
        // From here the keys go to the field, although the button opened the calendar. The field
        // is empty, so Right counts from today: 9 October becomes 10 October.
        QTest::keyClick(datePicker, Qt::Key_Right);
        // The value has no time of its own to compare with, so the days are compared without their
        // minutes.
        EXPECT_EQ(kx::stripTime(calendar->selectedDay()), kx::makeDate(2024, 10, 10));
        QTest::keyClick(datePicker, Qt::Key_Escape);
        EXPECT_FALSE(datePicker->isPopoverShown());
        EXPECT_FALSE(datePicker->objectValue().isValid());
    }
    // From the button, Tab goes on to the next field.
    datePicker->setFocus(Qt::TabFocusReason);
    QTest::keyClick(datePicker, Qt::Key_Tab);
    // The first Tab led to the button; this one is sent to the button itself and has to leave the
    // date field altogether.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), timePicker);
}

// A calendar opened from its button gave the keyboard to the field as it closed: Return and
// Escape leave it on the button again, which ends the editing, so the value is taken then.
TEST_F(PickerFixture, TheCalendarOpenedFromItsButtonGivesTheButtonTheKeyboardBack)
{
    for (const Qt::Key close : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(QKeySequence(close).toString().toStdString());
        editEuropean(utc(2024, 3, 15, 10, 30));
        QTest::keyClick(datePicker, Qt::Key_Tab);
        QAbstractButton* button = &datePicker->calendarButton();
        ASSERT_EQ(QApplication::focusWidget(), button);
        QTest::keyClick(button, Qt::Key_Space);
        ASSERT_TRUE(datePicker->isPopoverShown());
        // The spy is created after the calendar has opened, so it counts what happens from the
        // choice to the closing and nothing that Tab may have sent earlier.
        QSignalSpy taken(datePicker, &KXPickerLineEdit::action);
        QTest::keyClick(datePicker, Qt::Key_Right);
        QTest::keyClick(datePicker, close);
        EXPECT_FALSE(datePicker->isPopoverShown());
        EXPECT_EQ(QApplication::focusWidget(), button);
        // Return takes the day moved to, 16 March; Escape leaves the 15th. Both end the edit as
        // the focus goes back to the button, so each sends one action, even where the value did
        // not change.
        EXPECT_EQ(datePicker->objectValue(), close == Qt::Key_Return ? utc(2024, 3, 16, 10, 30)
                                                                     : utc(2024, 3, 15, 10, 30));
        EXPECT_EQ(taken.size(), 1);
    }
}

// A day picked in a calendar opened with the mouse waited for the focus to leave the field:
// it is taken at once, and the field keeps the keyboard.
TEST_F(PickerFixture, APickedDayIsTakenAtOnce)
{
    editEuropean(utc(2024, 3, 15, 10, 30));
    QSignalSpy taken(datePicker, &KXPickerLineEdit::action);
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    ASSERT_TRUE(datePicker->isPopoverShown());
    QTest::keyClick(datePicker, Qt::Key_Right);
    QTest::keyClick(datePicker, Qt::Key_Return);
    // The value is read while the field still has the focus. No change of focus comes first, so
    // the pick itself must have committed it.
    EXPECT_EQ(datePicker->objectValue(), utc(2024, 3, 16, 10, 30));
    EXPECT_EQ(taken.size(), 1);
    EXPECT_TRUE(datePicker->hasFocus());
    EXPECT_EQ(datePicker->text(), u"16.03.2024 10:30"_s);
}

TEST_F(PickerFixture, DestroyingTheFieldClosesItsCalendar)
{
    editEuropean(utc(2024, 3, 15, 10, 30));
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    ASSERT_TRUE(datePicker->isPopoverShown());
    // Deleting the field takes it out of the window's children, so the window will not delete it
    // again.
    delete datePicker;
    datePicker = nullptr;
    // The calendar lives on after the field. A delegate still set would point to a destroyed
    // object, so it has to be gone as soon as the delete returns.
    EXPECT_EQ(KXDatePicker::sharedCalendar()->delegate(), nullptr);
    // The popover may need some time to disappear, so its state is polled for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor([] { return !KXDatePicker::sharedPopover()->isShown(); }, 3000));
    // A click in the calendar reaches no field.
    KXMiniCalendar* calendar = KXDatePicker::sharedCalendar();
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->bodyRect().center());
}

TEST_F(PickerFixture, HidingTheFieldClosesItsCalendar)
{
    editEuropean(utc(2024, 3, 15, 10, 30));
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    ASSERT_TRUE(datePicker->isPopoverShown());
    // Unlike the deletion above, hiding must have its effect at once: nothing is waited for before
    // the checks.
    datePicker->hide();
    EXPECT_FALSE(datePicker->isPopoverShown());
    EXPECT_EQ(KXDatePicker::sharedCalendar()->delegate(), nullptr);
}

TEST_F(PickerFixture, ButtonSquareWithoutImageStartsNoEditing)
{
    // Without the image the square is neither a button nor a place to start typing, while a click
    // near the left edge still gives the field the focus.
    datePicker->setDrawsImage(false);
    other->setFocus();
    QTest::mouseClick(datePicker, Qt::LeftButton, {},
                      KXDatePicker::buttonRectForFrame(datePicker->rect()).center());
    EXPECT_FALSE(datePicker->hasFocus());
    EXPECT_FALSE(datePicker->isPopoverShown());
    QTest::mouseClick(datePicker, Qt::LeftButton, {}, QPoint(5, datePicker->height() / 2));
    EXPECT_TRUE(datePicker->hasFocus());
}

TEST_F(PickerFixture, TimeFieldWithFixedFormat)
{
    timePicker->setEditFormat(u"HH:mm"_s);
    timePicker->setHasFixedFormat(true);
    timePicker->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(timePicker->text(), u"hh:mm"_s);
    EXPECT_NE(timePicker->palette().color(QPalette::Text), other->palette().color(QPalette::Text));
    // A single digit is enough to fill an empty field: 7 becomes the hour 07, and the minutes
    // start at 00.
    QTest::keyClicks(timePicker, u"7"_s);
    EXPECT_EQ(timePicker->text(), u"07:00"_s);

    // A number is read as minutes since midnight: 90 is 01:30. Without a value intValue() gives
    // -1, since 0 already stands for midnight.
    timePicker->setObjectValue(qint64(90));
    EXPECT_EQ(timePicker->intValue(), 90);
    EXPECT_EQ(timePicker->text(), u"01:30"_s);
    timePicker->setObjectValue(QDateTime());
    EXPECT_EQ(timePicker->intValue(), -1);

    // A fixed format survives a change of locale. editFormat() gives the lower-case form that the
    // empty field displays, while the formatter keeps the HH of the 24-hour clock.
    NotificationCenter::defaultCenter().post(kx::KXCurrentLocaleDidChangedNotification, nullptr);
    EXPECT_EQ(timePicker->editFormat(), u"hh:mm"_s);
    EXPECT_EQ(timePicker->formatter()->editingFormat(), u"HH:mm"_s);
}

TEST_F(PickerFixture, TimeFieldStepsAcrossMidnightAndFollowsTheLocale)
{
    timePicker->setEditFormat(u"HH:mm"_s);
    timePicker->setObjectValue(utc(2024, 10, 9, 23, 30));
    timePicker->setFocus(Qt::TabFocusReason);
    // One hour after 23:30 is 00:30; the hour wraps instead of stopping at 23.
    QTest::keyClick(timePicker, Qt::Key_Up);
    EXPECT_EQ(timePicker->text(), u"00:30"_s);
    QSignalSpy actions(timePicker, &KXPickerLineEdit::action);
    // In the time field Return commits the value and also gives up the focus, with one action for
    // both.
    QTest::keyClick(timePicker, Qt::Key_Return);
    EXPECT_EQ(actions.count(), 1);
    EXPECT_FALSE(timePicker->hasFocus());
    // The text holds no date, so the value is the time on today's date.
    EXPECT_EQ(timePicker->objectValue(), utc(2024, 10, 9, 0, 30));

    // Without a fixed format the field takes the locale's time pattern again.
    NotificationCenter::defaultCenter().post(kx::KXCurrentLocaleDidChangedNotification, nullptr);
    EXPECT_EQ(timePicker->formatter()->editingFormat(),
              kx::dateTimeFormats().value(kx::KXTimeFormatStringKey).toString());
}

// A due date of 15 Dec 2026 read "5 Dec 2026" in a field squeezed by its layout: the field
// scrolled its text to the end.
TEST_F(PickerFixture, FieldsAtTheirWindowsMinimumSizeShowTheirWholeValue)
{
    // What the date field is set to show in one round. With multiple set it shows its placeholder
    // text in place of a value.
    struct Case
    {
        bool showsTime;
        QDateTime value;
        bool multiple;
    };
    const Case cases[] = {{true, utc(2026, 12, 15, 15, 0), false},
                          {true, utc(2026, 9, 28, 23, 58), false},
                          {false, utc(2026, 12, 15), false},
                          {false, QDateTime(), true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value.toString(Qt::ISODate).toStdString());
        datePicker->setShowsTime(test.showsTime);
        datePicker->setIsMultiple(test.multiple);
        datePicker->setObjectValue(test.value);
        timePicker->setObjectValue(test.value);
        // A window cannot be made smaller than the minimum its layout computes, so asking for 1 by
        // 1 squeezes the fields as far as they can go.
        window->resize(1, 1);
        // The layout applies its new geometry through events, which must be handled before the
        // room is measured.
        QApplication::processEvents();
        const QFontMetrics metrics(datePicker->font());
        const QString shown = test.multiple ? datePicker->placeholderText() : datePicker->text();
        EXPECT_GE(lineEditTextRoom(*datePicker), metrics.horizontalAdvance(shown))
            << shown.toStdString();
        // The last case has no value, so the time field has no time whose width could be checked.
        if (test.value.isValid()) {
            EXPECT_GE(lineEditTextRoom(*timePicker), metrics.horizontalAdvance(timePicker->text()))
                << timePicker->text().toStdString();
        }
    }
}
