#include "utilities/ModuleState.h"

namespace utilities {

ModuleState& moduleState() {
    static ModuleState state;
    return state;
}

void resetModuleState() {
    moduleState() = ModuleState();
}

}  // namespace utilities
