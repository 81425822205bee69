#pragma once
// The agenda calendar's day marks: the days with a note are shown in bold in
// the months the calendar shows in full (never on the greyed days of the
// neighbouring months). Recomputed from the whole list of noted days for every
// change of month.
#include <array>
#include <vector>

#include "runtime/Date.h"

namespace utilities {

// The marks of one month, day 1 first.
using MonthMarks = std::array<bool, 31>;

// One row of marks for each month from the month of `first` to that of `last`
// (the first and last day of the months shown in full), the first row being
// the month of `first`; every noted day from `first` to `last` inclusive is
// marked.
std::vector<MonthMarks> agendaMarks(const runtime::Date& first, const runtime::Date& last,
                                    const std::vector<runtime::Date>& notedDays);

// The marked days of a row (1 to 31).
std::vector<int> markedDays(const MonthMarks& row);

}  // namespace utilities
