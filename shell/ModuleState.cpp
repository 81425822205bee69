// The state of the main module.
#include "shell/Nodira.h"

const QString AppTitle = QStringLiteral("Nodira 1.0 (16-11-2026) Nóminas de empleados de hogar");

kit::MainWindow* MainWindow = nullptr;
quintptr ResourceLibrary = 0;
bool CalculatorOpen = false;
bool AgendaOpen = false;
