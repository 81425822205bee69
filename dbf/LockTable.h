#pragma once
// Byte-range locks as the runtime takes them, on one open file.
//
// Each open file holds its locks as open-file-description locks, so another
// process sees them and closing some other descriptor of the same file drops
// nothing. The process-wide LockTable records every range held by every open
// file of the process, keyed by (device, inode): a conflicting request from a
// second open file of the same process is refused from the table before the
// operating system is asked, so two work areas of one process conflict exactly
// as two processes do, whatever the file system's lock semantics.
#include <cstdint>
#include <mutex>
#include <vector>

#include "dbf/FileSeam.h"

namespace dbf {

class LockTable {
public:
    static LockTable& instance();

    struct Range {
        uint64_t dev, ino;
        const void* owner;
        uint64_t off, len;
        bool exclusive;
    };

    // Records the range unless another owner holds a conflicting one.
    bool tryAdd(const Range& r);
    void remove(uint64_t dev, uint64_t ino, const void* owner, uint64_t off, uint64_t len);
    void removeAll(uint64_t dev, uint64_t ino, const void* owner);
    // Number of ranges a given owner holds (for tests and checks).
    size_t heldBy(const void* owner) const;
    // A forked child starts with none: the ranges it inherited are its parent's.
    void forgetAll();

private:
    mutable std::mutex mu_;
    std::vector<Range> ranges_;
};

// The locks one open file takes. Not copyable; releases everything it holds
// when destroyed (before its file closes).
class RangeLocks {
public:
    RangeLocks() = default;
    ~RangeLocks();
    RangeLocks(const RangeLocks&) = delete;
    RangeLocks& operator=(const RangeLocks&) = delete;

    // Binds to an open file; reads its identity for the table.
    Status attach(File* file);

    // Non-blocking: *acquired is false when another holder refuses it.
    Status lock(uint64_t off, uint64_t len, bool exclusive, bool* acquired);
    // Waits for the lock (the runtime retries these forever).
    Status lockWait(uint64_t off, uint64_t len, bool exclusive);
    Status unlock(uint64_t off, uint64_t len);
    Status unlockAll();
    // Forgets every lock without asking the file: for when it was closed
    // (the system released its locks with it).
    void detach();
    bool holds(uint64_t off, uint64_t len) const;

private:
    struct Held {
        uint64_t off, len;
        bool exclusive;
    };
    File* file_ = nullptr;
    uint64_t dev_ = 0, ino_ = 0;
    std::vector<Held> held_;
};

}  // namespace dbf
