#pragma once
// The module state of the records and forms.
#include "records/ImportState.h"
#include "records/ListHost.h"

#include <QString>

#include <functional>

namespace records {

struct ModuleState {
    // The message of the last failed import, empty when there is none.
    QString ImportError;
    // True once the record form has shown an import error; never cleared in a run.
    bool ImportErrorShown = false;
    // The import from the sibling program's tables; none imports nothing.
    SiblingImport siblingImport;

    // A full-window list is open.
    bool FullBrowseOpen = false;
    // Closes the open full-window list and brings the main panel back; none when no list is open.
    std::function<void()> FullBrowseClose;
    // The main panel the lists replace; the absent one until the shell installs its own.
    ListHost* listHost;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace records
