// The field upgrade of the worker table (HorasMes added as its last field).
#include <cerrno>
#include <cstring>

#include "datastore/DataDictionary.h"
#include "datastore/FileSteps.h"
#include "datastore/IndexTags.h"
#include "datastore/MaintenanceMode.h"
#include "datastore/StartupUpgrades.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace datastore {

using runtime::Database;
using runtime::kCrLf;

namespace {

const QString kTitle = QStringLiteral("Datos v39");
const QString kCheckAlias = QStringLiteral("QZ_CHK36");
const QString kNewAlias = QStringLiteral("QZ_NEW36");
// The old table, held exclusively while it is replaced.
const QString kOldAlias = QStringLiteral("QZ_OLD36");

// Appends every live record of source to target, fields matched by name, the
// fields target has and source lacks left empty. When each field they share
// has the same type, width and decimals (the older layout lacks only the last
// field), the field bytes are copied as they are, many records to a write;
// otherwise each value goes through the driver's conversion.
void appendLiveRecords(runtime::WorkArea& source, runtime::WorkArea& target) {
    dbf::Table& from = source.table();
    dbf::Table& to = target.table();
    struct Piece {
        uint32_t from, to, width;
    };
    std::vector<Piece> pieces;
    for (const dbf::FieldInfo& field : to.fields()) {
        const int at = from.fieldPos(field.name);
        if (at == 0) continue;
        const dbf::FieldInfo& theirs = from.fields()[static_cast<size_t>(at - 1)];
        if (theirs.type != field.type || theirs.width != field.width || theirs.decimals != field.decimals) {
            target.appendFrom(source);
            return;
        }
        pieces.push_back({theirs.offset, field.offset, field.width});
    }
    constexpr size_t kBatchBytes = 1 << 20;
    const std::string blank = to.dbf().blankRecord();
    std::string batch;
    runtime::raiseIfFailed(from.forEachRecord([&](uint32_t, std::string_view record) {
        if (record[0] == '*') return dbf::Status::ok();  // deleted records are not carried over
        const size_t at = batch.size();
        batch += blank;
        for (const Piece& piece : pieces)
            std::memcpy(&batch[at + piece.to], record.data() + piece.from, piece.width);
        if (batch.size() < kBatchBytes) return dbf::Status::ok();
        const dbf::Status written = to.appendRecords(batch);
        batch.clear();
        return written;
    }));
    runtime::raiseIfFailed(to.appendRecords(batch));
}

// One attempt at the upgrade, and what it has to undo when it fails.
class WorkerTableUpgrade {
public:
    explicit WorkerTableUpgrade(const QString& table)
        : table_(table),
          file_(table + QStringLiteral(".DBF")),
          upgradeFile_(table + QStringLiteral("_N.DBF")),
          index_(table + QStringLiteral(".CDX")) {}

    // Raises the failure text of the step that failed, after the roll-back.
    QString run() {
        try {
            steps();
        } catch (...) {
            rollBack();
            throw;
        }
        runtime::closeQuietly(kOldAlias);
        return datedCopy_;
    }

private:
    void steps() {
        const QString keepOld =
            QStringLiteral("No puedo conservar la ") + file_ + QStringLiteral(" anterior.");
        // Nobody else may read or write the table until the new one is in place.
        if (Database::use(table_, kOldAlias, runtime::ShareMode::Exclusive, true) == 0 || Database::netErr())
            runtime::raiseFailure(keepOld);
        runtime::WorkArea& old = Database::require(kOldAlias);

        Database::create(upgradeFile_, driverStructure(QZESTR(table_)));
        if (Database::use(upgradeFile_, kNewAlias, runtime::ShareMode::Exclusive) == 0 || Database::netErr())
            runtime::raiseFailure(QStringLiteral("No puedo crear ") + table_ + QStringLiteral("_N.DBF."));
        runtime::WorkArea& upgraded = Database::require(kNewAlias);
        // Fields by name; HorasMes stays 0; deleted records are not carried over.
        appendLiveRecords(old, upgraded);
        upgraded.commit();
        Database::close(kNewAlias);
        syncFile(upgradeFile_);

        // The dated copy: the old file under a second name, the table staying where it is.
        const QString dated = datedCopyName(table_);
        datedCopy_ = dated;
        try {
            linkOrCopy(file_, old.table().dbf().file(), dated);
            syncFolder();
        } catch (const runtime::RuntimeError& error) {
            if (error.osCode == EEXIST) datedCopy_.clear();  // someone else's file: not ours to delete
            runtime::raiseFailure(keepOld, error);
        } catch (...) {
            runtime::raiseFailure(keepOld);
        }

        // The old index goes before the new table comes: its record numbers
        // would not match the new table's, and with the old table it is
        // simply built again at the next start.
        if (fileThere(index_)) {
            try {
                removeFile(index_);
                syncFolder();
            } catch (...) {
                runtime::raiseFailure(QStringLiteral("No puedo retirar el índice antiguo de ") + table_ +
                                      QStringLiteral("."));
            }
        }

        try {
            renameFile(upgradeFile_, file_);
        } catch (...) {
            runtime::raiseFailure(QStringLiteral("No puedo dejar la nueva ") + file_ +
                                  QStringLiteral(" en su sitio."));
        }
        // The new table is in place. Should its entry not reach the disk, a
        // power cut brings back the old table without index, and the next
        // start upgrades it again from the same records: nothing is lost.
        try {
            syncFolder();
        } catch (...) {
        }
    }

