#include "printing/ModuleState.h"

namespace printing {

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void resetModuleState() {
    moduleState() = ModuleState{};
}

}  // namespace printing
