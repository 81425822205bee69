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

const QString kAmountPicture = QStringLiteral("@E 999,999.99");

QString text(const WorkArea& area, const char* field) {
    return area.fieldGet(QString::fromLatin1(field)).text();
}

Decimal number(const WorkArea& area, const char* field) {
    return area.fieldGet(QString::fromLatin1(field)).number();
}

void add(IrpfEntry& entry, const Decimal& pay, const Decimal& withholding) {
    entry.pay += pay;
    entry.withholding += withholding;
}

}  // namespace

WithholdingEmployer currentWithholdingEmployer() {
    const WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
    const WorkArea& payslips = Database::require(kPayslipTable);
    WithholdingEmployer employer;
    employer.number = text(employers, "NumCliente");
    employer.nif = text(employers, "Nif");
    employer.label = employer.number.trimmed() + QLatin1Char('-') + text(employers, "Nombre").trimmed();
    employer.year = payslips.eof() ? QString::number(runtime::Clock::today().year()).rightJustified(4, u'0')
                                   : text(payslips, "AnMesNum").left(4);
    return employer;
}

IrpfTotals QZIRPFTOT(const QString& year, const QString& nif) {
    IrpfTotals totals;
    WorkArea& payslips = Database::require(kPayslipTable);
    const ScopedOrder read(payslips, kIrpfTag, yearScope(year, nif));
    const auto inYear = [&] {
        return !payslips.eof() && text(payslips, "AnMesNum").left(4) == year &&
               text(payslips, "NifEmpre") == nif;
    };
    payslips.goTop();
    while (inYear()) {
        const QString document = text(payslips, "Dni");
        std::array<bool, 4> quarterPaid{};
        std::array<bool, 12> monthPaid{};
        bool yearPaid = false;
        for (; inYear() && text(payslips, "Dni") == document; payslips.skip()) {
            const int month = payslipMonth(text(payslips, "AnMesNum"));
            if (month == 0) continue;
            const Decimal pay = number(payslips, "TotDev");
            const Decimal withholding = number(payslips, "ImpIRPF");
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
        for (; !payslips.eof() && text(payslips, "AnMesNum") == key; payslips.skip()) {
            const QString other = text(payslips, "NifEmpre");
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
    return {monthName(payslipMonth(text(payslips, "AnMesNum"))), text(payslips, "Nombre").left(25),
            space + text(payslips, "Dni") + space,
            space + pictureText(number(payslips, "TotDev"), kAmountPicture) + space,
            space + pictureText(number(payslips, "ImpIRPF"), kAmountPicture) + space};
}

}  // namespace printing
