#pragma once
// Reading an archive, ours or one another tool wrote (Info-ZIP, Python's
// zipfile, Windows): its entries as the central directory lists them (ZIP64
// records and data descriptors included), and the extraction of one entry
// into a file that holds exactly the declared bytes, or nothing is claimed.
#include <zip.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "backup/Backup.h"
#include "dbf/FileSeam.h"

namespace backup {

struct ZipEntry {
    QString name;  // as the archive stores it (UTF-8, or read from code page 437)
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    int method = 0;          // 0 stored, 8 deflated; anything else is not extracted
    bool encrypted = false;  // any kind of encryption
    // False for a folder, and for a file of another Unix type (a symbolic
    // link, a device...). An entry without a Unix mode is a regular file.
    bool regularFile = true;
    uint64_t index = 0;
};

// The largest entry extracted: the backup's own limit for a file.
inline constexpr uint64_t kLargestEntry = 2147483647;

struct ExtractOptions {
    dbf::OpenMode mode = dbf::OpenMode::Create;
    bool synced = false;  // force the file to disk once it is whole
    ByteProgress progress;
};

class ZipReader {
public:
    // Opens the archive at a file-system path through the file seam.
    explicit ZipReader(const std::string& archive);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool isOpen() const { return zip_ != nullptr; }
    // The entries in the order of the central directory; nothing when the
    // file is not a readable zip or lists more than maxEntries entries.
    std::optional<std::vector<ZipEntry>> entries(size_t maxEntries);

    // Whether extract() takes the entry at all: stored or deflated, not
    // encrypted, a regular file of at most kLargestEntry bytes.
    static bool extractable(const ZipEntry& entry);
    // Writes the entry's bytes to target (a file-system path): never more
    // than the declared size, and true only when the stream gave exactly
    // that many bytes with the declared CRC. A partly written file stays.
    [[nodiscard]] bool extract(const ZipEntry& entry, const std::string& target,
                               const ExtractOptions& options = {});

private:
    zip_t* zip_ = nullptr;
};

}  // namespace backup
