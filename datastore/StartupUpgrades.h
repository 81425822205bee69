#pragma once
// The start-up upgrades of older data folders, called by table preparation:
// the worker table gains its last field, the index files gain their newer tags
// (and lose CLAVEBAJA), and once per data folder the relation keys are filled
// in from the payslip history. Each changes nothing when the data is current.
#include <QString>

namespace datastore {

// The field upgrade of the worker table (table is "HTRABAJA"): a table with
// exactly one field fewer than its dictionary is rewritten with every field,
// its deleted records left out; the old file stays under a dated name. True
// when start-up may go on; false after its stop box (title "Datos v39").
//
// "<table>.DBF" is always there and always either the old table or the whole
// new one: the table is held exclusively from before its records are read
// until the new file has replaced it; the dated copy is a second name of the
// old file (or a synced copy), and the new file replaces the old one in one
// rename, after the old index file is gone, each step synced to disk.
[[nodiscard]] bool QZMIGRA36(const QString& table);

// The tag upgrade of "HTRABAJA.CDX": CLAVEBAJA destroyed, CLAVEBAJ2 created
// when missing. False after the stop box of a refused exclusive opening.
[[nodiscard]] bool QZTAGBAJA();
// The tag upgrades of "HNOMINA.CDX": CLAVENOM2 and IRPF created when missing,
// after the tags the file holds. False after the stop box of a refused opening.
[[nodiscard]] bool QZTAGNOMDESC();
[[nodiscard]] bool QZTAGIRPF();

// The one-time key fill of payslip and worker relation keys, run once the four
// tables are open shared; it writes the marker "QZ_V12.OK" and never runs
// again while the marker is there.
void QZRELLENA12();

// The first free dated name of the worker table before its field upgrade:
// table + "_pre36_" + YYYYMMDD + "_" + NNNN + ".DBF".
QString datedCopyName(const QString& table);

}  // namespace datastore
