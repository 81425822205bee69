#pragma once
// The withholding window (template "IRPF2") of the selected employer in the year of the selected
// payslip: the workers, pay and withholding of each quarter, the year and each month, the year's
// payslips, and the buttons that print the summary lists and the certificate of the payslip
// moved to in the list. Modal. When it closes, the payslip table's scope is cleared and the main
// panel's payslip list is re-synchronised on its first row.
namespace printing {

void QZIRPF();

}  // namespace printing
