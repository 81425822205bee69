#pragma once
// Table preparation at start-up: interrupted swaps finished or rolled back,
// the four main tables created when missing, upgraded, checked exactly against
// the data dictionary, indexed, and opened shared for the rest of the run.
#include <QString>

#include <functional>

// The steps of other subsystems that table preparation calls. Each defaults to
// what it does while that subsystem is absent; start-up installs the real ones.
struct PreparationSteps {
    std::function<bool()> restoreRecovery = [] { return true; };     // QZRESRECUPERA
    std::function<bool()> payrollRecovery = [] { return true; };     // QZNOMRECUPERA
    std::function<bool()> workerFieldUpgrade = [] { return true; };  // QZMIGRA36
    std::function<bool()> workerTagUpgrade = [] { return true; };    // QZTAGBAJA
    std::function<bool()> payslipTagUpgrades = [] { return true; };  // QZTAGNOMDESC, QZTAGIRPF
    std::function<void()> keyFill = [] {};                           // QZRELLENA12
    std::function<void()> officialTables = [] {};                    // QZTABLASOFICIALES
    std::function<bool()> notesTable;  // QZNOTASPREPARA (default: create HNOTAS when missing)
};

PreparationSteps& preparationSteps();

// Prepares the data folder (the working folder). True when the four tables are
// open shared under their own names; false after the failing step's message.
bool QZPREPARAFICHEROS();

// True when "<table>.DBF" matches its dictionary structure exactly (names
// compared without case); false after a stop box. Changes no file.
bool QZMIGRA10(const QString& table);

// The first free set-aside name table + "_pre23_" + YYYYMMDD + "_" + NNNN + ".CDX".
QString setAsideIndexName(const QString& table);
