#pragma once
// The record form of the four main tables: loads the current record (or the
// empty values of a new one) into record values, numbers new employers and
// workers, imports personal data when a new record's document is entered,
// calculates a payslip before it is shown, runs the resource record dialog and
// writes the values back (append, or under a record lock).
#include "records/RecordSaving.h"
#include "records/Values.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit {
class Control;
}

namespace records {

// The form controls of a record (aGets): one slot per field, in dictionary
// order, null where a field has no control.
using Controls = std::vector<kit::Control*>;

// Creates (new flag) or edits the current record of `table`; the title is the
// dialog's, the table look's edit title when empty. True when written.
bool QZFICHA(const QString& table, bool isNew, const QString& title = QString());

// Redisplays every control of the list from its value; null slots are skipped.
void QZREFRESCA(const Controls& controls);

// Leaving a document field (Nif, DniTra) at 1-based `position`: the stored
// form replaces the text; a bad document is refused with its stop box; a good
// one runs the import action, when there is one.
bool QZVALDOC(payroll::Values& values, const Controls& controls, int position,
              const std::function<void()>& importAction);

// Leaving Naf (account code: true) or NafTra (affiliation number: false).
bool QZVALSS(payroll::Values& values, const Controls& controls, int position, bool accountCode);

// The automatic import of a new employer or worker when its document field is
// left: runs `tableImport` once per new document key (kept in lastKey) and,
// when it filled the values, redisplays the controls; the first import error of
// the run is shown. Always true: the document is accepted.
bool QZAUTO(payroll::Values& values, const Controls& controls, const Dictionary& dict, int docPosition,
            const std::function<bool()>& tableImport, QString& lastKey);

}  // namespace records
