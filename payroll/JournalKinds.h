#pragma once
// The two users of the install journal and what each may journal.
//
// Batch payroll: "QZ_NOM_LOTE.JSON" / "QZ_NOM_LOTE.OK"; exactly the entries
// "HNOMINA.DBF" then "HNOMINA.CDX", with new path
// "RECUPERACION\NOM<id>\NUEVO.<ext>" and backup path
// "RECUPERACION\NOM<id>\ORIGINAL.<ext>", one recovery folder for both.
// Restore: "QZ_RESTAURA.JSON" / "QZ_RESTAURA.OK"; 2, 8 or 9 entries among the
// main tables' files and "HNOTAS.DBF", none repeated (2: exactly HNOMINA.DBF
// and HNOMINA.CDX), every path inside "RECUPERACION\".
// Paths are compared without case, with "/" read as "\".
#include "payroll/InstallJournal.h"

namespace payroll {

const JournalKind& batchJournalKind();
const JournalKind& restoreJournalKind();

bool batchEntriesValid(const std::vector<JournalEntry>& entries);
bool restoreEntriesValid(const std::vector<JournalEntry>& entries);

}  // namespace payroll
