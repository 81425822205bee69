#include "shell/StartupSteps.h"

#include "datastore/IndexRebuild.h"
#include "datastore/TablePreparation.h"
#include "shell/Help.h"
#include "shell/MainMenu.h"
#include "shell/MainPanel.h"

namespace shell {

bool StartupSteps::startupReindex() {
    return datastore::QZREINDEXARRANQUE();
}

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

}  // namespace shell
