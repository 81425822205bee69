#pragma once
// The perpetual calendar: a small modeless month grid of six weeks from Monday, with a month box
// and a year edit to move, that closes when a day is clicked. Each opening is another window,
// owned by the window active when it opened (the calculator), so it closes with it.
#include <QString>

#include "runtime/Date.h"
#include "utilities/PerpetualCalendar.h"

namespace kit {
class Dialog;
}

namespace utilities {

class CalendarWindow;

// IDs of the calendar's controls (made in code): month box, year edit, date label, weekday
// header, and the day buttons row by row.
inline constexpr int kCalendarMonthId = 10, kCalendarYearId = 20, kCalendarDateId = 30,
                     kCalendarHeaderId = 40, kCalendarFirstDayId = 101;

// Opens a calendar on the date (default today) under the title and returns at once.
void QZCALCCALENDARIO(const runtime::Date& date = {}, const QString& title = kCalendarTitle);

// Moves a calendar (month chosen, previous or next year, year typed) and shows it again.
bool QZCALCMOVECALENDAR(CalendarWindow& calendar, CalendarMove move, int month = 0, int year = 0);

// The calendar shown in a dialog, or null when the dialog is no calendar.
CalendarWindow* calendarOf(kit::Dialog& dialog);
// The date a calendar keeps: the opening date, then the date of the last move or the day clicked.
runtime::Date selectedDate(const CalendarWindow& calendar);

}  // namespace utilities
