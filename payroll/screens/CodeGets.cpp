#include "payroll/screens/CodeGets.h"

#include "kit/controls/Get.h"
#include "payroll/Codes.h"

namespace payroll {

void QZLETRAGET(kit::Get& get, const QString& fieldUpper) {
    const QString letters = codeLetters(fieldUpper);
    get.onKeyDown([letters](int vk) { return QZLETRATECLA(vk, letters); });
}

}  // namespace payroll
