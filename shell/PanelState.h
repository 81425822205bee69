#pragma once
// What the main panel keeps of its rows and controls.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "runtime/Decimal.h"

namespace shell {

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

}  // namespace shell
