#pragma once
// The desk utilities' module state.
#include <vector>

#include "runtime/Date.h"

namespace utilities {

struct ModuleState {
    // The days whose note dialog is open, in the order they were opened (today's
    // note at start-up may be open under the agenda): the agenda opens no second
    // dialog of such a day, whose save would then refuse the other's.
    std::vector<runtime::Date> openNoteDays;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace utilities
