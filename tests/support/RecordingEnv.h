#pragma once
// A file seam over another (the real one unless given) that writes down every
// operation that changes or syncs something, in order ("open X", "write X",
// "sync X", "close X", "rename X Y", "link X Y", "remove X", "syncdir D"), and
// can refuse chosen ones: refuse gets the operation's text and answers the
// operating-system code to fail it with, or 0 to let it through. Files opened
// through it must be closed before it goes.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"

namespace test_support {

class RecordingEnv : public dbf::Env {
    using Status = dbf::Status;

public:
    explicit RecordingEnv(dbf::Env* base = dbf::Env::posix()) : base_(base) {}

    std::vector<std::string> ops;
    std::function<int(const std::string& op)> refuse = [](const std::string&) { return 0; };

    Status open(const std::string& path, dbf::OpenMode mode, std::unique_ptr<dbf::File>* out) override {
        if (Status s = gate("open " + path); !s) return s;
        std::unique_ptr<dbf::File> file;
        Status s = base_->open(path, mode, &file);
        if (s) *out = std::make_unique<RecordingFile>(this, std::move(file));
        return s;
    }
    Status remove(const std::string& path) override {
        return run("remove " + path, [&] { return base_->remove(path); });
    }
    Status rename(const std::string& from, const std::string& to) override {
        return run("rename " + from + " " + to, [&] { return base_->rename(from, to); });
    }
    Status renameNoReplace(const std::string& from, const std::string& to) override {
        return run("rename " + from + " " + to, [&] { return base_->renameNoReplace(from, to); });
    }
    Status link(const std::string& from, const std::string& to) override {
        return run("link " + from + " " + to, [&] { return base_->link(from, to); });
    }
    bool exists(const std::string& path) override { return base_->exists(path); }
    Status makeDir(const std::string& path) override { return base_->makeDir(path); }
    Status makePrivateDir(const std::string& path) override { return base_->makePrivateDir(path); }
    Status fileMode(const std::string& path, uint32_t* mode) override { return base_->fileMode(path, mode); }
    Status setFileMode(const std::string& path, uint32_t mode) override {
        return run("chmod " + path, [&] { return base_->setFileMode(path, mode); });
    }
    Status freeSpace(const std::string& path, uint64_t* bytes) override {
        return base_->freeSpace(path, bytes);
    }
    Status removeDir(const std::string& path) override { return base_->removeDir(path); }
    Status listDir(const std::string& path, std::vector<dbf::DirEntry>* out) override {
        return base_->listDir(path, out);
    }
    Status syncDir(const std::string& path) override {
        return run("syncdir " + path, [&] { return base_->syncDir(path); });
    }

    // Position of the first operation equal to op at or after from, or -1.
    long find(const std::string& op, long from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < ops.size(); ++i)
            if (ops[i] == op) return static_cast<long>(i);
        return -1;
    }
    // Position of the last operation equal to op, or -1.
    long findLast(const std::string& op) const {
        for (size_t i = ops.size(); i > 0; --i)
            if (ops[i - 1] == op) return static_cast<long>(i - 1);
        return -1;
    }
    // Whether an operation equal to op comes strictly between positions from and to.
    bool between(const std::string& op, long from, long to) const {
        for (long i = from + 1; i < to; ++i)
            if (ops[static_cast<size_t>(i)] == op) return true;
        return false;
    }

private:
    class RecordingFile : public dbf::File {
    public:
        RecordingFile(RecordingEnv* env, std::unique_ptr<dbf::File> f) : env_(env), f_(std::move(f)) {}
        ~RecordingFile() override { env_->ops.push_back("close " + f_->path()); }
        Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
            return f_->read(off, buf, len, got);
        }
        Status write(uint64_t off, const void* buf, size_t len) override {
            return env_->run("write " + path(), [&] { return f_->write(off, buf, len); });
        }
        Status size(uint64_t* out) override { return f_->size(out); }
        Status truncate(uint64_t size) override {
            return env_->run("truncate " + path(), [&] { return f_->truncate(size); });
        }
        Status sync() override {
            return env_->run("sync " + path(), [&] { return f_->sync(); });
        }
        Status shareLock(dbf::ShareLock mode, bool* acquired) override {
            return f_->shareLock(mode, acquired);
        }
        Status lockRange(uint64_t off, uint64_t len, bool ex, bool* acquired) override {
            return f_->lockRange(off, len, ex, acquired);
        }
        Status unlockRange(uint64_t off, uint64_t len) override { return f_->unlockRange(off, len); }
        Status identity(uint64_t* dev, uint64_t* ino) override { return f_->identity(dev, ino); }
        const std::string& path() const override { return f_->path(); }

    private:
        RecordingEnv* env_;
        std::unique_ptr<dbf::File> f_;
    };

    Status gate(const std::string& op) {
        ops.push_back(op);
        if (const int code = refuse(op)) return Status::fail(dbf::EG_WRITE, 0, code, op, "REFUSED");
        return Status::ok();
    }
    template <typename Op>
    Status run(const std::string& op, Op perform) {
        if (Status s = gate(op); !s) return s;
        return perform();
    }

    dbf::Env* base_;
};

}  // namespace test_support
