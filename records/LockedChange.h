#pragma once
// A change of one record under its record lock: refused when another user
// holds the record, committed with the lock released however the change ends.
// Saving a record form and deleting a record both write this way.
#include <functional>

namespace runtime {
class WorkArea;
}

namespace records {

// Locks the area's current record; a lock held elsewhere is refused with the
// stop box "El registro está en uso por otro usuario." and false.
[[nodiscard]] bool lockCurrentRecord(runtime::WorkArea& area);

// Makes the change on the locked (or just appended) record and commits it;
// the lock is released whether the change and the commit succeed or raise.
void commitAndUnlock(runtime::WorkArea& area, const std::function<void()>& change);

}  // namespace records
