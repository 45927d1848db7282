#pragma once

class KXMiniCalendar;
class QString;

// How screen readers read a month calendar: its buttons by their names, and its days as a
// table of six weeks of seven days named by their weekdays and week numbers, each day a cell
// named by its date, the chosen day selected; pressing a cell picks its day as a click does.
// The calendar's description is the chosen day.
namespace kxminicalendaraccessible {

// Installs the calendar's interface; calling it again does nothing more.
void install();
// Tells screen readers that the calendar shows another month or another chosen day.
void shownDaysDidChange(KXMiniCalendar& calendar);
// The chosen day as screen readers read a day (its long date); nothing while none is chosen.
QString chosenDayText(const KXMiniCalendar& calendar);

} // namespace kxminicalendaraccessible
