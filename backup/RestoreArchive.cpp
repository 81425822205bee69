#include "backup/RestoreArchive.h"

#include <QSet>

#include "backup/Restore.h"
#include "dbf/FileSeam.h"
#include "runtime/Paths.h"

namespace backup {

namespace {

const QStringList& mainTableNames() {
    static const QStringList names = {QStringLiteral("HEMPRESA"), QStringLiteral("HTRABAJA"),
                                      QStringLiteral("HNOMINA"), QStringLiteral("HTABLAS")};
    return names;
}

const QString kNotesData = QStringLiteral("HNOTAS.DBF");

// More entries than the nine table files are never acceptable: the listing
// stops there.
constexpr size_t kMostEntriesListed = 10;

bool fitsOnDisk(const QString& folder, uint64_t bytes) {
    uint64_t free = 0;
    if (!dbf::Env::current()->freeSpace(runtime::fsPath(folder).toStdString(), &free).isOk()) return false;
    return free >= kFreeSpaceMargin && bytes <= free - kFreeSpaceMargin;
}

}  // namespace

bool QZZIPELEGIBLE(const std::optional<QStringList>& names) {
    if (!names) return false;
    QSet<QString> seen;
    for (const QString& name : *names) {
        if (name.size() < 5) return false;
        const QString upper = name.toUpper();
        if (seen.contains(upper)) return false;
        if (upper != kNotesData) {
            const QString extension = upper.right(4);
            if (!mainTableNames().contains(upper.chopped(4)) ||
                (extension != QStringLiteral(".DBF") && extension != QStringLiteral(".CDX")))
                return false;
        }
        seen.insert(upper);
    }
    for (const QString& table : mainTableNames())
        if (!seen.contains(table + QStringLiteral(".DBF"))) return false;
    return true;
}

RestoreArchive::RestoreArchive(const QString& archivePath)
    : reader_(archivePath.toStdString()),
      entries_(reader_.entries(kMostEntriesListed).value_or(std::vector<ZipEntry>{})) {}

ArchiveCheck RestoreArchive::check(const QString& recoveryFolder) {
    // An unreadable file is an empty list, which lacks the four tables.
    QStringList names;
    for (const ZipEntry& entry : entries_) {
        if (!entry.regularFile) return ArchiveCheck::Incompatible;
        names << entry.name;
    }
    if (!QZZIPELEGIBLE(names)) return ArchiveCheck::Incompatible;
    for (const ZipEntry& entry : entries_)
        if (!ZipReader::extractable(entry)) return ArchiveCheck::CannotExtract;
    return fitsOnDisk(recoveryFolder, bytes()) ? ArchiveCheck::Extractable : ArchiveCheck::CannotExtract;
}

uint64_t RestoreArchive::bytes() const {
    uint64_t total = 0;
    for (const ZipEntry& entry : entries_) total += entry.size;
    return total;
}

QStringList RestoreArchive::tables() const {
    QStringList tables = mainTableNames();
    for (const ZipEntry& entry : entries_)
        if (entry.name.toUpper() == kNotesData) tables << QStringLiteral("HNOTAS");
    return tables;
}

uint64_t RestoreArchive::bytesOf(const QString& table) const {
    uint64_t total = 0;
    for (const ZipEntry& entry : entries_)
        if (entry.name.size() > 4 && entry.name.toUpper().chopped(4) == table) total += entry.size;
    return total;
}

bool RestoreArchive::extract(const QString& recoveryFolder, const ByteProgress& progress) {
    uint64_t before = 0;
    for (const ZipEntry& entry : entries_) {
        // Under the name the check matched: a case-sensitive file system must
        // find "HEMPRESA.DBF" for an entry named "hempresa.dbf".
        const QString name = entry.name.toUpper();
        ExtractOptions options;
        options.synced = true;
        if (progress) options.progress = [&](uint64_t bytes) { progress(before + bytes); };
        if (!reader_.extract(entry, runtime::fsPath(recoveryFolder + name).toStdString(), options))
            return false;
        before += entry.size;
    }
    return true;
}

}  // namespace backup
