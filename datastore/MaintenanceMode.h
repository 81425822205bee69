#pragma once
// Maintenance mode: whole-file operations (index rebuild, backup, restore,
// batch payroll) take the data away from the user interface and from other
// workstations, hold all five tables exclusively without index files, and give
// everything back at the end. Also the failure text of long operations, the
// maintenance folders for kept copies and the copy through an open handle.
//
// Calling order of a maintenance operation:
//   MaintenanceState state;
//   auto failure = runProtected([&] { QZMANTINICIO(state); QZABREEXCLUSIVA(); ...steps... });
//   if (!QZMANTFIN(state)) return false;          // the program is closing
//   closing message (failure ? stop with QZERRORMANT(*failure) : information)
// An operation that leaves a state the next start must repair calls
// QZMANTCERRAR instead of QZMANTFIN.
//
// Failures are raised as a QString (the failure text) or a runtime::RuntimeError.
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/RuntimeError.h"

namespace dbf {
class File;
}

namespace datastore {

// What the program's shell lends maintenance mode: the main window, the main
// panel and the full-window list live above the data store. The shell installs
// its host at start-up; until then (and in tests without a screen) this base
// class does what is right while those parts are absent: nothing.
class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    virtual bool fullBrowseOpen() { return false; }  // FullBrowseOpen
    virtual void closeFullBrowse() {}                // FullBrowseClose
    virtual void setPanelBusy(bool) {}               // PanelBusy
    virtual void hidePanel() {}                      // QZPROCULTAR
    virtual void showPanel() {}                      // every PanelControls entry shown
    // QZPRREST with the saved record numbers of HEMPRESA, HTRABAJA, HNOMINA.
    virtual void restorePanel(uint32_t, uint32_t, uint32_t) {}
    virtual void enableMainWindow(bool) {}
    // Removes the exit question, enables the main window and ends it, so the
    // program shuts down as after "Salir".
    virtual void endProgram() {}
};

// The seven values saved when the mode begins.
struct MaintenanceSnapshot {
    std::array<uint32_t, 4>
        recnos{};  // HEMPRESA, HTRABAJA, HNOMINA, HTABLAS, as they were (also at end of file)
    int selectedArea = 0;
    QString ratesOrder;    // controlling order of HTABLAS, empty when none
    bool autoOpen = true;  // automatic opening of index files
};

// Empty until QZMANTINICIO has saved the snapshot ("not a list").
using MaintenanceState = std::optional<MaintenanceSnapshot>;

// The five tables maintenance mode holds, in opening order.
const std::array<QString, 5>& exclusiveTables();

// Runs the steps under an error trap: a raised failure text, a runtime error
// or anything else thrown becomes the failure value; nullopt when all went well.
std::optional<runtime::FailureValue> runProtected(const std::function<void()>& steps);

// Enters maintenance mode, filling state; errors are raised to the caller's trap.
void QZMANTINICIO(MaintenanceState& state);
// Opens the five tables exclusively, without index files; true, or raises the
// failure text ("Apertura exclusiva de <table>.DBF: ..."). Never answers false.
bool QZABREEXCLUSIVA();
// Leaves maintenance mode: true when normal work goes on, false after it has
// closed the program through QZMANTCERRAR. An empty state answers true at once.
[[nodiscard]] bool QZMANTFIN(const MaintenanceState& state);
// Tells the user that the program closes (stop box "Mantenimiento") and closes it.
void QZMANTCERRAR(const QString& text);
// The failure text of a failure value (the runtime's failure text).
QString QZERRORMANT(const runtime::FailureValue& value);

// Creates a maintenance folder "COPIAS\TMP" + YYYYMMDD + hhmmss + NNNN and
// answers it with a trailing backslash, in that stored form (file-system calls
// take it through runtime::fsPath), or an empty text when none could be made.
QString QZTMPMANT();
// Deletes every listed file of the folder (trailing backslash) and the folder;
// hidden files (a leading dot) and subfolders stay, and so does the folder
// then. Empty argument: nothing. Errors are ignored.
void QZLIMPIATMP(const QString& folder);
// The file's size in bytes, -1 when it does not exist.
qint64 QZTAM(const QString& fileName);
// Copies one file of a table open in maintenance mode to target: ".DBF"
// through the table's open data file, anything else by name. Raises its failure text.
void QZCOPIAMANT(const QString& table, const QString& extension, const QString& target);
// Copies the whole file behind an open handle to a new file target (stored
// form). Reads are positional, so the source has no position to disturb.
// Raises its failure text; a partly written target stays where it is.
void QZCOPIAHANDLE(dbf::File* handle, const QString& target);

}  // namespace datastore
