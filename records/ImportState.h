#pragma once
// The import of personal data from the sibling program's tables, as the record
// forms see it: the import itself lives with the sibling tables, above the
// records; the shell installs it in the records' module state at start-up
// (until then nothing is imported).
#include "records/Values.h"

#include <QString>

#include <functional>
#include <source_location>

namespace records {

// QZIMPORTA (table, record values, sibling table, document field, where the
// form asked): true when a matching sibling record was found and its fields
// copied into the values.
using SiblingImport = std::function<bool(const QString& table, Values& values, const QString& siblingTable,
                                         const QString& field, const std::source_location& caller)>;

// Runs the installed import.
bool QZIMPORTA(const QString& table, Values& values, const QString& siblingTable, const QString& field,
               const std::source_location& caller = std::source_location::current());

}  // namespace records
