/*
 * Joins a date field's text editing to one month calendar that the date fields share. A mouse
 * press on the drawn button, or a key on the stop over it, leads to showPopover(), which makes the
 * field the calendar's owner and delegate. From then on typed text moves the calendar's selected
 * day, and a day picked during editing comes back through miniCaledarCurDateDidChange(), is
 * written as text and closes the popover. closePopover() does nothing for a field that is not the
 * owner, so cancelling, hiding, ending the editing and destruction can call it without asking
 * first.
 */
#include "controls/kxdatepicker.h"

#include "controls/kitcolors.h"
#include "controls/kxerrorpopover.h"
#include "controls/kxminicalendaraccessible.h"
#include "controls/kxpopover.h"
#include "controls/kxpopoverbackgroundview.h"
#include "kit/kxclock.h"
#include "kit/kxdatearithmetic.h"
#include "kit/kxdateformatter.h"
#include "kit/kxdatetime.h"
#include "kit/kxlocaletable.h"
#include "kit/strings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimeZone>

using namespace Qt::Literals::StringLiterals;

namespace {

// The calendar popover of all date fields and the field it serves, which it does not own.
struct SharedCalendarPopover
{
    QPointer<KXPopover> popover;
    QPointer<KXMiniCalendar> calendar;
    // The QPointers turn null when their object is deleted, so the state outlives popover,
    // calendar and field without dangling.
    QPointer<KXDatePicker> owner;

