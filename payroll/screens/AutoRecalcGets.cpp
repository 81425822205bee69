#include "payroll/screens/AutoRecalcGets.h"

#include "kit/controls/Get.h"
#include "payroll/AutoRecalc.h"

namespace payroll {

void QZAUTOREFRESH(int position, const std::vector<kit::Control*>& controls) {
    for (size_t i = 0; i < controls.size(); ++i)
        if (static_cast<int>(i) + 1 != position && controls[i]) controls[i]->refresh();
}

void QZAUTOGET(kit::Get& get, Values& payslip, const std::vector<kit::Control*>& edits,
               const std::vector<kit::Control*>& labels, int position) {
    kit::Get* control = &get;
    const AutoRecalcSite site{
        [control] { control->assign(); },
        [&edits, &labels, position] {
            QZAUTOREFRESH(position, edits);
            QZAUTOREFRESH(0, labels);
        },
    };
    get.onChange([site, &payslip](int) { return QZAUTOEVENTO(site, payslip, false); });
    get.onLostFocus([site, &payslip] { QZAUTOEVENTO(site, payslip, true); });
}

}  // namespace payroll
