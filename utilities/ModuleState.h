#pragma once
// The desk utilities' module state: the run's one calculator and the perpetual calendar's names.
#include <QStringList>

#include <optional>

#include "utilities/Calculator.h"

namespace utilities {

struct ModuleState {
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
