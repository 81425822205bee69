#pragma once
// Keeping the three lists of the main panel in step: the workers are the
// employer's (scope of CLAVEBAJ2 on the employer number), the payslips the
// worker's (scope of CLAVENOM2 on the relation key); "XXXX" and "XXXXXXXX"
// scope empty lists when nothing is selected. Also the re-positioning after a
// panel action and hiding and showing the panel as a whole.
#include <QString>

#include <cstdint>
#include <functional>

namespace shell {

// The selected employer's number, or "XXXX".
QString QZPREMP();
// The selected worker's relation key, or "XXXXXXXX".
QString QZPRTRA();
// Moves the table to the record and answers whether it is a live record
// (false for 0, a number past the end or a deleted record).
bool QZRECOK(const QString& table, uint32_t record);

// The employer selection changed: re-scopes the workers (keeping that worker
// when it is the employer's), then the payslips.
void QZPRSYNCT(uint32_t workerRecord = 0, uint32_t payslipRecord = 0);
// The worker selection changed: re-scopes the payslips and rebuilds their
// rows (keeping that payslip when it is the relation's, else the newest).
void QZPRSYNCN(uint32_t payslipRecord = 0);

// Runs a panel action, then re-positions the lists on the records selected
// before it; with `isNew` and a true answer, the table's new current record
// takes the place of the one remembered. Answers the action's answer.
bool QZPRACC(const std::function<bool()>& action, const QString& table, bool isNew = false);
// Re-positions the three lists on these records, or on the first of each list
// where a record is gone or no longer belongs to the selection above it.
void QZPRREST(uint32_t employerRecord, uint32_t workerRecord, uint32_t payslipRecord);

// Hides every control of the panel (maintenance mode, full-window lists).
void QZPROCULTAR();
// Shows every control of the panel again.
void showPanelControls();
// Shows the panel again and re-selects the records now current.
void QZPRVUELVE();

// Lends the panel and the main window to maintenance mode, and the panel to the full-window lists.
void installPanelMaintenanceHost();

}  // namespace shell
