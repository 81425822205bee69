#pragma once
// A file seam over the real one whose operations a test can bend: a rename
// that fails or answers EINVAL as NFS does, a removal that fails, a free space
// of its choosing, bytes changed as they are read or written. Everything it is
// not told to bend goes through unchanged.
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"

namespace backup_tests {

class HookEnv : public dbf::Env {
public:
    // A hook answers a status to stop the operation with, or nothing to let it through.
    using PathHook =
        std::function<std::optional<dbf::Status>(const std::string& from, const std::string& to)>;
    // Changes bytes read from or written to a file at off.
    using BytesHook = std::function<void(const std::string& path, uint64_t off, char* bytes, size_t len)>;

    PathHook onOpen, onRenameNoReplace, onLink, onRemove, onSyncDir;
    std::function<std::optional<uint64_t>(const std::string&)> onFreeSpace;
    BytesHook onRead, onWrite;
    std::function<void(const std::string& op, const std::string& path)> onOperation;

    static dbf::Status failure(int osCode, const std::string& path) {
        return dbf::Status::fail(dbf::EG_RENAME, 0, osCode, path, "hook");
    }

    dbf::Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
        note("open", path);
        if (onOpen)
            if (auto s = onOpen(path, {})) return *s;
        std::unique_ptr<dbf::File> file;
        dbf::Status s = base()->open(path, mode, &file);
        if (s) *out = std::make_unique<HookFile>(this, std::move(file));
        return s;
    }
    dbf::Status remove(const std::string& path) override {
        note("remove", path);
        if (onRemove)
            if (auto s = onRemove(path, {})) return *s;
        return base()->remove(path);
    }
    dbf::Status rename(const std::string& from, const std::string& to) override {
        note("rename", from);
        return base()->rename(from, to);
    }
    dbf::Status renameNoReplace(const std::string& from, const std::string& to) override {
        note("renameNoReplace", from + " -> " + to);
        if (onRenameNoReplace)
            if (auto s = onRenameNoReplace(from, to)) return *s;
        return base()->renameNoReplace(from, to);
    }
    dbf::Status link(const std::string& from, const std::string& to) override {
        note("link", from + " -> " + to);
        if (onLink)
            if (auto s = onLink(from, to)) return *s;
        return base()->link(from, to);
    }
    bool exists(const std::string& path) override { return base()->exists(path); }
    dbf::Status makeDir(const std::string& path) override {
        note("mkdir", path);
        return base()->makeDir(path);
    }
    dbf::Status removeDir(const std::string& path) override { return base()->removeDir(path); }
    dbf::Status listDir(const std::string& path, std::vector<dbf::DirEntry>* out) override {
        return base()->listDir(path, out);
    }
    dbf::Status syncDir(const std::string& path) override {
        note("syncdir", path);
        if (onSyncDir)
            if (auto s = onSyncDir(path, {})) return *s;
        return base()->syncDir(path);
    }
    dbf::Status makePrivateDir(const std::string& path) override {
        note("mkdir", path);
        return base()->makePrivateDir(path);
    }
    dbf::Status fileMode(const std::string& path, uint32_t* mode) override {
        return base()->fileMode(path, mode);
    }
    dbf::Status setFileMode(const std::string& path, uint32_t mode) override {
        note("chmod", path);
        return base()->setFileMode(path, mode);
    }
    dbf::Status freeSpace(const std::string& path, uint64_t* bytes) override {
        if (onFreeSpace)
            if (auto free = onFreeSpace(path)) {
                *bytes = *free;
                return dbf::Status::ok();
            }
        return base()->freeSpace(path, bytes);
    }

private:
    static dbf::Env* base() { return dbf::Env::posix(); }
    void note(const char* op, const std::string& path) {
        if (onOperation) onOperation(op, path);
    }

    class HookFile : public dbf::File {
    public:
        HookFile(HookEnv* env, std::unique_ptr<dbf::File> base) : env_(env), base_(std::move(base)) {}
        dbf::Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
            dbf::Status s = base_->read(off, buf, len, got);
            if (s && env_->onRead) env_->onRead(path(), off, static_cast<char*>(buf), *got);
            return s;
        }
        dbf::Status write(uint64_t off, const void* buf, size_t len) override {
            if (!env_->onWrite) return base_->write(off, buf, len);
            std::string bytes(static_cast<const char*>(buf), len);
            env_->onWrite(path(), off, bytes.data(), len);
            return base_->write(off, bytes.data(), len);
        }
        dbf::Status size(uint64_t* out) override { return base_->size(out); }
        dbf::Status truncate(uint64_t size) override { return base_->truncate(size); }
        dbf::Status sync() override {
            env_->note("sync", path());
            return base_->sync();
        }
        dbf::Status shareLock(dbf::ShareLock mode, bool* acquired) override {
            return base_->shareLock(mode, acquired);
        }
        dbf::Status lockRange(uint64_t off, uint64_t len, bool exclusive, bool* acquired) override {
            return base_->lockRange(off, len, exclusive, acquired);
        }
        dbf::Status lockRangeWait(uint64_t off, uint64_t len, bool exclusive) override {
            return base_->lockRangeWait(off, len, exclusive);
        }
        dbf::Status unlockRange(uint64_t off, uint64_t len) override { return base_->unlockRange(off, len); }
        dbf::Status identity(uint64_t* dev, uint64_t* ino) override { return base_->identity(dev, ino); }
        const std::string& path() const override { return base_->path(); }

    private:
        HookEnv* env_;
        std::unique_ptr<dbf::File> base_;
    };
};

// Puts the seam back even when an assertion leaves the scope early.
struct SeamGuard {
    explicit SeamGuard(dbf::Env* env) { dbf::Env::setCurrent(env); }
    ~SeamGuard() { dbf::Env::setCurrent(nullptr); }
};

}  // namespace backup_tests
