#include "datastore/ModuleState.h"

namespace datastore {
namespace {

MaintenanceHost absentHost;
PreparationSteps absentSteps;

ModuleState initialState() {
    return {&absentHost, &absentSteps};
}

}  // namespace

ModuleState& moduleState() {
    static ModuleState state = initialState();
    return state;
}

void resetModuleState() {
    moduleState() = initialState();
}

}  // namespace datastore
