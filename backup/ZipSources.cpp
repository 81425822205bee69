#include "backup/ZipSources.h"

#include <cerrno>
#include <memory>

#include "dbf/FileSeam.h"

namespace backup {

namespace {

dbf::Env* env() {
    return dbf::Env::current();
}

zip_int64_t failed(zip_error_t* error, int zipCode, int osCode) {
    zip_error_set(error, zipCode, osCode);
    return -1;
}

// Moves a position as the library asks (set, from the current, from the end).
zip_int64_t seekTo(uint64_t* position, uint64_t size, void* data, zip_uint64_t length, zip_error_t* error) {
    const zip_int64_t to = zip_source_seek_compute_offset(*position, size, data, length, error);
    if (to < 0) return -1;
    *position = static_cast<uint64_t>(to);
    return 0;
}

struct ArchiveFile {
    std::string path;
    zip_error_t error;
    std::unique_ptr<dbf::File> reader, writer;
    uint64_t readAt = 0, writeAt = 0;
};

zip_int64_t archiveCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    ArchiveFile& a = *static_cast<ArchiveFile*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &a.error);
            if (!st) return -1;
            std::unique_ptr<dbf::File> file;
            uint64_t size = 0;
            // A missing archive is one to create: the library asks for ENOENT.
            if (!env()->exists(a.path)) return failed(&a.error, ZIP_ER_READ, ENOENT);
            const dbf::Status opened = env()->open(a.path, dbf::OpenMode::ReadOnly, &file);
            if (!opened.isOk() || !file->size(&size).isOk())
                return failed(&a.error, ZIP_ER_READ, opened.osCode);
            zip_stat_init(st);
            st->size = size;
            st->valid = ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN: {
            const dbf::Status opened = env()->open(a.path, dbf::OpenMode::ReadOnly, &a.reader);
            if (!opened.isOk()) return failed(&a.error, ZIP_ER_OPEN, opened.osCode);
            a.readAt = 0;
            return 0;
        }
        case ZIP_SOURCE_READ: {
            size_t got = 0;
            if (!a.reader || !a.reader->read(a.readAt, data, length, &got).isOk())
                return failed(&a.error, ZIP_ER_READ, EIO);
            a.readAt += got;
            return static_cast<zip_int64_t>(got);
        }
        case ZIP_SOURCE_SEEK: {
            uint64_t size = 0;
            if (!a.reader || !a.reader->size(&size).isOk()) return failed(&a.error, ZIP_ER_SEEK, EIO);
            return seekTo(&a.readAt, size, data, length, &a.error);
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(a.readAt);
        case ZIP_SOURCE_CLOSE:
            a.reader.reset();
            return 0;
        case ZIP_SOURCE_BEGIN_WRITE: {
            const dbf::Status created = env()->open(a.path, dbf::OpenMode::CreatePrivate, &a.writer);
            if (!created.isOk()) return failed(&a.error, ZIP_ER_OPEN, created.osCode);
            a.writeAt = 0;
            return 0;
        }
        case ZIP_SOURCE_WRITE:
            if (!a.writer || !a.writer->write(a.writeAt, data, length).isOk())
                return failed(&a.error, ZIP_ER_WRITE, EIO);
            a.writeAt += length;
            return static_cast<zip_int64_t>(length);
        case ZIP_SOURCE_SEEK_WRITE: {
            uint64_t size = 0;
            if (!a.writer || !a.writer->size(&size).isOk()) return failed(&a.error, ZIP_ER_SEEK, EIO);
            return seekTo(&a.writeAt, size, data, length, &a.error);
        }
        case ZIP_SOURCE_TELL_WRITE:
            return static_cast<zip_int64_t>(a.writeAt);
        case ZIP_SOURCE_COMMIT_WRITE: {
            // The archive must be on disk before anything relies on it.
            const bool synced = a.writer && a.writer->sync().isOk();
            a.writer.reset();
            return synced ? 0 : failed(&a.error, ZIP_ER_WRITE, EIO);
        }
        case ZIP_SOURCE_ROLLBACK_WRITE:
            a.writer.reset();
            (void)env()->remove(a.path);
            return 0;
        case ZIP_SOURCE_REMOVE:
            if (!env()->remove(a.path).isOk()) return failed(&a.error, ZIP_ER_REMOVE, EIO);
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&a.error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&a.error);
            delete &a;
            return 0;
        default:
            return failed(&a.error, ZIP_ER_OPNOTSUPP, 0);
    }
}

struct InputFile {
    std::string path;
    uint64_t size = 0;
    std::function<void(uint64_t)> onRead;
    zip_error_t error;
    std::unique_ptr<dbf::File> file;
    uint64_t at = 0;
};

zip_int64_t inputCallback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    InputFile& in = *static_cast<InputFile*>(state);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return ZIP_SOURCE_SUPPORTS_READABLE;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &in.error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = in.size;
            st->valid = ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN: {
            const dbf::Status opened = env()->open(in.path, dbf::OpenMode::ReadOnly, &in.file);
            if (!opened.isOk()) return failed(&in.error, ZIP_ER_OPEN, opened.osCode);
            in.at = 0;
            return 0;
        }
        case ZIP_SOURCE_READ: {
            size_t got = 0;
            const size_t want =
                static_cast<size_t>(std::min<uint64_t>(length, in.size - std::min(in.at, in.size)));
            if (!in.file || !in.file->read(in.at, data, want, &got).isOk())
                return failed(&in.error, ZIP_ER_READ, EIO);
            in.at += got;
            if (in.onRead) in.onRead(in.at);
            return static_cast<zip_int64_t>(got);
        }
        case ZIP_SOURCE_CLOSE:
            in.file.reset();
            return 0;
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&in.error, data, length);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&in.error);
            delete &in;
            return 0;
        default:
            return failed(&in.error, ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

zip_source_t* archiveSource(const std::string& path, zip_error_t* error) {
    auto* state = new ArchiveFile{path, {}, {}, {}, 0, 0};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function_create(archiveCallback, state, error);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

zip_source_t* fileSource(const std::string& path, uint64_t size, std::function<void(uint64_t)> onRead,
                         zip_error_t* error) {
    auto* state = new InputFile{path, size, std::move(onRead), {}, {}, 0};
    zip_error_init(&state->error);
    zip_source_t* source = zip_source_function_create(inputCallback, state, error);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
    }
    return source;
}

}  // namespace backup
