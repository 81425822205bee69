#pragma once
// The install journal: whole table files prepared in a recovery folder are
// swapped in so that an interruption at any moment leaves, once the journal is
// processed, either all old files or all new files in place.
//
// Files in the data folder (the working folder):
//   <journal>      UTF-8 JSON, compact, no end-of-file byte:
//                  ["PREPARADO", [[live name, new path, backup path, live existed], ...]]
//                  paths relative to the data folder, with "\".
//   <journal>.TMP  the journal while it is written; renamed into place only
//                  after it has been flushed, so a journal never exists half written.
//   <mark>         exactly "CONFIRMADO": every entry has been swapped.
//   <mark>.TMP     the mark while it is written and flushed.
// A set-aside live file (roll-back) goes to the entry's new path + ".NO_PUBLICADO".
//
// Order on disk: staged files flushed; journal written, flushed, renamed in,
// folder flushed; renames (never replacing a file); folders flushed; mark
// written, flushed, renamed in, folder flushed; recovery at once. Recovery
// flushes its renames before deleting the journal, and deletes the mark only
// after the journal's deletion is flushed, so a mark never outlives its journal
// but as a leftover. Every file operation goes through dbf::Env::current().
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace payroll {

struct JournalEntry {
    QString liveName;    // table file in the data folder, no path
    QString newPath;     // prepared file, relative to the data folder, with "\"
    QString backupPath;  // where the live file is moved aside
    bool liveExisted = false;

    bool operator==(const JournalEntry&) const = default;
};

// One user of the journal: its files and its rules.
struct JournalKind {
    QString journalFile;           // "QZ_NOM_LOTE.JSON"
    QString markFile;              // "QZ_NOM_LOTE.OK"
    bool swapFollowsFlag = false;  // the swap trusts each entry's flag instead of looking at the file
    // The names and paths this user may journal (beyond the common form).
    std::function<bool(const std::vector<JournalEntry>&)> entriesValid;
};

enum class RecoveryOutcome {
    NoJournal,      // nothing to do (a leftover mark was deleted)
    RolledForward,  // committed: the new files stay
    RolledBack,     // not committed: the old files are back
    Malformed,      // journal not acted upon; everything left in place
    Failed,         // a rename, deletion or flush failed, or the seam could not tell; journal kept
};

struct RecoveryResult {
    RecoveryOutcome outcome = RecoveryOutcome::Failed;
    std::vector<JournalEntry> entries;  // as read from the journal, when it could be read

    bool succeeded() const {
        return outcome == RecoveryOutcome::NoJournal || outcome == RecoveryOutcome::RolledForward ||
               outcome == RecoveryOutcome::RolledBack;
    }
};

inline const char* kJournalState = "PREPARADO";
inline const char* kCommitText = "CONFIRMADO";
inline const char* kSetAsideSuffix = ".NO_PUBLICADO";

// The journal's text, and its entries when the text has the journal's form
// (array of two, the state word, entries of four with texts and a logical,
// paths without ".." or ":").
QByteArray encodeJournal(const std::vector<JournalEntry>& entries);
std::optional<std::vector<JournalEntry>> decodeJournal(const QByteArray& text);

// The name a file is written under before it is renamed into place.
QString temporaryName(const QString& file);

// Swaps the prepared files in under the journal, then runs the recovery at
// once. True when every entry was swapped, the swap committed and rolled
// forward. False before any rename when the journal or mark exists already,
// an entry breaks the kind's rules, a staged file cannot be flushed or the
// journal cannot be written (files untouched). *recovery (optional) receives
// the recovery's result; when it failed the journal is still there.
[[nodiscard]] bool installUnderJournal(const JournalKind& kind, const std::vector<JournalEntry>& entries,
                                       RecoveryResult* recovery = nullptr);

// Finishes or undoes an interrupted swap; removes a stray temporary journal or
// mark. Writes a line to "qz_import.log" when it rolled an install forward or back.
RecoveryResult recoverJournal(const JournalKind& kind);

// The stop text naming the journal and the files kept after a failed recovery.
QString recoveryStopText(const JournalKind& kind, const RecoveryResult& result);

// Start-up form: recovery, and on failure a stop box (title "Error") with
// recoveryStopText. True when no journal is left.
[[nodiscard]] bool recoverAtStartup(const JournalKind& kind);

// ---- The batch payroll's journal ----------------------------------------

// The failure text raised when the install could neither complete nor undo the swap.
inline const char* kBatchRecoveryFailed =
    "No se pudo recuperar el lote. Conserve diario y copias; no siga editando.";

// Swaps newFiles + ".DBF"/".CDX" (a path without extension, normally
// recoveryFolder + "NUEVO") in for HNOMINA.DBF/HNOMINA.CDX, keeping the previous
// files as recoveryFolder + "ORIGINAL.DBF"/".CDX". Both paths are in stored
// form with "\" ("RECUPERACION\NOM...\"). True when the swap committed; false
// when refused or rolled back; raises kBatchRecoveryFailed (a QString) when the
// recovery failed and the journal stays. HNOMINA must be closed.
[[nodiscard]] bool QZNOMINSTALA(const QString& newFiles, const QString& recoveryFolder);

// Start-up recovery of the batch's journal: true when no journal is left;
// false after a stop box naming the journal and the kept files.
[[nodiscard]] bool QZNOMRECUPERA();

}  // namespace payroll
