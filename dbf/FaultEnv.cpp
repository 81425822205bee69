#include "dbf/FaultEnv.h"

#include <algorithm>

namespace dbf {

namespace {

constexpr int kEIO = 5;
constexpr size_t kRecentKept = 16;

class FaultFile : public File {
public:
    FaultFile(FaultEnv* env, std::unique_ptr<File> base) : env_(env), base_(std::move(base)) {}

    Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
        if (Status s = env_->step("read", path(), EG_READ); !s) return s;
        return base_->read(off, buf, len, got);
    }
    Status write(uint64_t off, const void* buf, size_t len) override {
        if (Status s = env_->step("write", path(), EG_WRITE); !s) return s;
        env_->journalChange(base_.get(), off, len);
        return base_->write(off, buf, len);
    }
    Status size(uint64_t* out) override {
        if (Status s = env_->step("size", path(), EG_READ); !s) return s;
        return base_->size(out);
    }
    Status truncate(uint64_t size) override {
        if (Status s = env_->step("truncate", path(), EG_WRITE); !s) return s;
        uint64_t cur = 0;
        if (base_->size(&cur) && size < cur)
            env_->journalChange(base_.get(), size, cur - size);
        else
            env_->journalChange(base_.get(), cur, 0);
        return base_->truncate(size);
    }
    Status sync() override {
        if (Status s = env_->step("sync", path(), EG_WRITE); !s) return s;
        Status s = base_->sync();
        if (s) env_->journalSynced(path());
        return s;
    }
    Status shareLock(ShareLock mode, bool* acquired) override {
        if (Status s = env_->step("flock", path(), EG_OPEN); !s) return s;
        return base_->shareLock(mode, acquired);
    }
    Status lockRange(uint64_t off, uint64_t len, bool exclusive, bool* acquired) override {
        if (Status s = env_->step("lock", path(), EG_LOCK); !s) return s;
        return base_->lockRange(off, len, exclusive, acquired);
    }
    Status lockRangeWait(uint64_t off, uint64_t len, bool exclusive) override {
        if (Status s = env_->step("lock", path(), EG_LOCK); !s) return s;
        return base_->lockRangeWait(off, len, exclusive);
    }
    Status unlockRange(uint64_t off, uint64_t len) override {
        if (Status s = env_->step("unlock", path(), EG_LOCK); !s) return s;
        return base_->unlockRange(off, len);
    }
    Status identity(uint64_t* dev, uint64_t* ino) override {
        if (Status s = env_->step("identity", path(), EG_READ); !s) return s;
        return base_->identity(dev, ino);
    }
    const std::string& path() const override { return base_->path(); }

private:
    FaultEnv* env_;
    std::unique_ptr<File> base_;
};

}  // namespace

FaultEnv::FaultEnv(Env* base) : base_(base) {}
FaultEnv::~FaultEnv() = default;

void FaultEnv::failAt(uint64_t n, bool persistent) {
    std::lock_guard<std::mutex> lock(mu_);
    failAt_ = n;
    persistent_ = persistent;
}

void FaultEnv::crashAt(uint64_t n, bool dropUnsynced) {
    std::lock_guard<std::mutex> lock(mu_);
    crashAt_ = n;
    dropUnsynced_ = dropUnsynced;
}

void FaultEnv::reset() {
    std::lock_guard<std::mutex> lock(mu_);
    count_ = failAt_ = crashAt_ = 0;
    persistent_ = dropUnsynced_ = hit_ = crashed_ = false;
    recent_.clear();
    journal_.clear();
}

uint64_t FaultEnv::operations() const {
    std::lock_guard<std::mutex> lock(mu_);
    return count_;
}
bool FaultEnv::faultHit() const {
    std::lock_guard<std::mutex> lock(mu_);
    return hit_;
}
bool FaultEnv::crashed() const {
    std::lock_guard<std::mutex> lock(mu_);
    return crashed_;
}
std::vector<std::string> FaultEnv::recentOperations() const {
    std::lock_guard<std::mutex> lock(mu_);
    return recent_;
}

Status FaultEnv::step(const char* op, const std::string& path, int genCode) {
    std::lock_guard<std::mutex> lock(mu_);
    ++count_;
    recent_.push_back(std::string(op) + " " + path);
    if (recent_.size() > kRecentKept) recent_.erase(recent_.begin());
    bool fail = crashed_;
    if (!fail && crashAt_ != 0 && count_ >= crashAt_) {
        crashed_ = true;
        if (dropUnsynced_) dropUnsyncedLocked();
        fail = true;
    }
    if (!fail && failAt_ != 0 && (count_ == failAt_ || (persistent_ && count_ > failAt_))) fail = true;
    if (!fail) return Status::ok();
    hit_ = true;
    return Status::fail(genCode, 0, kEIO, path, std::string("injected ") + op);
}