    void rollBack() noexcept {
        runtime::closeQuietly(kNewAlias);
        removeQuietly(upgradeFile_);
        // The table never left its name; the dated name this attempt gave it
        // goes, so that the next attempt takes the same counter.
        if (!datedCopy_.isEmpty()) {
            removeQuietly(datedCopy_);
            try {
                syncFolder();
            } catch (...) {
            }
        }
        runtime::closeQuietly(kOldAlias);
    }

    QString table_, file_, upgradeFile_, index_;
    QString datedCopy_;
};

}  // namespace

QString datedCopyName(const QString& table) {
    const QString date = runtime::Clock::today().toString(QStringLiteral("yyyyMMdd"));
    for (int counter = 1;; ++counter) {
        const QString name = table + QStringLiteral("_pre36_") + date + QStringLiteral("_") +
                             QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0')) +
                             QStringLiteral(".DBF");
        if (!fileThere(name)) return name;
    }
}

bool QZMIGRA36(const QString& table) {
    const QString file = table + QStringLiteral(".DBF");
    if (!fileThere(file)) return true;
    runtime::SettingsGuard keepSettings;
    runtime::SelectGuard keepSelection;
    Database::setAutoOpen(false);

    const QString cannotCheck =
        QStringLiteral("No puedo comprobar la estructura de ") + file + QStringLiteral(".");
    int area = 0;
    try {
        area = Database::use(table, kCheckAlias, runtime::ShareMode::Shared, true);
    } catch (const runtime::RuntimeError& error) {
        // A file that is not a table we can read: refused, naming it.
        kit::MsgStop(cannotCheck + kCrLf + runtime::failureText(error), kTitle);
        return false;
    }
    if (Database::netErr() || area == 0 || !Database::area(kCheckAlias)) {
        kit::MsgStop(cannotCheck, kTitle);
        return false;
    }
    const size_t fields = Database::area(area)->structure().size();
    Database::close(kCheckAlias);
    // Only a table with exactly one field fewer is upgraded; the structure
    // check that follows decides on every other.
    if (fields + 1 != QZESTR(table).size()) return true;

    QString datedCopy;
    const std::optional<runtime::FailureValue> failure =
        runProtected([&] { datedCopy = WorkerTableUpgrade(table).run(); });
    if (failure) {
        kit::MsgStop(QStringLiteral("No he podido añadir el campo Horas al mes a ") + file +
                         QStringLiteral(". No se ha tocado la tabla.") + kCrLf + QZERRORMANT(*failure),
                     kTitle);
        return false;
    }
    kit::MsgInfo(file + QStringLiteral(" actualizada: nuevo campo 'Horas al mes'.") + kCrLf +
                     QStringLiteral("Copia de la tabla anterior: ") + datedCopy,
                 kTitle);
    return true;
}

}  // namespace datastore
