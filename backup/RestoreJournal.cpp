// The restore's recovery folder and its instance of the install journal.
#include <memory>
#include <vector>

#include "backup/BackupFiles.h"
#include "backup/Restore.h"
#include "datastore/DataPaths.h"
#include "dbf/FileSeam.h"
#include "payroll/InstallJournal.h"
#include "payroll/JournalKinds.h"
#include "runtime/Clock.h"
#include "runtime/Paths.h"

namespace backup {

namespace {

// A restored file replaces a live one with the live one's permissions; one
// with no live file to replace keeps those the driver gave it.
bool takeLiveModes(const std::vector<payroll::JournalEntry>& entries) {
    dbf::Env* env = dbf::Env::current();
    for (const payroll::JournalEntry& e : entries) {
        if (!e.liveExisted) continue;
        uint32_t live = 0, staged = 0;
        if (!env->fileMode(runtime::driverPath(e.liveName), &live).isOk() ||
            !env->fileMode(runtime::driverPath(e.newPath), &staged).isOk())
            return false;
        if (live != staged && !env->setFileMode(runtime::driverPath(e.newPath), live).isOk()) return false;
    }
    return true;
}

// Every file of the recovery folder, and the folder, forced to disk.
bool syncRecoveryFolder(const QString& recoveryFolder) {
    dbf::Env* env = dbf::Env::current();
    QString folder = runtime::fsPath(recoveryFolder);
    while (folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    std::vector<dbf::DirEntry> files;
    if (!env->listDir(folder.toStdString(), &files).isOk()) return false;
    for (const dbf::DirEntry& entry : files) {
        if (entry.isDir) continue;
        std::unique_ptr<dbf::File> file;
        if (!env->open(folder.toStdString() + "/" + entry.name, dbf::OpenMode::ReadWrite, &file).isOk() ||
            !file->sync().isOk())
            return false;
    }
    return env->syncDir(folder.toStdString()).isOk();
}

}  // namespace

QString QZTMPRES() {
    dbf::Env* env = dbf::Env::current();
    if (!env->exists("RECUPERACION")) (void)env->makeDir("RECUPERACION");
    for (int counter = 1; counter <= 9999; ++counter) {
        const QString name = QStringLiteral("RECUPERACION\\RES") +
                             runtime::Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")) +
                             QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
        if (env->exists(runtime::driverPath(name))) continue;
        // The previous data will wait here: the folder is its owner's only.
        return makePrivateFolder(name) ? name + QStringLiteral("\\") : QString();
    }
    return {};
}

bool QZRESINSTALA(const QStringList& tables, const QString& recoveryFolder) {
    std::vector<payroll::JournalEntry> entries;
    for (const QString& table : tables) {
        for (const QString& live : tableFiles(table)) {
            const std::optional<bool> exists = datastore::probeFile(live);
            if (!exists) return false;
            entries.push_back(
                {live, recoveryFolder + live, recoveryFolder + QStringLiteral("ANTES_") + live, *exists});
        }
    }
    if (!takeLiveModes(entries) || !syncRecoveryFolder(recoveryFolder)) return false;
    return payroll::installUnderJournal(payroll::restoreJournalKind(), entries);
}

bool QZRESRECUPERA() {
    return payroll::recoverAtStartup(payroll::restoreJournalKind());
}

}  // namespace backup
