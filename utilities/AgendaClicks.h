#pragma once
// The agenda calendar's own click rule on its days: button-ups on the same day
// within the double-click time make a double click, which opens the day's note;
// a button-up repeated within 30 ms is a duplicate; a button-up off the days
// clears the state. Every step is traced to the dialogs' trace. This is the
// logic of the calendar control; the control gives it the hit of each
// button-up and the tick count, and selects the day and runs the action.
#include <QtGlobal>

#include <cstdint>
#include <functional>

#include "runtime/Date.h"

namespace utilities {

// The parts of a month calendar as the Windows month-calendar hit test
// numbers them (its MCHT_* values): the trace writes these numbers.
namespace mcht {
inline constexpr std::uint32_t kNowhere = 0x00000000;
inline constexpr std::uint32_t kTitle = 0x00010000;     // the title band, off its buttons
inline constexpr std::uint32_t kCalendar = 0x00020000;  // the day grid, off its days
inline constexpr std::uint32_t kNext = 0x01000000;
inline constexpr std::uint32_t kPrev = 0x02000000;
inline constexpr std::uint32_t kTitleMonth = kTitle | 0x0001;
inline constexpr std::uint32_t kTitleYear = kTitle | 0x0002;
inline constexpr std::uint32_t kTitleButtonNext = kTitle | kNext | 0x0003;
inline constexpr std::uint32_t kTitleButtonPrev = kTitle | kPrev | 0x0003;
inline constexpr std::uint32_t kCalendarDate = kCalendar | 0x0001;         // a day of the month shown
inline constexpr std::uint32_t kCalendarDateNext = kCalendarDate | kNext;  // a greyed day after it
inline constexpr std::uint32_t kCalendarDatePrev = kCalendarDate | kPrev;  // a greyed day before it
inline constexpr std::uint32_t kCalendarDay = kCalendar | 0x0002;          // the row of day names
}  // namespace mcht

// A button-up within this many milliseconds of the last accepted click on the
// same day is the same button-up delivered twice.
inline constexpr qint64 kDuplicateMs = 30;

// What the hit test found (QZAGENDAHITDAY): the day under the pointer (empty
// when it is not on a day), the hit code, and x and y in the calendar's
// client coordinates.
struct CalendarHit {
    runtime::Date day;
    std::uint32_t code = mcht::kNowhere;
    int x = 0;
    int y = 0;
};

// The day a hit code stands for: `date` when the code has the calendar-date
// bits (the greyed days of the neighbouring months included), else empty.
runtime::Date dayOfHit(std::uint32_t code, const runtime::Date& date);

// Whether a click on `day` after one on `last` `elapsed` ms before is a double
// click: `last` not empty, the same day, elapsed from 0 to the double-click
// time inclusive.
bool QZAGENDAESDOBLE(const runtime::Date& day, const runtime::Date& last, qint64 elapsed,
                     int doubleClickTime);

// One calendar's click state.
class AgendaClickState {
public:
    // A left button-down or double-click message.
    void buttonDown();

    struct Release {
        std::uint32_t now = 0;  // the tick count at the button-up
        CalendarHit hit;        // from the button-up's own position
        int doubleClickTime = 0;
        quintptr handle = 0;  // the number the trace gives the calendar
    };
    // A left button-up (after the "mensaje UP" trace). On a double click with
    // an action, `selectDay` selects the day in the control and answers the
    // control's date, then `action` runs while button-ups are ignored.
    void buttonUp(const Release& release, const std::function<runtime::Date(const runtime::Date&)>& selectDay,
                  const std::function<void()>& action);

    bool down() const { return lQzDown; }
    bool opening() const { return lQzOpening; }
    const runtime::Date& lastDay() const { return dQzLast; }
    std::uint32_t lastTick() const { return nQzLast; }

private:
    bool lQzDown = false;       // a button-down not yet followed by its button-up
    bool lQzOpening = false;    // the double-click action runs
    runtime::Date dQzLast;      // day of the last accepted click; empty when none
    std::uint32_t nQzLast = 0;  // tick count of the last accepted click
};

}  // namespace utilities
