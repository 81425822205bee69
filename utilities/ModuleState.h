#pragma once
// The desk utilities' module state: the open note dialogs of the agenda, the run's one calculator
// and the perpetual calendar's names.
#include <QStringList>

#include <optional>
#include <vector>

#include "runtime/Date.h"
#include "utilities/Calculator.h"

namespace utilities {

struct ModuleState {
    // The days whose note dialog is open, in the order they were opened (today's
    // note at start-up may be open under the agenda): the agenda opens no second
    // dialog of such a day, whose save would then refuse the other's.
    std::vector<runtime::Date> openNoteDays;
    // Created at the first opening and kept to the end of the run: the accumulator and the
    // paper roll `aRolloCalc` are still there at the next opening.
    std::optional<QzTCalc> CalculatorInstance;
    // Set each time a perpetual calendar opens; shared by every open calendar.
    QStringList CalendarMonthNames;  // "Enero" ... "Diciembre"
    QStringList CalendarDayNames;    // Sunday first: "Domingo" ... "Sábado"
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace utilities