// Remembers what a change at [off, off+len) overwrites, unless the file was
// synced since and nothing is pending (then the record starts a new journal).
void FaultEnv::journalChange(File* base, uint64_t off, uint64_t len) {
    std::lock_guard<std::mutex> lock(mu_);
    Undo u;
    u.off = off;
    u.sizeBefore = 0;
    if (!base->size(&u.sizeBefore)) return;
    if (off < u.sizeBefore) {
        uint64_t n = std::min<uint64_t>(len, u.sizeBefore - off);
        u.before.resize(n);
        size_t got = 0;
        if (!base->read(off, u.before.data(), n, &got)) return;
        u.before.resize(got);
    }
    journal_[base->path()].push_back(std::move(u));
}

void FaultEnv::journalSynced(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    journal_.erase(path);
}

// Undoes, newest first, every change not yet synced, through the real seam.
void FaultEnv::dropUnsyncedLocked() {
    for (auto& [path, undos] : journal_) {
        std::unique_ptr<File> f;
        if (!base_->open(path, OpenMode::ReadWrite, &f)) continue;
        for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
            if (!it->before.empty()) (void)f->write(it->off, it->before.data(), it->before.size());
            (void)f->truncate(it->sizeBefore);
        }
        (void)f->sync();
    }
    journal_.clear();
}

Status FaultEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
    const bool creates = mode == OpenMode::Create || mode == OpenMode::CreatePrivate;
    if (Status s = step("open", path, creates ? EG_CREATE : EG_OPEN); !s) return s;
    if (creates && base_->exists(path)) {
        // Truncation on create is a change the journal must be able to undo.
        std::unique_ptr<File> old;
        if (base_->open(path, OpenMode::ReadOnly, &old)) {
            uint64_t size = 0;
            if (old->size(&size)) journalChange(old.get(), 0, size);
        }
    }
    std::unique_ptr<File> base;
    Status s = base_->open(path, mode, &base);
    if (!s) return s;
    *out = std::make_unique<FaultFile>(this, std::move(base));
    return Status::ok();
}

Status FaultEnv::remove(const std::string& path) {
    if (Status s = step("remove", path, EG_WRITE); !s) return s;
    {
        std::lock_guard<std::mutex> lock(mu_);
        journal_.erase(path);
    }
    return base_->remove(path);
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
    if (Status s = step("rename", from, EG_RENAME); !s) return s;
    Status s = base_->rename(from, to);
    if (s) {
        std::lock_guard<std::mutex> lock(mu_);
        auto node = journal_.extract(from);
        journal_.erase(to);
        if (!node.empty()) {
            node.key() = to;
            journal_.insert(std::move(node));
        }
    }
    return s;
}

Status FaultEnv::renameNoReplace(const std::string& from, const std::string& to) {
    if (Status s = step("rename", from, EG_RENAME); !s) return s;
    Status s = base_->renameNoReplace(from, to);
    if (s) {
        std::lock_guard<std::mutex> lock(mu_);
        auto node = journal_.extract(from);
        if (!node.empty()) {
            node.key() = to;
            journal_.insert(std::move(node));
        }
    }
    return s;
}

// A new name of a file already there: no contents change, so nothing to journal.
Status FaultEnv::link(const std::string& from, const std::string& to) {
    if (Status s = step("link", from, EG_CREATE); !s) return s;
    return base_->link(from, to);
}

bool FaultEnv::exists(const std::string& path) {
    if (!step("exists", path, EG_OPEN)) return false;
    return base_->exists(path);
}

Status FaultEnv::makeDir(const std::string& path) {
    if (Status s = step("mkdir", path, EG_CREATE); !s) return s;
    return base_->makeDir(path);
}

Status FaultEnv::removeDir(const std::string& path) {
    if (Status s = step("rmdir", path, EG_WRITE); !s) return s;
    return base_->removeDir(path);
}

Status FaultEnv::listDir(const std::string& path, std::vector<DirEntry>* out) {
    if (Status s = step("listdir", path, EG_OPEN); !s) return s;
    return base_->listDir(path, out);
}

Status FaultEnv::syncDir(const std::string& path) {
    if (Status s = step("syncdir", path, EG_WRITE); !s) return s;
    return base_->syncDir(path);
}

Status FaultEnv::makePrivateDir(const std::string& path) {
    if (Status s = step("mkdir", path, EG_CREATE); !s) return s;
    return base_->makePrivateDir(path);
}

Status FaultEnv::fileMode(const std::string& path, uint32_t* mode) {
    if (Status s = step("stat", path, EG_OPEN); !s) return s;
    return base_->fileMode(path, mode);
}

Status FaultEnv::setFileMode(const std::string& path, uint32_t mode) {
    if (Status s = step("chmod", path, EG_WRITE); !s) return s;
    return base_->setFileMode(path, mode);
}

Status FaultEnv::freeSpace(const std::string& path, uint64_t* bytes) {
    if (Status s = step("statvfs", path, EG_OPEN); !s) return s;
    return base_->freeSpace(path, bytes);
}

}  // namespace dbf
