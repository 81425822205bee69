#pragma once
// What the withholding window, its summary lists and the certificate share: the payslips of an
// employer's year (the tag IRPF scoped on the year followed by the employer's NIF as stored), the
// months and periods of those payslips, and the amount pictures they are shown with.
#include <QString>

#include "runtime/Decimal.h"
#include "runtime/WorkArea.h"

namespace printing {

inline const QString kWithholdingTitle = QStringLiteral("I.R.P.F.");
inline const QString kPayslipTable = QStringLiteral("HNOMINA");
// Year, employer NIF, worker document, month.
inline const QString kIrpfTag = QStringLiteral("IRPF");

// The scope of an employer's year in the tag IRPF: the year (4 characters) and the NIF as stored.
inline QString yearScope(const QString& year, const QString& nif) {
    return year + nif;
}

// "Enero" to "Diciembre"; empty outside 1 to 12 (the wage receipt names its month with it too).
QString monthName(int month);

// "PRIMER" to "CUARTO"; empty outside 1 to 4.
QString quarterName(int quarter);

// The month of a payslip's AnMesNum (characters 5-6) when it is 1 to 12, else 0.
int payslipMonth(const QString& anMesNum);

// Whether a payslip's month text (characters 5-6 of AnMesNum) belongs to a period: "T" the year,
// "1" to "4" a quarter, "01" to "12" that month.
bool QZIRPFOK(const QString& period, const QString& month);

// The title line of a summary list for a period ("T", "1" to "4", "01" to "12") and year; empty
// for any other code.
QString periodTitleLine(const QString& period, const QString& year);

// The value through a number picture ("@E 999,999.99"), untrimmed. A value too wide for the
// picture is written in full in the same form (the picture would show only asterisks), so that a
// printed total is never unreadable.
QString pictureText(const runtime::Decimal& value, const QString& picture);

// The picture of a worker's or a period's amounts.
inline const QString kAmountPicture = QStringLiteral("@E 999,999.99");

// A field of the current record by name, as text (untrimmed) or as a number.
inline QString fieldText(const runtime::WorkArea& area, const char* field) {
    return area.fieldGet(QString::fromLatin1(field)).text();
}
inline runtime::Decimal fieldNumber(const runtime::WorkArea& area, const char* field) {
    return area.fieldGet(QString::fromLatin1(field)).number();
}

}  // namespace printing
