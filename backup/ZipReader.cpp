#include "backup/ZipReader.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "backup/ZipSources.h"

namespace backup {

namespace {

constexpr size_t kInBlock = 256 << 10;
constexpr size_t kOutBlock = 1 << 20;
constexpr zip_uint32_t kDosFolder = 0x10;
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixRegular = 0100000;

bool isRegularFile(zip_uint8_t system, zip_uint32_t attributes, const QString& name) {
    if (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\'))) return false;
    if ((attributes & kDosFolder) != 0) return false;
    if (system != ZIP_OPSYS_UNIX) return true;
    const zip_uint32_t type = (attributes >> 16) & kUnixTypeMask;
    return type == 0 || type == kUnixRegular;
}

// The entry's stored bytes as the archive holds them (compressed, when it is).
class RawInput {
public:
    explicit RawInput(zip_file_t* file) : file_(file), buffer_(kInBlock) {}
    // The next bytes; an empty span at the end; false on a read error.
    bool next(const unsigned char** data, size_t* size) {
        const zip_int64_t got = zip_fread(file_, buffer_.data(), buffer_.size());
        if (got < 0) return false;
        *data = buffer_.data();
        *size = static_cast<size_t>(got);
        return true;
    }

private:
    zip_file_t* file_;
    std::vector<unsigned char> buffer_;
};

class Output {
public:
    Output(dbf::File& file, const ZipEntry& entry, const ByteProgress& progress)
        : file_(file), entry_(entry), progress_(progress) {}
    // Takes the next bytes of the entry; false when they would pass the
    // declared size or cannot be written.
    bool put(const unsigned char* data, size_t size) {
        if (size > entry_.size - written_) return false;
        if (size == 0) return true;
        if (!file_.write(written_, data, size).isOk()) return false;
        crc_ = crc32_z(crc_, data, size);
        written_ += size;
        if (progress_) progress_(written_);
        return true;
    }
    bool whole() const { return written_ == entry_.size && crc_ == entry_.crc; }

private:
    dbf::File& file_;
    const ZipEntry& entry_;
    const ByteProgress& progress_;
    uint64_t written_ = 0;
    uLong crc_ = crc32(0L, Z_NULL, 0);
};

bool copyStored(RawInput& in, Output& out) {
    for (;;) {
        const unsigned char* data = nullptr;
        size_t size = 0;
        if (!in.next(&data, &size)) return false;
        if (size == 0) return true;
        if (!out.put(data, size)) return false;
    }
}

// Inflates until the stream ends; a stream that ends early, runs out of
// input or would give more than the declared bytes is refused.
bool inflateEntry(RawInput& in, Output& out) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    struct Ender {
        z_stream* z;
        ~Ender() { inflateEnd(z); }
    } ender{&z};
    std::vector<unsigned char> output(kOutBlock);
    for (;;) {
        if (z.avail_in == 0) {
            const unsigned char* data = nullptr;
            size_t size = 0;
            if (!in.next(&data, &size) || size == 0) return false;  // no end of stream
            z.next_in = const_cast<unsigned char*>(data);
            z.avail_in = static_cast<uInt>(size);
        }
        z.next_out = output.data();
        z.avail_out = static_cast<uInt>(output.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return false;
        if (!out.put(output.data(), output.size() - z.avail_out)) return false;
        if (rc == Z_STREAM_END) return true;
        if (rc == Z_BUF_ERROR && z.avail_in != 0) return false;
    }
}

}  // namespace

ZipReader::ZipReader(const std::string& archive) {
    zip_error_t error;
    zip_error_init(&error);
    if (zip_source_t* source = archiveSource(archive, &error)) {
        // Not ZIP_CHECKCONS: it refuses the local headers Info-ZIP writes to
        // a stream. The sizes and CRC that matter are checked at extraction.
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!zip_) zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipReader::~ZipReader() {
    if (zip_) zip_discard(zip_);
}

std::optional<std::vector<ZipEntry>> ZipReader::entries(size_t maxEntries) {
    if (!zip_) return std::nullopt;
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0 || static_cast<uint64_t>(count) > maxEntries) return std::nullopt;
    std::vector<ZipEntry> list;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        constexpr zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC |
                                        ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        if (zip_stat_index(zip_, i, 0, &st) != 0 || (st.valid & needed) != needed || !st.name ||
            zip_file_get_external_attributes(zip_, i, 0, &system, &attributes) != 0)
            return std::nullopt;
        ZipEntry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.size = st.size;
        entry.compressedSize = st.comp_size;
        entry.crc = st.crc;
        entry.method = st.comp_method;
        entry.encrypted = st.encryption_method != ZIP_EM_NONE;
        entry.regularFile = isRegularFile(system, attributes, entry.name);
        entry.index = i;
        list.push_back(std::move(entry));
    }
    return list;
}

bool ZipReader::extractable(const ZipEntry& entry) {
    return (entry.method == ZIP_CM_STORE || entry.method == ZIP_CM_DEFLATE) && !entry.encrypted &&
           entry.regularFile && entry.size <= kLargestEntry &&
           (entry.method != ZIP_CM_STORE || entry.compressedSize == entry.size);
}

bool ZipReader::extract(const ZipEntry& entry, const std::string& target, const ExtractOptions& options) {
    if (!zip_ || !extractable(entry)) return false;
    // The stored bytes as they are: the inflation, the size and the CRC are checked here.
    zip_file_t* file = zip_fopen_index(zip_, entry.index, ZIP_FL_COMPRESSED);
    if (!file) return false;
    struct Closer {
        zip_file_t* file;
        ~Closer() { zip_fclose(file); }
    } closer{file};

    std::unique_ptr<dbf::File> out;
    if (!dbf::Env::current()->open(target, options.mode, &out).isOk()) return false;
    RawInput in(file);
    Output output(*out, entry, options.progress);
    const bool read = entry.method == ZIP_CM_STORE ? copyStored(in, output) : inflateEntry(in, output);
    if (!read || !output.whole()) return false;
    return !options.synced || out->sync().isOk();
}

}  // namespace backup
