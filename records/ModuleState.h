#pragma once
// The module state of the records and forms.
#include "records/ImportState.h"

#include <QString>

namespace records {

struct ModuleState {
    // The message of the last failed import, empty when there is none.
    QString ImportError;
    // True once the record form has shown an import error; never cleared in a run.
    bool ImportErrorShown = false;
    // The import from the sibling program's tables; none imports nothing.
    SiblingImport siblingImport;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace records
