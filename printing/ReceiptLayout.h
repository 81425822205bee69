#pragma once
// The wage receipt's page: the payslip as stored (nothing is calculated again), the employer's and
// the worker's cards, laid out in points on one A4 portrait page.
#include <QString>

#include "payroll/RecordValues.h"
#include "printing/PrintItems.h"
#include "runtime/Date.h"
#include "runtime/Decimal.h"

namespace printing {

// What the receipt reads of the employer's card, as stored (trailing blanks kept); the address is
// the street type, street and number trimmed and joined by blanks, the town line the postcode and
// town trimmed and joined by a blank.
struct EmployerCard {
    QString nombre, nif, naf, address, town, provincia, correo, telefono;
};

// What the receipt reads of the worker's card, as stored.
struct WorkerCard {
    QString nafTra, cateTra;
    runtime::Date antiguedad;
    QString correo, movilTra, contrato;
    runtime::Decimal precioHora;
};

// The value of a payslip field by name (case ignored); nil when the payslip lacks it.
runtime::Value QZRN(const payroll::Values& payslip, const QString& field);
// A rate as the receipt shows it: "--" when the payslip's rates were not stored, else its amount text.
QString QZRTIPO(const payroll::Values& payslip, const QString& rateField);

// One four-column row at y: concept at 40 (250 wide, left), base at 290 (70, right), rate at 365
// (65, right) and amount at 435 (113, right), size 8.
void QZRFILA(PrintPage& page, double y, const QString& label, const QString& base, const QString& rate,
             const QString& amount);
// The heading row of a contribution table and the rule under it.
void QZRCAB(PrintPage& page, double y, const QString& amountHeading);

// "Enero / 2025".
QString periodText(int year, int month);
// "Indefinido", "Temporal", "Fijo discontinuo" or "" for the payslip's contract letter, or the
// card's when the payslip's is empty.
QString contractText(const QString& payslipContract, const QString& cardContract);
// "Salario base", or "Salario base (9 €/hora x 40 horas)" for an hourly payslip whose card has a
// price and whose month has hours.
QString baseSalaryLabel(const QString& mode, const runtime::Decimal& pricePerHour,
                        const runtime::Decimal& hours);

// The receipt's page.
PrintPage QZRDIS(const payroll::Values& payslip, const EmployerCard& employer, const WorkerCard& worker,
                 const QString& period, const runtime::Decimal& totalToDeduct, const QString& warning);

}  // namespace printing