    bool isShownFor(const KXDatePicker* picker) const
    {
        return popover && owner == picker && popover->isShown();
    }
};

// The shared state as it is, without making the popover.
SharedCalendarPopover& sharedState()
{
    static SharedCalendarPopover shared;
    return shared;
}

// Makes the popover on first use and again if it has been deleted. Code that only asks or closes
// goes through sharedState() instead, so that destroying or hiding a field never creates a
// popover.
SharedCalendarPopover& sharedCalendarPopover()
{
    SharedCalendarPopover& shared = sharedState();
    if (!shared.popover) {
        shared.calendar = new KXMiniCalendar;
        shared.calendar->setDrawBackground(false);
        shared.calendar->setWindowTitle(
            Strings::text(u"LocalizeableStrings"_s, u"KXCalendarTitle"_s));
        auto* popover = new KXPopover(shared.calendar);
        popover->setBehavior(KXPopover::ApplicationDefined);
        popover->setAnimates(true);
        popover->setContentSize(KXMiniCalendar::displaySize);
        shared.popover = popover;
        // Widgets must not outlive the application object.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, popover, &QObject::deleteLater);
    }
    return shared;
}

// UTC has no daylight saving shifts, so 00:00 exists on every day.
QDateTime todayAtMidnight()
{
    return QDateTime(kx::Clock::today(), QTime(0, 0), QTimeZone::utc());
}

// The keyboard's way to the calendar button that the field draws: a Tab stop over the image,
// pressed with Space or Return, that shows a ring while it has the focus. The mouse passes
// through it to the field, which tracks presses on the button itself.
class CalendarButtonStop : public QAbstractButton
{
public:
    explicit CalendarButtonStop(QWidget* field)
        : QAbstractButton(field)
    {
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(Strings::text(u"LocalizeableStrings"_s, u"KXShowCalendar"_s));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(KitColors::selectedControl(), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that one is masked out; with Ctrl or Shift
        // held the key goes to the base class, as Space does.
        if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

} // namespace

KXDatePicker::KXDatePicker(QWidget* parent)
    : KXPickerLineEdit(new KXDateFormatter, parent)
    , m_calendarButton(new CalendarButtonStop(this))
{
    connect(m_calendarButton, &QAbstractButton::clicked, this,
            &KXDatePicker::calendarButtonPressed);
    // Presses on the calendar button must not start editing, so the field takes the focus
    // from other presses itself.
    setFocusPolicy(Qt::TabFocus);
    // Keeps the text clear of the button: 17 for the image, 4 to its right and 2 to its left, the
    // same 23 that textRectForFrame() takes off.
    setTextMargins(0, 0, 23, 0);
    setDefaultDate(todayAtMidnight());
    setShowsTime(true);
    m_localeObservation = NotificationCenter::defaultCenter().addObserver(
        kx::KXCurrentLocaleDidChangedNotification, nullptr,
        [this](const Notification&) { currentLocaleDidChange(); });
}

KXDatePicker::~KXDatePicker()
{
    // The shared calendar must not go on serving a field that is gone.
    closePopover();
}

void KXDatePicker::setDefaultDate(const QDateTime& date)
{
    m_defaultDate = date;
    formatter()->setDefaultDate(date);
}

// Reads the format table anew on each call, which is why currentLocaleDidChange() calls it with
// the unchanged value to take over another locale's formats.
void KXDatePicker::setShowsTime(bool showsTime)
{
    m_showsTime = showsTime;
    const QVariantMap& table = kx::dateTimeFormats();
    formatter()->setTimeStyle(showsTime ? KXEditingDateFormatter::ShortStyle
                                        : KXEditingDateFormatter::NoStyle);
    formatter()->setEditingFormat(
        table.value(showsTime ? kx::KXLongDateFormatStringKey : kx::KXShortDateFormatStringKey)
            .toString());
    formatter()->setPlaceHolderString(table
                                          .value(showsTime ? kx::KXLongDatePlaceholderStringKey
                                                           : kx::KXShortDatePlaceholderStringKey)
                                          .toString());
    // A running edit is rewritten in the new format from the current value; otherwise the
    // displayed text is rebuilt.
    isEditing() ? showEditingText(objectValue()) : refreshDisplay();
    updateGeometry();
}

void KXDatePicker::setDrawsImage(bool drawsImage)
{
    m_drawsImage = drawsImage;
    // Hiding the stop also takes it out of the Tab order. The text margin stays as it is.
    m_calendarButton->setVisible(drawsImage);
    update();
}

QRect KXDatePicker::textRectForFrame(const QRect& frame)
{
    return QRect(frame.x(), frame.y(), frame.width() - 23, frame.height());
}

QRect KXDatePicker::buttonRectForFrame(const QRect& frame)
{
    // A frame 100 wide and 22 high at 0,0 gives x = 79 and y = 5 / 2 = 2 in whole numbers, so the
    // square ends 4 short of the right edge.
    return QRect(frame.x() + frame.width() - 21, frame.y() + (frame.height() - 17) / 2, 17, 17);
}

bool KXDatePicker::isPopoverShown() const
{
    return sharedState().isShownFor(this);
}

void KXDatePicker::showPopover()
{
    // While this is set, shouldEndEditing() refuses, so focus changes caused by opening the
    // popover cannot end the editing.
    m_popoverWillShow = true;
    QPointer<QWidget> responder = QApplication::focusWidget();
    const QDateTime value = objectValue();
    const KXDateTime selected = value.isValid() ? kx::KXDateTimeFromDate(value) : kx::nullDate;
    // Remembers the time of day for a field that shows none, for instance 870 for 14:30, so that
    // editorTextDidChange() can add it back to a date read from text alone. An empty field gives
    // 0.
    m_minutes = selected == kx::nullDate ? 0 : kx::minutesSinceMidnight(selected);

    SharedCalendarPopover& shared = sharedCalendarPopover();
    // The previous field closes through its own closePopover(), which also resets its button flag
    // and its description.
    if (shared.owner && shared.owner != this)
        shared.owner->closePopover();
    const QVariantMap& table = kx::dateTimeFormats();
    // Without a delegate, nothing the setup below changes can be reported to a field as a picked
    // day.
    shared.calendar->setDelegate(nullptr);
    shared.calendar->setWeekStartDay(table.value(kx::KXWeekStartDayKey).toInt());
    shared.calendar->setFirstWeekStarts(table.value(kx::KXFirstWeekStartKey).toInt());
    shared.calendar->setSelectedDay(selected);
    shared.calendar->setDelegate(this);
    // Set before showing, because isPopoverShown() needs both the owner and a visible popover.
    shared.owner = this;
    shared.popover->showRelativeToRectOfViewPreferredEdge(QRect(), this,
                                                          KXPopoverBackgroundView::MinYEdge);
    // Gives the keyboard back to the widget that had it before the popover opened; the QPointer
    // covers its deletion meanwhile.
    if (responder)
        responder->setFocus();
    m_popoverWillShow = false;
    describeCalendarDay();
}

// Does nothing unless this field is the owner, so another field's open calendar stays untouched.
void KXDatePicker::closePopover()
{
    SharedCalendarPopover& shared = sharedState();
    if (shared.owner != this)
        return;
    if (shared.calendar)
        shared.calendar->setDelegate(nullptr);
    // Cleared before close(), so a call that comes back here while the popover closes returns at
    // the owner check.
    shared.owner = nullptr;
    m_openedFromButton = false;
    if (shared.popover)
        shared.popover->close();
    describeCalendarDay();
    if (isEditing())
        update();
}

void KXDatePicker::didClickWithinButton()
{
    if (!isPopoverShown()) {
        showPopover();
        return;
    }
    // The click that closes the calendar leaves the first date part selected for further typing.
    if (isEditing())
        selectDatePart(0);
    closePopover();
}

KXPopover* KXDatePicker::sharedPopover()
{
    return sharedCalendarPopover().popover;
}

KXMiniCalendar* KXDatePicker::sharedCalendar()
{
    return sharedCalendarPopover().calendar;
}

// Takes a picked day only during editing. The text is set first and then handled like typed text,
// so the value is complete before the popover closes.
void KXDatePicker::miniCaledarCurDateDidChange(KXMiniCalendar*, KXDateTime value)
{
    if (!isEditing())
        return;
    showEditingText(kx::dateFromKXDateTime(value));
    editorTextDidChange();
    // Moving the focus to the button already ends the editing and takes the value, so
    // insertNewline() is left to the case where the field keeps the keyboard.
    if (closePopoverReturningToButton())
        return;
    // The day applies at once, as Return in the field takes the typed date.
    insertNewline();
}

// Lets the calendar follow the typing. An untouched placeholder leaves its day alone, and text
// that is no valid date clears the selection.
void KXDatePicker::editorTextDidChange()
{
    KXPickerLineEdit::editorTextDidChange();
    if (!isPopoverShown() || text() == placeholderWhileEditing())
        return;
    const QDateTime date = formatter()->dateFromString(text());
    // With the time shown the text carries it already; without it the minutes kept by
    // showPopover() are added.
    sharedCalendar()->setSelectedDay(date.isValid() ? kx::KXDateTimeFromDate(date) +
                                                          (m_showsTime ? 0 : m_minutes)
                                                    : kx::nullDate);
    describeCalendarDay();
}

void KXDatePicker::cancelOperation()
{
    KXPickerLineEdit::cancelOperation();
    KXErrorPopover::closePopover();
    closePopoverReturningToButton();
}

bool KXDatePicker::closePopoverReturningToButton()
{
    // Read before closePopover(), which resets the flag.
    const bool openedFromButton = m_openedFromButton;
    closePopover();
    if (openedFromButton)
        m_calendarButton->setFocus(Qt::OtherFocusReason);
    return openedFromButton;
}

void KXDatePicker::describeCalendarDay()
{
    const QString day =
        isPopoverShown() ? kxminicalendaraccessible::chosenDayText(*sharedCalendar()) : QString();
    // Setting a description tells screen readers of it: only another day is set.
    if (day != accessibleDescription())
        setAccessibleDescription(day);
}

// Ending the editing also closes the calendar, except while showPopover() is still at work.
bool KXDatePicker::shouldEndEditing()
{
    if (m_popoverWillShow)
        return false;
    closePopover();
    return true;
}

void KXDatePicker::paintEvent(QPaintEvent* event)
{
    KXPickerLineEdit::paintEvent(event);
    if (!m_drawsImage)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink = isEnabled() ? KitColors::controlText() : KitColors::disabledControlText();
    if (m_buttonDown)
        ink = KitColors::selectedControl();
    // A small calendar sheet: a frame with a filled heading.
    const QRectF sheet = QRectF(buttonRect()).adjusted(2.5, 3.5, -2.5, -2.5);
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(sheet, 1.5, 1.5);
    painter.fillRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 3), ink);
}

void KXDatePicker::resizeEvent(QResizeEvent* event)
{
    KXPickerLineEdit::resizeEvent(event);
    m_calendarButton->setGeometry(buttonRect());
}

void KXDatePicker::keyPressEvent(QKeyEvent* event)
{
    // An open calendar is offered the key before the field, so arrows move the day instead of
    // stepping a date part.
    if (isPopoverShown() && calendarTakesKey(*event)) {
        event->accept();
        return;
    }
    KXPickerLineEdit::keyPressEvent(event);
}

// Called only while the popover shows, so sharedCalendar() does not create one here. Return with
// no selected day has nothing to write and just closes; with one it goes through pickDay().
bool KXDatePicker::calendarTakesKey(const QKeyEvent& event)
{
    KXMiniCalendar* calendar = sharedCalendar();
    if (calendar->moveSelectionForKey(event)) {
        describeCalendarDay();
        return true;
    }
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    if (!enter || (event.modifiers() & ~Qt::KeypadModifier))
        return false;
    if (calendar->selectedDay() == kx::nullDate)
        closePopoverReturningToButton();
    else
        calendar->pickDay(calendar->selectedDay());
    return true;
}

void KXDatePicker::calendarButtonPressed()
{
    if (!m_drawsImage)
        return;
    // The field must have the focus before showPopover() runs, since that returns the keyboard to
    // whichever widget held it.
    setFocus(Qt::OtherFocusReason);
    if (isEditing() && !isPopoverShown()) {
        showPopover();
        // Set last and from the real state, because closePopover() clears it and the popover may
        // not have opened.
        m_openedFromButton = isPopoverShown();
    }
}

void KXDatePicker::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled())
        return;
    // Working in the field with the mouse, the keyboard stays there.
    m_openedFromButton = false;
    if (buttonRect().contains(event->position().toPoint())) {
        if (m_drawsImage && event->button() == Qt::LeftButton) {
            setFocus(Qt::MouseFocusReason);
            m_buttonDown = true;
            m_tracking = true;
            update();
        }
        // Without the image the square still swallows presses: they start no editing.
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    KXPickerLineEdit::mousePressEvent(event);
}

// The second press of a double click arrives here, not in mousePressEvent(). Swallowing it over
// the button starts no tracking, so a double click toggles the calendar once.
void KXDatePicker::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (buttonRect().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    KXPickerLineEdit::mouseDoubleClickEvent(event);
}

void KXDatePicker::mouseMoveEvent(QMouseEvent* event)
{
    // A press that began on the button must not select text as it is dragged across the field.
    if (!m_tracking)
        KXPickerLineEdit::mouseMoveEvent(event);
}

void KXDatePicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        KXPickerLineEdit::mouseReleaseEvent(event);
        return;
    }
    m_tracking = false;
    m_buttonDown = false;
    update();
    // Letting go outside the square abandons the press.
    if (buttonRect().contains(event->position().toPoint()))
        didClickWithinButton();
}

void KXDatePicker::hideEvent(QHideEvent* event)
{
    // A hidden field must not leave its calendar on the screen.
    closePopover();
    KXPickerLineEdit::hideEvent(event);
}

void KXDatePicker::currentLocaleDidChange()
{
    setShowsTime(m_showsTime);
    update();
}
