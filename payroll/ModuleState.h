#pragma once
// Module-wide state the payroll rules share with the forms and the shell.
#include <QString>

// True while an automatic recalculation of the payslip form runs, so events
// that arrive meanwhile (from inside its message boxes) start no second one.
extern bool RecalcBusy;

// The employer of the worker being created (empty otherwise): the large-family
// rule builds the relation key of a card that has none yet from it.
extern QString NewWorkerEmployer;
