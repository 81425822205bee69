#include "backup/ModuleState.h"

namespace backup {

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void resetModuleState() {
    moduleState() = ModuleState();
}

}  // namespace backup
