#pragma once
// State of the main panel, part of the main module's state (none = panel not built).
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "kit/Browse.h"
#include "kit/controls/Say.h"
#include "runtime/Decimal.h"

// One row of the payslip list: a month's payslip ('N') or a year's total ('A').
struct PayslipRow {
    QChar kind;                       // 'N' or 'A'
    uint32_t record = 0;              // record number in HNOMINA, 0 in a total row
    QString period;                   // AnMes (YYYYMM), or the year (YYYY) in a total row
    runtime::Decimal days;            // TDias, or their sum
    runtime::Decimal pay;             // TotDev
    runtime::Decimal socialSecurity;  // TotTra
    runtime::Decimal withholding;     // ImpIRPF
    runtime::Decimal net;             // Liquido
};

// A control of the panel with its two-letter slot code.
struct PanelControlEntry {
    QPointer<QWidget> control;
    QString slot;
};

extern QPointer<kit::Browse> EmployerBrowse;
extern QPointer<kit::Browse> WorkerBrowse;
extern QPointer<kit::Browse> PayslipBrowse;
extern QPointer<kit::Say> EmployerBand;
extern QPointer<kit::Say> WorkerBand;
extern QPointer<kit::Say> PayslipBand;
extern std::vector<PanelControlEntry> PanelControls;  // in creation order
extern bool PanelBusy;                                // panel synchronisation suspended
extern std::vector<PayslipRow> PayslipRows;           // payslip rows of the selected relation, as shown

// Sets PanelBusy for a scope and clears it when the scope ends, however it ends.
class PanelBusyScope {
public:
    PanelBusyScope() { PanelBusy = true; }
    ~PanelBusyScope() { PanelBusy = false; }
    PanelBusyScope(const PanelBusyScope&) = delete;
    PanelBusyScope& operator=(const PanelBusyScope&) = delete;
};
