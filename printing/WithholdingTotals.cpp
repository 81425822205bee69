#include "printing/WithholdingTotals.h"

#include "kit/services/MessageBox.h"
#include "printing/ScopedOrder.h"
#include "printing/WithholdingPeriods.h"
#include "runtime/Clock.h"

namespace printing {

using runtime::Database;
using runtime::Decimal;
using runtime::WorkArea;

namespace {

void add(IrpfEntry& entry, const Decimal& pay, const Decimal& withholding) {
    entry.pay += pay;
    entry.withholding += withholding;
}

}  // namespace

WithholdingEmployer currentWithholdingEmployer() {
    const WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    const WorkArea& payslips = Database::require(kPayslipTable);
    WithholdingEmployer employer;
    employer.number = fieldText(employers, "NumCliente");
    employer.nif = fieldText(employers, "Nif");
    employer.label = employer.number.trimmed() + QLatin1Char('-') + fieldText(employers, "Nombre").trimmed();
    employer.year = payslips.eof() ? QString::number(runtime::Clock::today().year()).rightJustified(4, u'0')
                                   : fieldText(payslips, "AnMesNum").left(4);
    return employer;
}

IrpfTotals QZIRPFTOT(const QString& year, const QString& nif) {
    IrpfTotals totals;
    WorkArea& payslips = Database::require(kPayslipTable);
    const ScopedOrder read(payslips, kIrpfTag, yearScope(year, nif));
    const auto inYear = [&] {
        return !payslips.eof() && fieldText(payslips, "AnMesNum").left(4) == year &&
               fieldText(payslips, "NifEmpre") == nif;
    };
    payslips.goTop();
    while (inYear()) {
        const QString document = fieldText(payslips, "Dni");
        std::array<bool, 4> quarterPaid{};
        std::array<bool, 12> monthPaid{};
        bool yearPaid = false;
        for (; inYear() && fieldText(payslips, "Dni") == document; payslips.skip()) {
            const int month = payslipMonth(fieldText(payslips, "AnMesNum"));
            if (month == 0) continue;
            const Decimal pay = fieldNumber(payslips, "TotDev");
            const Decimal withholding = fieldNumber(payslips, "ImpIRPF");
            const int quarter = (month - 1) / 3;
            add(totals.quarters[size_t(quarter)], pay, withholding);
            add(totals.year, pay, withholding);
            add(totals.months[size_t(month - 1)], pay, withholding);
            quarterPaid[size_t(quarter)] = monthPaid[size_t(month - 1)] = yearPaid = true;
        }
        for (size_t q = 0; q < 4; ++q) totals.quarters[q].workers += quarterPaid[q];
        for (size_t m = 0; m < 12; ++m) totals.months[m].workers += monthPaid[m];
        totals.year.workers += yearPaid;
    }
    return totals;
}

OtherNifPayslips payslipsWithOtherNif(const QString& year, const QString& employerNumber,
                                      const QString& nif) {
    OtherNifPayslips others;
    WorkArea& payslips = Database::require(kPayslipTable);
    const ScopedOrder read(payslips, QStringLiteral("ANMESNUM"), std::nullopt);
    for (int month = 1; month <= 12; ++month) {
        const QString key = year + QString::number(month).rightJustified(2, u'0') + employerNumber;
        if (!payslips.seek(key)) continue;
        for (; !payslips.eof() && fieldText(payslips, "AnMesNum") == key; payslips.skip()) {
            const QString other = fieldText(payslips, "NifEmpre");
            if (other == nif) continue;
            ++others.count;
            const QString shown = other.trimmed().isEmpty() ? QStringLiteral("sin NIF") : other.trimmed();
            if (!others.nifs.contains(shown)) others.nifs << shown;
        }
    }
    return others;
}

void announceOtherNif(const QString& year, const OtherNifPayslips& others) {
    if (others.count == 0) return;
    kit::MsgInfo(
        QStringLiteral("Hay %1 nómina(s) de %2 de este empleador con otro NIF (%3). No se incluyen en "
                       "estos totales.")
            .arg(others.count)
            .arg(year, others.nifs.join(QStringLiteral(", "))),
        kWithholdingTitle);
}

QStringList withholdingRowCells(const WorkArea& payslips) {
    const QString space = QStringLiteral(" ");
    return {monthName(payslipMonth(fieldText(payslips, "AnMesNum"))), fieldText(payslips, "Nombre").left(25),
            space + fieldText(payslips, "Dni") + space,
            space + pictureText(fieldNumber(payslips, "TotDev"), kAmountPicture) + space,
            space + pictureText(fieldNumber(payslips, "ImpIRPF"), kAmountPicture) + space};
}

}  // namespace printing
