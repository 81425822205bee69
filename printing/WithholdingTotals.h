#pragma once
// The withholding window's figures: the employer and year it is opened for, the totals of that
// year by quarter, year and month, the payslips of the same employer number made with another NIF,
// and the cells of its payslip list. Reads put back the payslip table's order, scope and record.
#include <QString>
#include <QStringList>

#include <array>

#include "runtime/Database.h"
#include "runtime/Decimal.h"

namespace printing {

// The window's values, fixed when it opens.
struct WithholdingEmployer {
    QString number;  // NumCliente
    QString nif;     // Nif as stored (10 characters)
    QString label;   // NumCliente trimmed + "-" + Nombre trimmed
    QString year;    // 4 characters
};

// The current employer, and the year of the current payslip (this year's when the payslip table
// is at its end).
WithholdingEmployer currentWithholdingEmployer();

struct IrpfEntry {
    int workers = 0;  // different documents paid in the period
    runtime::Decimal pay;
    runtime::Decimal withholding;
};

struct IrpfTotals {
    std::array<IrpfEntry, 4> quarters;
    IrpfEntry year;
    std::array<IrpfEntry, 12> months;
};

// The totals of the employer's year: sums of TotDev and ImpIRPF of the payslips whose month is 1
// to 12, and the different documents paid in each period. A payslip with any other month counts
// nowhere.
IrpfTotals QZIRPFTOT(const QString& year, const QString& nif);

// The payslips of a year whose AnMesNum carries the employer number but whose NifEmpre is not the
// NIF asked for (made before the employer's NIF was corrected), found month by month.
struct OtherNifPayslips {
    int count = 0;
    QStringList nifs;  // trimmed ("sin NIF" for a blank one), in the order met, each once
};
OtherNifPayslips payslipsWithOtherNif(const QString& year, const QString& employerNumber, const QString& nif);

// Says, in an information box, that those payslips are not in the totals; nothing when there are none.
void announceOtherNif(const QString& year, const OtherNifPayslips& others);

// The five cells of the window's payslip list for the table's current record: the month's name
// (empty when it is not 1 to 12), the first 25 characters of the name, the document, the pay and
// the withholding.
QStringList withholdingRowCells(const runtime::WorkArea& payslips);

}  // namespace printing
