#include "shell/StartupSteps.h"

#include "datastore/TablePreparation.h"
#include "shell/Help.h"
#include "shell/MainMenu.h"
#include "shell/MainPanel.h"

namespace {

// The menu bar, with the kit's help key pointed at the help it offers.
QMenuBar* mainMenu() {
    installHelpHooks();
    return QZMENU();
}

}  // namespace

StartupSteps& startupSteps() {
    static StartupSteps steps = [] {
        StartupSteps s;
        s.prepareTables = QZPREPARAFICHEROS;
        s.menu = mainMenu;
        s.mainPanel = QZPRINCIPAL;
        return s;
    }();
    return steps;
}
