#include "records/ModuleState.h"

namespace records {

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void resetModuleState() {
    moduleState() = ModuleState();
}

}  // namespace records
