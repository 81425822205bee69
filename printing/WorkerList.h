#pragma once
// The printed list of workers, from the full-window list of workers: every live worker record in
// the order and scope the list leaves the worker table in, a block of six lines per worker, five
// blocks to an A4 landscape page, handed to the print preview.
#include "printing/PrintItems.h"

namespace printing {

// QZLISTTRA: prints the list ("No hay trabajadoras que listar." when the order counts no keys);
// puts back the worker table's record and the selected work area.
void QZLISTTRA();

// QZLTCAB: appends the page header.
void QZLTCAB(PrintPage& page);

// QZLTREG: appends the block of HTRABAJA's current record with its top line at y; answers y + 90.
double QZLTREG(PrintPage& page, double y);

}  // namespace printing
