#pragma once
// The withholding summary list of an employer's year, quarter or month: one line per worker paid
// in the period (document, name, pay, withholding, social security, days) and a line of totals,
// on A4 portrait pages of at most 47 worker lines under a repeated header.
#include <QString>

#include <optional>

#include "printing/PrintJob.h"

namespace printing {

// Appends the page header (employer line, title line, column heads, rule); answers 104, the y of
// the first worker line.
double QZLICAB(PrintPage& page, const QString& employerLine, const QString& titleLine);

// The list's pages for the period ("T", "1" to "4", "01" to "12") of the current employer's year;
// nothing, after the information box, when no payslip of that scope belongs to the period. The
// payslip table's order, scope and record are put back.
std::optional<PrintedDocument> withholdingListDocument(const QString& year, const QString& period,
                                                       const QString& nif);

// Prints the list through the print job (preview included).
void QZLISTIRPF(const QString& year, const QString& period, const QString& nif);

}  // namespace printing
