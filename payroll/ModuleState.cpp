/*
 * Defines the shared state, starting idle and with no employer.
 */
#include "payroll/ModuleState.h"

bool RecalcBusy = false;
QString NewWorkerEmployer;
