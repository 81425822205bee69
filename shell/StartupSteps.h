#pragma once

// What MAIN calls in the other subsystems. The program's own steps are this
// class's; the ones whose subsystem is not built yet do what start-up does
// without it. Tests install steps of their own in the shell's module state.
class QMenuBar;

namespace shell {

class StartupSteps {
public:
    virtual ~StartupSteps() = default;
    virtual void readSiblingFolder();  // QZLEERUTA
    virtual bool startupReindex();     // QZREINDEXARRANQUE
    virtual bool prepareTables();      // QZPREPARAFICHEROS
    virtual QMenuBar* menu();          // QZMENU, with the help key pointed at the help
    virtual void mainPanel();          // QZPRINCIPAL
    virtual void todaysNote();         // QZINICIOAGENDA
    virtual void calculator();         // QZCALCULADORAORIGINAL
    virtual void agenda();             // QZCALENDARIO
};

}  // namespace shell
