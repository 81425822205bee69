// The program's main module: MAIN and the process entry point.
#include "shell/Nodira.h"
#include "kit/services/KeyCodes.h"
#include "shell/ModuleState.h"

#include <QMenuBar>

#include "backup/SiblingImport.h"
#include "records/ModuleState.h"

#include "datastore/TablePreparation.h"
#include "kit/Application.h"
#include "kit/KeyBindings.h"
#include "kit/MainWindow.h"
#include "kit/ResourceLibrary.h"
#include "kit/Screen.h"
#include "kit/services/ErrorHandler.h"
#include "kit/services/MessageBox.h"
#include "printing/screens/Preview.h"
#include "printing/screens/SavingAndSending.h"
#include "runtime/Database.h"
#include "shell/Preparation.h"
#include "shell/StartupSteps.h"

namespace shell {

namespace {

bool exitQuestion() {
    return kit::MsgYesNo(QStringLiteral("Salir de la aplicación?"), QStringLiteral("QZ"));
}

void releaseFonts() {
    FontNormal.reset();
    FontBold.reset();
    FontBand.reset();
}

}  // namespace

void MAIN() {
    StartupSteps& steps = *moduleState().startupSteps;
    // Runtime settings: deleted records hidden; dates are dd-mm-yyyy with
    // two-digit years in 2000-2099 and Spanish (ESWIN) collation, as the runtime
    // values and the table driver always use them.
    runtime::Database::setDeletedHidden(true);
    kit::setErrorAppTitle(AppTitle);

    installProgramPreparation();
    printing::installPreview();
    printing::installSavingAndSending();
    // A new employer's or worker's document fills the card from the sibling program's tables.
    records::moduleState().siblingImport = [](const QString& table, payroll::Values& values,
                                              const QString& siblingTable, const QString& field,
                                              const std::source_location& caller) {
        return backup::QZIMPORTA(table, values, siblingTable, field, caller);
    };

    moduleState().ResourceLibrary = kit::ResourceLibrary::loadFromWorkingFolder();
    steps.readSiblingFolder();
    if (!steps.startupReindex() || !steps.prepareTables()) return;

    FontNormal = kit::uiFont(14, false);
    FontBold = kit::uiFont(14, true);
    FontBand = kit::uiFont(22, true);

    kit::MainWindow window(AppTitle);
    window.setBackground(QColor(240, 242, 245));
    window.setOuterRect(kit::MainWindow::defaultOuterRect(kit::primaryScreenSize()));
    window.setMenuBar(steps.menu());
    moduleState().MainWindow = &window;

    const kit::KeyAction previousF9 = kit::SetKey(kit::vk::F9, [] { QZUTILIDAD(kit::vk::F9); });
    const kit::KeyAction previousF10 = kit::SetKey(kit::vk::F10, [] { QZUTILIDAD(kit::vk::F10); });

    window.setValid(exitQuestion);
    window.setOnInit([&steps] {
        steps.mainPanel();
        steps.todaysNote();
    });
    window.activate();
    moduleState().MainWindow = nullptr;
    printing::savingAndSending().deleteWaitingFiles();  // the PDFs sent and the Word files opened

    kit::SetKey(kit::vk::F9, previousF9);
    kit::SetKey(kit::vk::F10, previousF10);
    struct ReleaseFonts {
        ~ReleaseFonts() { releaseFonts(); }
    } release;
    runtime::Database::closeAll();
}

}  // namespace shell

#ifndef NODIRA_NO_MAIN
int main(int argc, char** argv) {
    return kit::Application::start(argc, argv, shell::MAIN);
}
#endif
