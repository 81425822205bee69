#include "payroll/screens/RateTableForm.h"

#include "kit/controls/Get.h"
#include "kit/controls/Say.h"
#include "payroll/RateTable.h"

namespace payroll {

void QZTABSAY(kit::Form& page, std::vector<kit::Control*>& refreshables, const Values& rateTable,
              const Dictionary& dict, int row, int id, const QFont& font) {
    kit::Say& say = kit::Say::of(page, id);
    say.setFont(font);
    say.setBlock([&rateTable, &dict, row] { return QZRTIPOVALOR(QZTABEFECTIVO(rateTable, dict, row)); });
    refreshables.push_back(&say);
}

void QZTABCHANGE(kit::Get& get, const std::vector<kit::Control*>& refreshables) {
    kit::Get* control = &get;
    auto writeAndRefresh = [control, &refreshables] {
        control->assign();
        for (kit::Control* c : refreshables)
            if (c) c->refresh();
    };
    get.onChange([writeAndRefresh](int) {
        writeAndRefresh();
        return true;
    });
    get.onLostFocus(writeAndRefresh);
}

}  // namespace payroll
