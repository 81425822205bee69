#pragma once
// Writing a backup archive: deflate at level 6, each file under its bare
// entry name, no password, entries marked as regular files of their owner only.
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "backup/Backup.h"

namespace backup {

struct ZipSource {
    std::string path;   // file-system path of the file to archive
    std::string name;   // its entry name, without folders
    uint64_t size = 0;  // its size as measured by the caller: the bytes archived
};

// Writes the archive at `archive` (a file-system path; a file there is
// replaced), the entries in the order given, dated `when`. The archive is
// forced to disk before this answers. False when a file cannot be read, the
// zip library refuses or a write fails; a partly written archive may stay.
[[nodiscard]] bool writeZip(const std::string& archive, const std::vector<ZipSource>& sources,
                            const QDateTime& when, const ByteProgress& progress = {});

}  // namespace backup
