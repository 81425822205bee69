#include "dbf/FaultEnv.h"

namespace dbf {

namespace {

constexpr int kEIO = 5;
constexpr size_t kRecentKept = 16;

class FaultFile : public File {
public:
    FaultFile(FaultEnv* env, std::unique_ptr<File> base, uint64_t id)
        : env_(env), base_(std::move(base)), id_(id) {}

    Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
        if (Status s = env_->step("read", path(), EG_READ); !s) return s;
        return base_->read(off, buf, len, got);
    }
    Status write(uint64_t off, const void* buf, size_t len) override {
        if (Status s = env_->step("write", path(), EG_WRITE); !s) return s;
        return env_->write(id_, *base_, off, buf, len);
    }
    Status size(uint64_t* out) override {
        if (Status s = env_->step("size", path(), EG_READ); !s) return s;
        return base_->size(out);
    }
    Status truncate(uint64_t size) override {
        if (Status s = env_->step("truncate", path(), EG_WRITE); !s) return s;
        return env_->truncate(id_, *base_, size);
    }
    Status sync() override {
        if (Status s = env_->step("sync", path(), EG_WRITE); !s) return s;
        return env_->sync(id_, *base_);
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
    uint64_t id_;  // the crash model's name for the file
};

}  // namespace

FaultEnv::FaultEnv(Env* base) : base_(base), model_(base) {}
FaultEnv::~FaultEnv() = default;

void FaultEnv::failAt(uint64_t n, bool persistent) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    failAt_ = n;
    persistent_ = persistent;
}

void FaultEnv::crashAt(uint64_t n, bool powerCut, uint64_t seed) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    crashAt_ = n;
    powerCut_ = powerCut;
    seed_ = seed;
}

void FaultEnv::reset() {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    count_ = failAt_ = crashAt_ = seed_ = 0;
    persistent_ = powerCut_ = hit_ = crashed_ = false;
    trace_.clear();
    model_ = CrashModel(base_);
    outcome_ = {};
}

uint64_t FaultEnv::operations() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return count_;
}
bool FaultEnv::faultHit() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return hit_;
}
bool FaultEnv::crashed() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return crashed_;
}
CrashModel::Outcome FaultEnv::cutOutcome() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return outcome_;
}
std::vector<std::string> FaultEnv::recentOperations() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    const size_t from = trace_.size() > kRecentKept ? trace_.size() - kRecentKept : 0;
    return {trace_.begin() + static_cast<std::ptrdiff_t>(from), trace_.end()};
}
std::vector<std::string> FaultEnv::trace() const {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return trace_;
}

Status FaultEnv::step(const char* op, const std::string& path, int genCode) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    ++count_;
    trace_.push_back(std::string(op) + " " + path);
    bool fail = crashed_;
    if (!fail && crashAt_ != 0 && count_ >= crashAt_) {
        crashed_ = true;
        if (powerCut_) outcome_ = model_.cut(seed_);
        fail = true;
    }
    if (!fail && failAt_ != 0 && (count_ == failAt_ || (persistent_ && count_ > failAt_))) fail = true;
    if (!fail) return Status::ok();
    hit_ = true;
    return Status::fail(genCode, 0, kEIO, path, std::string("injected ") + op);
}

Status FaultEnv::write(uint64_t id, File& base, uint64_t off, const void* buf, size_t len) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    model_.beforeChange(id, base);
    Status s = base.write(off, buf, len);
    if (s) model_.afterWrite(id, off, buf, len);
    return s;
}

Status FaultEnv::truncate(uint64_t id, File& base, uint64_t size) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    model_.beforeChange(id, base);
    Status s = base.truncate(size);
    if (s) model_.afterTruncate(id, size);
    return s;
}

Status FaultEnv::sync(uint64_t id, File& base) {
    std::lock_guard<std::recursive_mutex> lock(mu_);
    Status s = base.sync();
    if (s) model_.synced(id);
    return s;
}

Status FaultEnv::open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) {
    const bool creates = mode == OpenMode::Create || mode == OpenMode::CreatePrivate;
    if (Status s = step("open", path, creates ? EG_CREATE : EG_OPEN); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    std::unique_ptr<File> base;
    uint64_t id = 0;
    Status s = model_.open(
        path, creates, [&] { return base_->open(path, mode, &base); }, &id);
    if (!s) return s;
    *out = std::make_unique<FaultFile>(this, std::move(base), id);
    return Status::ok();
}

Status FaultEnv::remove(const std::string& path) {
    if (Status s = step("remove", path, EG_WRITE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.remove(path, [&] { return base_->remove(path); });
}

Status FaultEnv::rename(const std::string& from, const std::string& to) {
    if (Status s = step("rename", from, EG_RENAME); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.rename(from, to, [&] { return base_->rename(from, to); });
}

Status FaultEnv::renameNoReplace(const std::string& from, const std::string& to) {
    if (Status s = step("rename", from, EG_RENAME); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.rename(from, to, [&] { return base_->renameNoReplace(from, to); });
}

Status FaultEnv::link(const std::string& from, const std::string& to) {
    if (Status s = step("link", from, EG_CREATE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.link(from, to, [&] { return base_->link(from, to); });
}

bool FaultEnv::exists(const std::string& path) {
    // A bool cannot carry the error, so an injected failure looks like an absent file; faultHit()
    // tells the two apart.
    if (!step("exists", path, EG_OPEN)) return false;
    return base_->exists(path);
}

Status FaultEnv::makeDir(const std::string& path) {
    if (Status s = step("mkdir", path, EG_CREATE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.makeDir(path, [&] { return base_->makeDir(path); });
}

Status FaultEnv::removeDir(const std::string& path) {
    if (Status s = step("rmdir", path, EG_WRITE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.removeDir(path, [&] { return base_->removeDir(path); });
}

Status FaultEnv::listDir(const std::string& path, std::vector<DirEntry>* out) {
    if (Status s = step("listdir", path, EG_OPEN); !s) return s;
    return base_->listDir(path, out);
}

Status FaultEnv::syncDir(const std::string& path) {
    if (Status s = step("syncdir", path, EG_WRITE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    Status s = base_->syncDir(path);
    if (s) model_.folderSynced(path);
    return s;
}

Status FaultEnv::makePrivateDir(const std::string& path) {
    if (Status s = step("mkdir", path, EG_CREATE); !s) return s;
    std::lock_guard<std::recursive_mutex> lock(mu_);
    return model_.makeDir(path, [&] { return base_->makePrivateDir(path); });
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
