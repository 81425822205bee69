#pragma once
// The payslip's worker card: finding it, deriving the payslip's reference pay,
// benefit options and period from it, and the rule that an employer has at
// most one large-family worker at a time. Walks over HTRABAJA go by record
// number, skip deleted records whatever the deleted-record setting, need no
// index, and put the record pointer back on every exit.
#include "payroll/RecordValues.h"

#include <cstdint>

namespace payroll {

// Finds the single worker card of the payslip's relation (ClaveNom) and writes
// RetMes, the benefit options and dates, CotDesde, CotHasta and TDias into the
// payslip values. On success *cardRecord (when given) is the card's record
// number. Refusals show their stop box and answer false.
bool QZAUTONOM(Values& payslip, uint32_t* cardRecord = nullptr);

// The benefit options check: with BenFam set, the large-family rule on the
// current record of HTRABAJA (QZBENFAMILIA).
bool QZBENVAL(const Dictionary& dict, const Values& payslip, const QString& table);

// QZFAMUNICA on the current record of HTRABAJA; the arguments are not used.
bool QZBENFAMILIA(const Dictionary& dict, const Values& payslip, const QString& table);

// The large-family rule on a worker card (HTRABAJA values in dictionary
// order); refusals show their stop box (title "Trabajadora").
bool QZFAMUNICA(const Values& card);

}  // namespace payroll
