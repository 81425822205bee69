#pragma once
// The rules that check a payslip's entered values and derive its period: the
// month's dates for a registration, the input checks, the contribution period
// with its sub-periods and 30-day whole month, and the benefit percentages.
// Each refusal shows its own stop box and answers false or no value.
#include "payroll/RecordValues.h"
#include "runtime/Date.h"
#include "runtime/Decimal.h"

#include <QString>

#include <optional>

namespace payroll {

// The registration days of a worker inside a month.
struct MonthDates {
    runtime::Date from;
    runtime::Date to;
    int days = 0;  // to - from + 1
};

// The contribution period of a payslip.
struct PeriodResult {
    int contributionDays = 0;
    int benefitDays = 0;
    runtime::Decimal referencePay;
    QString subPeriods;  // CotTramos: "YYYYMMDD-YYYYMMDD:N B; ..."
    runtime::Date from;
    runtime::Date to;
};

// The last day of a month (31-12 for month 12).
runtime::Date QZULTDIA(int year, int month);

// The days of a registration (hire date, leave date or empty) in the month
// "YYYYMM"; no value after its stop box (title "Nómina").
std::optional<MonthDates> QZFECHASNOM(const QString& month, const runtime::Date& hire,
                                      const runtime::Date& leave);

// The checks on a payslip's entered amounts, IRPF percentage, contract and
// pay mode, in that order (title "Nómina").
bool QZNOMENTRADAS(const Values& payslip);

// The contribution period from CotDesde to CotHasta of the payslip inside the
// month [monthFirst, monthLast]; no value after its stop box (title "Períodos").
std::optional<PeriodResult> QZCOTPERIODO(const Dictionary& dict, const Values& payslip,
                                         const runtime::Date& monthFirst, const runtime::Date& monthLast);

// Benefit percentages {common contingencies, unemployment, FOGASA} of the
// payslip's options from a rate-table record; 0 where no benefit applies. No
// value after "Confirme los porcentajes de beneficios de la tabla antes de
// calcular." (stop, "Beneficios") when a benefit applies and the table's
// percentages are not confirmed.
struct BenefitPercentages {
    runtime::Decimal commonContingencies;
    runtime::Decimal unemployment;
    runtime::Decimal fogasa;
};
std::optional<BenefitPercentages> benefitPercentages(const Values& payslip, const Values& rateTable);

// The same from the current record of HTABLAS; the dates are not used.
std::optional<BenefitPercentages> QZBENMES(const Dictionary& dict, const Values& payslip,
                                           const runtime::Date& monthFirst, const runtime::Date& monthLast);

}  // namespace payroll
