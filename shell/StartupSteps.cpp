#include "shell/StartupSteps.h"

#include "datastore/TablePreparation.h"
#include "shell/Help.h"
#include "shell/MainMenu.h"
#include "shell/MainPanel.h"
#include "utilities/screens/CalculatorDialog.h"

namespace shell {

bool StartupSteps::prepareTables() {
    return datastore::QZPREPARAFICHEROS();
}

QMenuBar* StartupSteps::menu() {
    installHelpHooks();
    return QZMENU();
}

void StartupSteps::mainPanel() {
    QZPRINCIPAL();
}

void StartupSteps::calculator() {
    utilities::QZCALCULADORAORIGINAL();
}

}  // namespace shell
