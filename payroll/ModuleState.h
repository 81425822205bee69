#pragma once
// The payroll engine's module state, which its rules share with the forms and the shell.
#include <QString>

namespace payroll {

struct ModuleState {
    // True while an automatic recalculation of the payslip form runs, so events
    // that arrive meanwhile (from inside its message boxes) start no second one.
    bool RecalcBusy = false;
    // The employer of the worker being created (empty otherwise): the large-family
    // rule builds the relation key of a card that has none yet from it.
    QString NewWorkerEmployer;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace payroll
