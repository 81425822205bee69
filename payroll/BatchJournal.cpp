#include "payroll/InstallJournal.h"

#include <vector>

#include "datastore/DataPaths.h"
#include "payroll/JournalKinds.h"
#include "runtime/RuntimeError.h"

namespace payroll {

bool QZNOMINSTALA(const QString& newFiles, const QString& recoveryFolder) {
    std::vector<JournalEntry> entries;
    for (const QString& ext : {QStringLiteral(".DBF"), QStringLiteral(".CDX")}) {
        const QString live = QStringLiteral("HNOMINA") + ext;
        const std::optional<bool> exists = datastore::probeFile(live);
        if (!exists) return false;
        entries.push_back({live, newFiles + ext, recoveryFolder + QStringLiteral("ORIGINAL") + ext, *exists});
    }
    RecoveryResult recovery;
    const bool installed = installUnderJournal(batchJournalKind(), entries, &recovery);
    if (!recovery.succeeded()) runtime::raiseFailure(QString::fromUtf8(kBatchRecoveryFailed));
    return installed;
}

bool QZNOMRECUPERA() {
    return recoverAtStartup(batchJournalKind());
}

}  // namespace payroll
