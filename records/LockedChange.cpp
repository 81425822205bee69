#include "records/LockedChange.h"

#include "kit/services/MessageBox.h"
#include "runtime/WorkArea.h"

namespace records {

bool lockCurrentRecord(runtime::WorkArea& area) {
    if (area.rlock()) return true;
    kit::MsgStop(QStringLiteral("El registro está en uso por otro usuario."), QStringLiteral("Error"));
    return false;
}

void commitAndUnlock(runtime::WorkArea& area, const std::function<void()>& change) {
    try {
        change();
        area.commit();
    } catch (...) {
        area.unlock();
        throw;
    }
    area.unlock();
}

}  // namespace records
