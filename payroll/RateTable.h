#pragma once
// A yearly rate-table record (HTABLAS): its validation, the effective rates
// the rate-table form shows, and field access on the current record.
#include "payroll/RecordValues.h"

#include <QString>

namespace payroll {

// Validates a rate-table record: the fourteen percentages within 0..100, no
// negative limit or base, no bracket with a limit but without base, and the
// non-zero limits strictly ascending. Shows its stop box (title "Tabla del
// año") and answers false at the first failure.
bool QZTABLAVAL(const Values& rateTable);

// The effective rate of row 1..7 (identifiers 1301..1307): the rate reduced by
// its reduction, rate x (1 - reduction / 100), rounded to two decimals. 0 for
// a row outside 1..7.
runtime::Decimal QZTABEFECTIVO(const Values& rateTable, const Dictionary& dict, int row);

// The number with the picture "@E 99.99", blanks around removed ("18,88").
QString QZRTIPOVALOR(const runtime::Decimal& number);

// The value of a field of the current record of HTABLAS; 0 when the table has
// no field of that name.
runtime::Value QZTAB(const QString& field);

}  // namespace payroll
