#include "records/ImportState.h"

#include "records/ModuleState.h"

namespace records {

bool QZIMPORTA(const QString& table, Values& values, const QString& siblingTable, const QString& field,
               const std::source_location& caller) {
    const SiblingImport& import = moduleState().siblingImport;
    return import ? import(table, values, siblingTable, field, caller) : false;
}

}  // namespace records
