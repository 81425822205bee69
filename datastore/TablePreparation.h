#pragma once
// Table preparation at start-up: interrupted swaps finished or rolled back,
// the four main tables created when missing, upgraded, checked exactly against
// the data dictionary, indexed, and opened shared for the rest of the run.
#include <QString>

namespace datastore {

// The steps of other subsystems that table preparation calls. The shell
// installs the program's steps at start-up; until then (and in tests that
// install none) this base class does what each step does while its subsystem
// is absent.
class PreparationSteps {
public:
    virtual ~PreparationSteps() = default;
    virtual bool restoreRecovery() { return true; }     // QZRESRECUPERA
    virtual bool payrollRecovery() { return true; }     // QZNOMRECUPERA
    virtual bool workerFieldUpgrade() { return true; }  // QZMIGRA36
    virtual bool workerTagUpgrade() { return true; }    // QZTAGBAJA
    virtual bool payslipTagUpgrades() { return true; }  // QZTAGNOMDESC, QZTAGIRPF
    virtual void keyFill() {}                           // QZRELLENA12
    virtual void officialTables() {}                    // QZTABLASOFICIALES
    virtual bool notesTable();                          // QZNOTASPREPARA: HNOTAS created when missing
};

// Prepares the data folder (the working folder). True when the four tables are
// open shared under their own names; false after the failing step's message.
[[nodiscard]] bool QZPREPARAFICHEROS();

// True when "<table>.DBF" matches its dictionary structure exactly (names
// compared without case); false after a stop box. Changes no file.
[[nodiscard]] bool QZMIGRA10(const QString& table);

// The first free set-aside name table + "_pre23_" + YYYYMMDD + "_" + NNNN + ".CDX".
QString setAsideIndexName(const QString& table);

}  // namespace datastore
