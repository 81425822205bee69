#include "payroll/ModuleState.h"

namespace payroll {

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void resetModuleState() {
    moduleState() = ModuleState();
}

}  // namespace payroll
