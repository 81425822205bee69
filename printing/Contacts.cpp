#include "printing/Contacts.h"

#include "printing/ModuleState.h"
#include "runtime/Database.h"

namespace printing {

QStringList QZPRVCONTACTOS(const std::optional<QStringList>& contacts) {
    if (contacts) moduleState().PreviewContacts = *contacts;
    return moduleState().PreviewContacts;
}

QString QZPRVDESTINO(const QString& title, bool workerFlag, bool emailFlag) {
    const QStringList contacts = QZPRVCONTACTOS();
    if (title.startsWith(kReceiptTitlePrefix)) {
        // The open tables are never consulted for a receipt.
        if (contacts.size() != 5 || !contacts.first().startsWith(title)) return {};
        const int element = workerFlag ? (emailFlag ? 4 : 5) : (emailFlag ? 2 : 3);
        return contacts.at(element - 1).trimmed();
    }
    const QString table = workerFlag ? QStringLiteral("HTRABAJA") : QStringLiteral("HEMPRESA");
    const QString field = emailFlag    ? QStringLiteral("Correo")
                          : workerFlag ? QStringLiteral("MovilTra")
                                       : QStringLiteral("Telefono");
    runtime::WorkArea* area = runtime::Database::area(table);
    if (!area || area->eof() || area->bof() || area->fieldPos(field) == 0) return {};
    const runtime::Value value = area->fieldGet(field);
    return value.isCharacter() ? value.text().trimmed() : QString();
}

bool sentToWorker(const QString& title, int pageCount) {
    if (pageCount > 1) return false;
    return title.startsWith(QStringLiteral("Nómina")) || title.startsWith(kReceiptTitlePrefix);
}

}  // namespace printing
