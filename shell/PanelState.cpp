/*
 * Defines the panel's shared state; the QPointers turn null by themselves once their widget is
 * destroyed.
 */
#include "shell/PanelState.h"

QPointer<kit::Browse> EmployerBrowse;
QPointer<kit::Browse> WorkerBrowse;
QPointer<kit::Browse> PayslipBrowse;
QPointer<kit::Say> EmployerBand;
QPointer<kit::Say> WorkerBand;
QPointer<kit::Say> PayslipBand;
std::vector<PanelControlEntry> PanelControls;
bool PanelBusy = false;
std::vector<PayslipRow> PayslipRows;
