#pragma once

#include "controls/kxminicalendar.h"
#include "controls/kxpickerlineedit.h"
#include "kit/notificationcenter.h"

class KXPopover;
class QAbstractButton;

// The date field, with or without a time of day, edited part by part. A calendar button at
// its right end opens the month calendar below the field (one calendar popover serves every
// date field); picking a day there writes the date into the field. Tab stops on the button
// after the field, and Space or Return on it opens the calendar for editing in the field.
// While the calendar shows, the arrow keys move its selected day and Page Up and Page Down its
// month, Return writes the selected day into the field and Escape closes it. A picked day is
// taken at once; a calendar opened from the button gives the keyboard back to the button as it
// closes (which ends the editing), else the field keeps it. Screen readers, which stay on the
// field, read the calendar's chosen day as the field's description while the calendar shows.
class KXDatePicker : public KXPickerLineEdit, public KXMiniCalendarDelegate
{
    Q_OBJECT

public:
    explicit KXDatePicker(QWidget* parent = nullptr);
    ~KXDatePicker() override;

    // Where stepping and typing start in an empty field; today 00:00 by default.
    QDateTime defaultDate() const { return m_defaultDate; }
    void setDefaultDate(const QDateTime& date);
    bool showsTime() const { return m_showsTime; }
    void setShowsTime(bool showsTime);
    bool drawsImage() const { return m_drawsImage; }
    void setDrawsImage(bool drawsImage);

    static QRect textRectForFrame(const QRect& frame);
    static QRect buttonRectForFrame(const QRect& frame);

    // The shared calendar popover is shown for this field.
    bool isPopoverShown() const;
    bool popoverWillShow() const { return m_popoverWillShow; }
    void showPopover();
    void closePopover();
    void didClickWithinButton();
    // The Tab stop of the calendar button, over the image the field draws; shown with it.
    QAbstractButton& calendarButton() const { return *m_calendarButton; }

    // The one calendar popover of all date fields, made on first use.
    static KXPopover* sharedPopover();
    static KXMiniCalendar* sharedCalendar();

    void miniCaledarDidChangeYearMonth(KXMiniCalendar*, qint64, qint64) override {}
    void miniCaledarDidGoToToday(KXMiniCalendar*, KXDateTime) override {}
    void miniCaledarCurDateDidChange(KXMiniCalendar* calendar, KXDateTime value) override;

protected:
    QDateTime stepStartDate() const override { return m_defaultDate; }
    void editorTextDidChange() override;
    void cancelOperation() override;
    bool shouldEndEditing() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void currentLocaleDidChange();
    QRect buttonRect() const { return buttonRectForFrame(rect()); }
    // The calendar button pressed from the keyboard: the field takes the focus and opens it.
    void calendarButtonPressed();
    // A key while the calendar shows; false leaves it to the field.
    bool calendarTakesKey(const QKeyEvent& event);
    // Closes the calendar; one opened from the button gives it the keyboard back, which ends
    // the editing and takes the value. Answers whether it did.
    bool closePopoverReturningToButton();
    // The field's description is the calendar's chosen day while the calendar shows for it.
    void describeCalendarDay();

    QAbstractButton* m_calendarButton;

    bool m_buttonDown = false;
    bool m_tracking = false;
    bool m_showsTime = true;
    bool m_popoverWillShow = false;
    bool m_drawsImage = true;
    // The shown calendar was opened from the calendar button by the keyboard.
    bool m_openedFromButton = false;
    QDateTime m_defaultDate;
    qint64 m_minutes = 0;
    ObserverToken m_localeObservation;
};
