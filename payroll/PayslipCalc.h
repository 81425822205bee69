#pragma once
// The payslip calculation: from the payslip's entered values, its worker card
// and the year's rate table in force, every computed amount of the payslip.
#include "payroll/RecordValues.h"
#include "runtime/Date.h"

#include <QString>

#include <cstdint>

namespace payroll {

// Computes the payslip (HNOMINA values in dictionary order) on a copy and
// writes the copy back only on success. A refusal shows its message and
// answers false with the values unchanged. HTABLAS is left ordered by ANYO on
// the chosen table; the worker table's pointer and the selected work area are
// put back. Nothing is written to any table.
bool QZCALCULA(Values& payslip);

// The same calculation on the values themselves, for a caller that drops the
// payslip when it is refused (the values are then left part-way).
bool calculatePayslipInPlace(Values& payslip);

// The record number of the rate table of `year` in force on `lastDay`: among
// the year's tables that are not deleted, in ANYO order, the last whose date
// in force is empty or not after lastDay; 0 when there is none. Leaves
// HTABLAS ordered by ANYO where the search stopped.
uint32_t chooseRateTable(const QString& year, const runtime::Date& lastDay);

}  // namespace payroll
