#include "records/Deletion.h"

#include "kit/services/MessageBox.h"
#include "runtime/Database.h"

namespace records {

bool QZBORRA(const QString& table) {
    runtime::WorkArea& area = runtime::Database::require(table);
    if (area.eof()) return false;
    if (!kit::MsgYesNo(QStringLiteral("Borrar el registro seleccionado?"), QStringLiteral("Borrar")))
        return false;
    if (!area.rlock()) {
        kit::MsgStop(QStringLiteral("El registro está en uso por otro usuario."), QStringLiteral("Error"));
        return false;
    }
    try {
        area.deleteRecord();
        area.commit();
    } catch (...) {
        area.unlock();
        throw;
    }
    area.unlock();
    return true;
}

}  // namespace records
