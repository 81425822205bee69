#pragma once
// Deleting a record after confirmation, under a record lock taken only for
// the moment of the delete. The main panel (after its own guards) and the
// list of rate tables use it.
#include <QString>

namespace records {

// Deletes the current record of the table after the question "Borrar el
// registro seleccionado?"; a table at its end does nothing, "no" does nothing
// and a lock held elsewhere is refused with its stop box. True when deleted.
bool QZBORRA(const QString& table);

}  // namespace records
