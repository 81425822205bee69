#include "backup/ZipWriter.h"

#include <zip.h>

#include "backup/ZipSources.h"

namespace backup {

namespace {

constexpr zip_uint32_t kLevel = 6;
// The mode of a regular file its owner only reads and writes, which Info-ZIP's
// unzip gives the extracted file.
constexpr zip_uint32_t kPrivateRegularFile = 0100600u << 16;

}  // namespace

bool writeZip(const std::string& archive, const std::vector<ZipSource>& sources, const QDateTime& when,
              const ByteProgress& progress) {
    zip_error_t error;
    zip_error_init(&error);
    struct ErrorEnd {
        zip_error_t* error;
        ~ErrorEnd() { zip_error_fini(error); }
    } errorEnd{&error};

    zip_source_t* target = archiveSource(archive, &error);
    if (!target) return false;
    zip_t* zip = zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip) {
        zip_source_free(target);
        return false;
    }
    // Until the close, a failure discards what was added, writing nothing.
    struct Discard {
        zip_t* zip;
        ~Discard() {
            if (zip) zip_discard(zip);
        }
    } discard{zip};

    uint64_t before = 0;
    for (const ZipSource& source : sources) {
        std::function<void(uint64_t)> onRead;
        if (progress) onRead = [progress, before](uint64_t bytes) { progress(before + bytes); };
        zip_source_t* input = fileSource(source.path, source.size, onRead, &error);
        if (!input) return false;
        const zip_int64_t index = zip_file_add(zip, source.name.c_str(), input, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(input);
            return false;
        }
        const auto entry = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(zip, entry, ZIP_CM_DEFLATE, kLevel) != 0 ||
            zip_file_set_external_attributes(zip, entry, 0, ZIP_OPSYS_UNIX, kPrivateRegularFile) != 0 ||
            zip_file_set_mtime(zip, entry, static_cast<time_t>(when.toSecsSinceEpoch()), 0) != 0)
            return false;
        before += source.size;
    }
    // The close writes the archive and syncs it.
    if (zip_close(zip) != 0) return false;
    discard.zip = nullptr;
    return true;
}

}  // namespace backup
