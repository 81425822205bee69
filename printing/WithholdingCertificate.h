#pragma once
// The yearly withholding certificate of the worker of the current payslip: one A4 portrait page
// with the issuer, the employer, the worker (from her card, or from the payslip when the card is
// not found), the year's pay, withholding and social security with that employer, the employer's
// signature image when there is one, and the place and date.
#include <QString>

#include <optional>

#include "printing/PrintJob.h"
#include "runtime/Date.h"

namespace printing {

// "En " + town + ", a " + day without leading zero + " de " + month name + " de " + year.
QString certificateDateLine(const QString& town, const runtime::Date& date);

// The certificate's page; nothing, after its box, when the date is empty, no payslip is current
// or the employer's year holds no payslip of its document. Every order, scope and record moved
// is put back.
std::optional<PrintedDocument> withholdingCertificateDocument(const QString& year,
                                                              const QString& employerNumber,
                                                              const QString& nif, const runtime::Date& date);

// Prints the certificate through the print job (preview included).
void QZCERTIRPF(const QString& year, const QString& employerNumber, const QString& nif,
                const runtime::Date& date);

}  // namespace printing
