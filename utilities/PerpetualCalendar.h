#pragma once
// The perpetual calendar's rules: the month grid of six weeks from Monday, the long date text,
// where a move of month or year lands, and how each day button looks at opening and after a move.
#include <QString>

#include <vector>

#include "runtime/Date.h"

namespace utilities {

inline const QString kCalendarTitle = QStringLiteral("Calendario Perpetuo");

// Sets the month and day names of the module state (done each time a calendar opens).
void setCalendarNames();

// Weekday name + " , " + day (2 characters, blank-padded) + " " + month name + " " + the year
// with a point between thousands: "Lunes ,  5 Enero 2.026"; empty for the empty date.
QString QZCALCDDATETOSTRING(const runtime::Date& date);

// The date a text yields laid on the date template of the picture ("@D": dd-mm-yyyy), so
// "01/05/2026" is 1 May 2026; the empty date when it is no date.
runtime::Date QZCALCTTOD(const QString& text, const QString& picture);

// The Monday on or before the 1st of the month: the first of the grid's 42 days.
runtime::Date firstGridDay(int year, int month);

enum class CalendarMove { MonthChosen = 1, PreviousYear = 3, NextYear = 4, YearTyped = 5 };

// The selected date after a move. A month chosen takes today's day when it is today's month
// (whatever the year shown), else the 1st; a year change keeps day and month. A day that does
// not exist in the new year (29 February) becomes 28 February; a typed year 0 keeps the year.
runtime::Date movedDate(const runtime::Date& selected, CalendarMove move, int month, int year,
                        const runtime::Date& today);

enum class DayColour { Black, Grey, Blue, Red };

struct DayLook {
    runtime::Date date;
    QString caption;  // the day of the month, 2 characters, blank-padded
    DayColour colour;
    bool pressed;
    QString toolTip;
};

// The 42 day buttons of the month of `date`, row by row from the first grid day. At opening
// today and the opening date are blue, the opening date pressed ("Selecionada") and today
// "Hoje"; after a move today is red, the selected date blue and pressed, and other days carry
// their date as tooltip.
std::vector<DayLook> openingDays(const runtime::Date& opening, const runtime::Date& today);
std::vector<DayLook> movedDays(const runtime::Date& selected, const runtime::Date& today);

}  // namespace utilities
