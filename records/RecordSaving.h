#pragma once
// Writing a record form's values back, and the copy of a new worker's earlier registration.
#include "records/Values.h"

#include <QString>

namespace records {

// A new worker's earlier registration of the same document (the one with the
// highest record number): its personal data copied into the values, with an
// information box. False when there is none.
bool QZIMPALTA(Values& worker);

// Writes the accepted values: append for a new record, under a record lock for
// an existing one; derives the relation key of a new worker and the keys of a
// payslip. False after its stop box when the append or the lock is refused.
[[nodiscard]] bool saveRecord(const QString& table, const Dictionary& dict, const Values& values, bool isNew);

}  // namespace records
