#include "records/ModuleState.h"

namespace records {
namespace {

ListHost absentPanel;

ModuleState initialState() {
    ModuleState state;
    state.listHost = &absentPanel;
    return state;
}

}  // namespace

ModuleState& moduleState() {
    static ModuleState state = initialState();
    return state;
}

void resetModuleState() {
    moduleState() = initialState();
}

}  // namespace records
