#pragma once
// The document contacts: what the wage receipt hands to the preview right before it prints (its
// title, the employer's e-mail and phone, the worker's e-mail and mobile), so that sending it
// addresses the receipt's own parties; for any other document the employer or worker selected in
// the main panel.
#include <QString>
#include <QStringList>

#include <optional>

namespace printing {

// How a wage receipt's title begins, which is how its contacts are told from any other document's.
inline const QString kReceiptTitlePrefix = QStringLiteral("Recibo de salarios - ");

// With contacts, a copy of them becomes the document contacts first; answers a copy of the
// document contacts.
QStringList QZPRVCONTACTOS(const std::optional<QStringList>& contacts = std::nullopt);

// The recipient's e-mail address (emailFlag) or phone of a document, trimmed; "" when none is
// known. A receipt (its title begins with "Recibo de salarios - ") takes it from the contacts
// only, and only when they are a receipt's whose title begins with this one; any other document
// from the current record of the worker (workerFlag) or employer table, when open and on a record.
QString QZPRVDESTINO(const QString& title, bool workerFlag, bool emailFlag);

// Whose contact a document is sent to: the worker's for a one-page payslip or receipt, the
// employer's for anything else.
bool sentToWorker(const QString& title, int pageCount);

}  // namespace printing
