#pragma once
// The main module: the program's entry MAIN and its title. The state the
// whole run shares is the shell's module state (shell/ModuleState.h).
#include <QString>

#include "kit/AppFonts.h"
#include "shell/ModuleState.h"

namespace shell {

// The main window's caption and the first line of the about box.
inline const QString AppTitle = QStringLiteral("Nodira 1.0 (16-11-2026) Nóminas de empleados de hogar");

// Runs the program: settings, data, main window, message loop, shutdown.
void MAIN();

// The F9/F10 dispatcher: 120 opens the desk calculator, 121 the agenda, each
// only while it is not already open; anything else does nothing.
void QZUTILIDAD(int keyCode);

}  // namespace shell
