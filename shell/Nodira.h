#pragma once
// The main module: the program's entry MAIN and the state the whole run shares.
#include <QString>

#include "kit/AppFonts.h"

namespace kit {
class MainWindow;
}

// The main window's caption and the first line of the about box.
extern const QString AppTitle;

// State of the main module, alive for the whole run (none = not yet set).
extern kit::MainWindow* MainWindow;
extern quintptr ResourceLibrary;  // 0: no resource library loaded
extern bool CalculatorOpen;
extern bool AgendaOpen;

// Virtual-key codes of the two utility keys.
inline constexpr int kVkF9 = 120;
inline constexpr int kVkF10 = 121;

// Runs the program: settings, data, main window, message loop, shutdown.
void MAIN();

// The F9/F10 dispatcher: 120 opens the desk calculator, 121 the agenda, each
// only while it is not already open; anything else does nothing.
void QZUTILIDAD(int keyCode);
