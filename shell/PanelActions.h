#pragma once
// The actions of the main panel's buttons and double clicks, and the guarded
// ones: deleting an employer or a worker, a new worker for the selected
// employer, new payslips of a month.
#include <QString>

namespace shell {

// Makes the twelve buttons E1-E4, T1-T3, N1-N5 for a client area W x H.
void addPanelButtons(int W, int H);
// Runs the action of a button slot ("E1" ... "N5"), as pressing it does.
void panelButtonAction(const QString& slot);

// Deletes the current employer ("HEMPRESA") or worker ("HTRABAJA") unless it
// still has workers or payslips, which a stop box says.
void QZPRBORRA(const QString& table);
// A new worker for the selected employer.
void QZPRTRANUEVA();
// New payslips of a month for the selected worker, or for all relations; true
// when the batch payroll installed them.
bool QZPRNOMNUEVA();

}  // namespace shell
