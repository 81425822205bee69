#include "shell/StartupSteps.h"

#include "backup/SiblingFolder.h"
#include "datastore/IndexRebuild.h"
#include "datastore/TablePreparation.h"
#include "shell/Help.h"
#include "shell/MainMenu.h"
#include "shell/MainPanel.h"
#include "utilities/screens/AgendaDialog.h"
#include "utilities/screens/CalculatorDialog.h"
#include "utilities/screens/NoteDialog.h"

namespace shell {

void StartupSteps::readSiblingFolder() {
    backup::QZLEERUTA();
}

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

void StartupSteps::todaysNote() {
    utilities::QZINICIOAGENDA();
}

void StartupSteps::agenda() {
    utilities::QZCALENDARIO();
}

void StartupSteps::calculator() {
    utilities::QZCALCULADORAORIGINAL();
}

}  // namespace shell
