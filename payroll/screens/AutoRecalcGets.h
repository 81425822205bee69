#pragma once
// The control side of the payslip form's automatic recalculation: the change and lost-focus
// handlers of its edit controls.
#include "payroll/RecordValues.h"

#include <vector>

namespace kit {
class Control;
class Get;
}  // namespace kit

namespace payroll {

// Refreshes every control of the list except the one at `position` (1-based);
// empty slots are skipped.
void QZAUTOREFRESH(int position, const std::vector<kit::Control*>& controls);

// Installs on an edit control of the payslip form a change handler running
// QZAUTOEVENTO (its answer refuses a typed character) and a lost-focus handler
// running it on leaving. The lists belong to the form and must outlive it;
// `position` is the control's 1-based place in `edits`.
void QZAUTOGET(kit::Get& get, Values& payslip, const std::vector<kit::Control*>& edits,
               const std::vector<kit::Control*>& labels, int position);

}  // namespace payroll
