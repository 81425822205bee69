#pragma once
// The archive side of the restore: the entries an archive offers, their
// check, and their extraction into the recovery folder. An archive comes from
// outside: whatever cannot be extracted soundly is refused before or while it
// is written, and nothing is written outside the recovery folder.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "backup/Backup.h"
#include "backup/ZipReader.h"

namespace backup {

// What is kept free on the data folder's file system beyond the declared
// sizes of the entries (the fresh index files need room too).
inline constexpr uint64_t kFreeSpaceMargin = 64ull << 20;

enum class ArchiveCheck {
    Extractable,    // the entries may be extracted
    Incompatible,   // "ZIP incompatible: ..."
    CannotExtract,  // "No se puede extraer la copia."
};

class RestoreArchive {
public:
    // Opens and lists the archive at a file-system path.
    explicit RestoreArchive(const QString& archivePath);

    // The archive's entry names, compared without case, are the table files
    // the restore takes (QZZIPELEGIBLE), every entry is a regular file, each
    // can be extracted (stored or deflated, no encryption, at most 2 GB), and
    // all of them fit on the file system of the recovery folder (stored
    // form, trailing "\") with the margin to spare.
    ArchiveCheck check(const QString& recoveryFolder);
    // The declared size of all entries.
    uint64_t bytes() const;
    // The restored set: the four main tables, then HNOTAS when the archive has it.
    QStringList tables() const;
    // The declared size of a table's entries.
    uint64_t bytesOf(const QString& table) const;

    // Extracts every entry (after check()) into the recovery folder under the
    // upper-case name the check matched, each forced to disk; progress gets
    // the bytes extracted so far. False when an entry does not give exactly
    // its declared bytes with its CRC, or a write fails.
    [[nodiscard]] bool extract(const QString& recoveryFolder, const ByteProgress& progress = {});

private:
    ZipReader reader_;
    std::vector<ZipEntry> entries_;  // empty when the file is no readable zip
};

}  // namespace backup
