#pragma once
// Automatic recalculation of the payslip form: every change of an input field
// recalculates the payslip so the amounts shown belong to the values typed.
// RecalcBusy keeps events that arrive during a recalculation (from inside its
// message boxes) from starting a nested one.
#include "payroll/RecordValues.h"

#include <functional>

namespace payroll {

// What one recalculation event needs from its form.
struct AutoRecalcSite {
    std::function<void()> writeControl;   // the control's text into the payslip values
    std::function<void()> refreshOthers;  // every other edit control and every computed label
};

// Whether the inputs allow a recalculation (amounts, hours and IRPF numbers
// not below 0, IRPF not above 100, Contrato I/T/F, Modo M/H); shows nothing.
bool QZAUTOREADY(const Values& payslip);

// QZCALCULA; on failure TiposOK and BenOK of the values become false.
bool QZAUTORECAL(Values& payslip);

// One recalculation event; the answer is the recalculation's success (false
// at once while another runs, or when the inputs are not ready). A runtime
// error is logged as "Recálculo automático: " + its failure text and, when the
// focus is leaving, shown in a stop box titled "Recálculo automático".
bool QZAUTOEVENTO(const AutoRecalcSite& site, Values& payslip, bool onLeave);

}  // namespace payroll
