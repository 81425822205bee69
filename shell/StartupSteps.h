#pragma once
// What MAIN calls in the other subsystems. Each entry holds what start-up does
// while that subsystem is absent; the subsystems install the real ones.
#include <functional>

class QMenuBar;

struct StartupSteps {
    std::function<void()> readSiblingFolder = [] {};             // QZLEERUTA
    std::function<bool()> startupReindex = [] { return true; };  // QZREINDEXARRANQUE
    std::function<bool()> prepareTables;                         // QZPREPARAFICHEROS
    std::function<QMenuBar*()> menu;                             // QZMENU
    std::function<void()> mainPanel = [] {};                     // QZPRINCIPAL
    std::function<void()> todaysNote = [] {};                    // QZINICIOAGENDA
    std::function<void()> calculator = [] {};                    // QZCALCULADORAORIGINAL
    std::function<void()> agenda = [] {};                        // QZCALENDARIO
};

StartupSteps& startupSteps();
