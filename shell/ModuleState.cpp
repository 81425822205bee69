#include "shell/ModuleState.h"

#include "backup/ModuleState.h"
#include "datastore/ModuleState.h"
#include "payroll/ModuleState.h"
#include "printing/ModuleState.h"
#include "records/ModuleState.h"
#include "shell/PanelCommands.h"
#include "shell/StartupSteps.h"
#include "utilities/ModuleState.h"

namespace shell {

namespace {

StartupSteps programSteps;
PanelCommands programCommands;

ModuleState initialState() {
    ModuleState state;
    state.startupSteps = &programSteps;
    state.panelCommands = &programCommands;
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

void resetModuleStates() {
    datastore::resetModuleState();
    payroll::resetModuleState();
    records::resetModuleState();
    backup::resetModuleState();
    printing::resetModuleState();
    utilities::resetModuleState();
    resetModuleState();
}

}  // namespace shell
