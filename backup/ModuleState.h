#pragma once
// The module state of backup, restore and import: the sibling program's data folder.
#include <QString>

namespace backup {

struct ModuleState {
    // The folder of the sibling program's data as last read or set, as the user typed it (with its
    // backslashes); every use goes through QZRUTA.
    QString SiblingDataFolder = QStringLiteral("c:\\brenzaluna\\");
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

}  // namespace backup
