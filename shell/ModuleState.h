#pragma once
// The shell's module state: the main window, the main panel, the utility
// flags and the steps and commands the shell calls in the other subsystems.
#include <QPointer>
#include <QString>

#include <vector>

#include "kit/Browse.h"
#include "kit/controls/Say.h"
#include "shell/PanelState.h"

namespace kit {
class MainWindow;
}

namespace shell {

class PanelCommands;
class StartupSteps;

struct ModuleState {
    kit::MainWindow* MainWindow = nullptr;  // none = not yet open
    quintptr ResourceLibrary = 0;           // 0: no resource library loaded
    bool CalculatorOpen = false;
    bool AgendaOpen = false;
    // Millisecond tick of the last help request served; -1000 at start so the
    // first request of a run is always served.
    qint64 LastHelpTick = -1000;
    QString helpFolder;  // where the help is looked for; empty: beside the executable

    // The main panel (none = not built).
    QPointer<kit::Browse> EmployerBrowse;
    QPointer<kit::Browse> WorkerBrowse;
    QPointer<kit::Browse> PayslipBrowse;
    QPointer<kit::Say> EmployerBand;
    QPointer<kit::Say> WorkerBand;
    QPointer<kit::Say> PayslipBand;
    std::vector<PanelControlEntry> PanelControls;  // in creation order
    bool PanelBusy = false;                        // panel synchronisation suspended
    std::vector<PayslipRow> PayslipRows;           // payslip rows of the selected relation, as shown

    // What MAIN and the panel call in the other subsystems: the program's own
    // unless a test installed others.
    StartupSteps* startupSteps;
    PanelCommands* panelCommands;
};

// The run's state.
ModuleState& moduleState();
// Back to the state of a new run (the next test).
void resetModuleState();

// Every subsystem's module state back to that of a new run: the one call a
// test makes before and after it drives the program.
void resetModuleStates();

// Sets PanelBusy for a scope and clears it when the scope ends, however it ends.
class PanelBusyScope {
public:
    PanelBusyScope() { moduleState().PanelBusy = true; }
    ~PanelBusyScope() { moduleState().PanelBusy = false; }
    PanelBusyScope(const PanelBusyScope&) = delete;
    PanelBusyScope& operator=(const PanelBusyScope&) = delete;
};

}  // namespace shell
