#include "dbf/LockTable.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace dbf {

namespace {
// Ranges are half-open, so 0 to 10 and 10 to 20 only touch and do not overlap. The sums must not
// wrap.
bool overlaps(uint64_t aOff, uint64_t aLen, uint64_t bOff, uint64_t bLen) {
    return aOff < bOff + bLen && bOff < aOff + aLen;
}
}  // namespace

LockTable& LockTable::instance() {
    static LockTable table;
    return table;
}

bool LockTable::tryAdd(const Range& r) {
    // Test and insertion share one hold of the mutex; otherwise two threads could both find the
    // range free and both record it.
    std::lock_guard<std::mutex> lock(mu_);
    for (const Range& h : ranges_) {
        // Two shared ranges may overlap, and an owner does not conflict with itself.
        if (h.dev == r.dev && h.ino == r.ino && h.owner != r.owner && overlaps(h.off, h.len, r.off, r.len) &&
            (h.exclusive || r.exclusive))
            return false;
    }
    ranges_.push_back(r);
    return true;
}

void LockTable::remove(uint64_t dev, uint64_t ino, const void* owner, uint64_t off, uint64_t len) {
    std::lock_guard<std::mutex> lock(mu_);
    // Needs the exact off and len that were recorded; ranges are not split or merged. One matching
    // entry is erased.
    auto it = std::find_if(ranges_.begin(), ranges_.end(), [&](const Range& h) {
        return h.dev == dev && h.ino == ino && h.owner == owner && h.off == off && h.len == len;
    });
    if (it != ranges_.end()) ranges_.erase(it);
}

void LockTable::removeAll(uint64_t dev, uint64_t ino, const void* owner) {
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(ranges_, [&](const Range& h) { return h.dev == dev && h.ino == ino && h.owner == owner; });
}

size_t LockTable::heldBy(const void* owner) const {
    std::lock_guard<std::mutex> lock(mu_);
    return static_cast<size_t>(
        std::count_if(ranges_.begin(), ranges_.end(), [&](const Range& h) { return h.owner == owner; }));
}

void LockTable::forgetAll() {
    std::lock_guard<std::mutex> lock(mu_);
    ranges_.clear();
}

RangeLocks::~RangeLocks() {
    (void)unlockAll();
}

Status RangeLocks::attach(File* file) {
    file_ = file;
    // Drops the list without unlocking, so call unlockAll() or detach() before binding to another
    // file.
    held_.clear();
    return file->identity(&dev_, &ino_);
}

Status RangeLocks::lock(uint64_t off, uint64_t len, bool exclusive, bool* acquired) {
    *acquired = false;
    if (!file_) return Status::fail(EG_LOCK, EDBF_LOCK, 0, {}, "LOCK");
    // Repeating a held range succeeds without a second record, so a single unlock() releases it.
    if (holds(off, len)) {
        *acquired = true;
        return Status::ok();
    }
    // A conflict inside the process is a normal result: the status is ok and *acquired stays
    // false.
    if (!LockTable::instance().tryAdd({dev_, ino_, this, off, len, exclusive})) return Status::ok();
    bool got = false;
    Status s = file_->lockRange(off, len, exclusive, &got);
    if (!s || !got) {
        LockTable::instance().remove(dev_, ino_, this, off, len);
        return s;
    }
    held_.push_back({off, len, exclusive});
    *acquired = true;
    return Status::ok();
}

// Polls the table every millisecond, then lets the file wait. The table record is already in place
// during that second wait, so other open files of this process are refused meanwhile.
Status RangeLocks::lockWait(uint64_t off, uint64_t len, bool exclusive) {
    if (!file_) return Status::fail(EG_LOCK, EDBF_LOCK, 0, {}, "LOCK");
    if (holds(off, len)) return Status::ok();
    // Another open file of this process may hold it for the length of one operation.
    while (!LockTable::instance().tryAdd({dev_, ino_, this, off, len, exclusive}))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Status s = file_->lockRangeWait(off, len, exclusive);
    if (!s) {
        LockTable::instance().remove(dev_, ino_, this, off, len);
        return s;
    }
    held_.push_back({off, len, exclusive});
    return Status::ok();
}

Status RangeLocks::unlock(uint64_t off, uint64_t len) {
    auto it =
        std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.off == off && h.len == len; });
    if (it == held_.end()) return Status::ok();
    held_.erase(it);
    LockTable::instance().remove(dev_, ino_, this, off, len);
    return file_->unlockRange(off, len);
}

Status RangeLocks::unlockAll() {
    Status first;
    // Ends even if the file reports errors, because unlock() erases the entry before asking the
    // file. The first failure is kept and the remaining ranges are still released.
    while (!held_.empty()) {
        Held h = held_.back();
        Status s = unlock(h.off, h.len);
        if (!s && first) first = s;
    }
    return first;
}

void RangeLocks::detach() {
    if (file_) LockTable::instance().removeAll(dev_, ino_, this);
    held_.clear();
    file_ = nullptr;
}

bool RangeLocks::holds(uint64_t off, uint64_t len) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.off == off && h.len == len; });
}

}  // namespace dbf
