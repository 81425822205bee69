#pragma once
// The data store's module state: what the shell installs at start-up for the
// parts of the program above the data store.
#include "datastore/MaintenanceMode.h"
#include "datastore/TablePreparation.h"

namespace datastore {

struct ModuleState {
    // The main window, panel and full-window list that maintenance mode
    // takes away and gives back; the absent ones until the shell installs its own.
    MaintenanceHost* maintenanceHost;
    // The other subsystems' steps of table preparation.
    PreparationSteps* preparationSteps;
};

// The run's state; MAIN installs the shell's host and the program's steps in it.
ModuleState& moduleState();
// Back to the absent host and steps (a new run, or the next test).
void resetModuleState();

}  // namespace datastore
