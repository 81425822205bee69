#include "records/Deletion.h"

#include "kit/services/MessageBox.h"
#include "records/LockedChange.h"
#include "runtime/Database.h"

namespace records {

bool QZBORRA(const QString& table) {
    runtime::WorkArea& area = runtime::Database::require(table);
    if (area.eof()) return false;
    if (!kit::MsgYesNo(QStringLiteral("Borrar el registro seleccionado?"), QStringLiteral("Borrar")))
        return false;
    if (!lockCurrentRecord(area)) return false;
    commitAndUnlock(area, [&] { area.deleteRecord(); });
    return true;
}

}  // namespace records
