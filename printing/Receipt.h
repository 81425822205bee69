#pragma once
// The wage receipt of the current payslip: one A4 portrait page with the parties, the month paid,
// the earnings, the worker's contributions and withholding, the net pay, the places to sign and
// the employer's costs and benefit reductions, printed from the payslip as stored. The employer's
// and the worker's cards are read through second, read-only openings of their tables, so that the
// panel's work areas keep their records, orders and scopes.
#include <QString>
#include <QStringList>

#include <optional>

#include "printing/PrintJob.h"

namespace printing {

// Prints the receipt of the current payslip record (its own messages, title "Recibo"); returns
// once its preview has closed.
void QZRECIBO();

// The document QZRECIBO would print for the current payslip, with the document contacts it hands
// to the preview; nothing when a message was shown instead.
struct ReceiptDocument {
    PrintedDocument document;
    QStringList contacts;
};
std::optional<ReceiptDocument> buildReceipt();

}  // namespace printing
