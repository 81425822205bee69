#pragma once
// The agenda's month calendar: the kit's month calendar with the agenda's own
// click and double-click detection on its days (utilities/AgendaClicks.h) and
// the days that have a note in bold.
//
// Its left mouse messages arrive as the Windows control would get them: a
// button-down or double click counts as a button-down; a button-up is hit-tested
// at its own position (the calendar's coordinates) and then goes on to Qt's own
// handling, which selects the day. The trace names the part hit with the
// Windows hit-test value of that part and the calendar with a number that is
// stable while it lives (its address), never a native window.
#include <functional>
#include <vector>

#include "kit/controls/Calendar.h"
#include "runtime/Date.h"
#include "utilities/AgendaClicks.h"
#include "utilities/AgendaMarks.h"

namespace utilities {

class QzAgendaCalendar : public kit::MonthCalendar {
public:
    // Created like the kit's month calendar; its date starts at today.
    static QzAgendaCalendar& create(kit::Form& form, const QRect& rect, int id = 0);
    explicit QzAgendaCalendar(QCalendarWidget* calendar);

    // Message routing of the left button's presses, double clicks and releases.
    void HandleEvent(const Click& click);
    // Click handling of a release at (row, column) of the calendar's coordinates.
    void LButtonUp(int row, int column);

    // Run with the calendar when a double click on a day is detected.
    void setDoubleClickAction(std::function<void(QzAgendaCalendar&)> action) { action_ = std::move(action); }
    // Run with the calendar whenever the control asks for the marks of the
    // months it shows (a change of month, a refresh).
    void setDayStates(std::function<void(QzAgendaCalendar&)> dayStates) { dayStates_ = std::move(dayStates); }

    // The first and last day of the months shown in full.
    runtime::Date firstFullDay() const;
    runtime::Date lastFullDay() const;
    // The marks of the months shown in full, the first row for the first of them.
    void setDayMarks(std::vector<MonthMarks> marks) { marks_ = std::move(marks); }
    // Shows the marks set, without asking the day states again.
    void sendMarks();

    runtime::Date date() const { return runtime::Date::fromQDate(selected()); }
    // The number the trace gives the calendar.
    quintptr handle() const { return reinterpret_cast<quintptr>(calendar()); }
    const AgendaClickState& clickState() const { return clicks_; }

private:
    std::vector<int> marksOf(int year, int month);

    AgendaClickState clicks_;
    std::function<void(QzAgendaCalendar&)> action_;
    std::function<void(QzAgendaCalendar&)> dayStates_;
    std::vector<MonthMarks> marks_;
    bool sending_ = false;
};

// The hit at (row, column) of the calendar's coordinates.
CalendarHit QZAGENDAHITDAY(const QzAgendaCalendar& calendar, int row, int column);
// The desktop's double-click time in milliseconds.
int QZAGENDADBLTIME();

}  // namespace utilities
