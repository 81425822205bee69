#pragma once
// A file seam that counts every operation (each Env call and each File call
// but path()) and can make the Nth one fail, once or from then on, or "crash"
// there: that operation and every later one fail, and optionally the writes not
// yet made durable by sync() are undone, as a power cut would lose them.
// Crash loops run an operation with N = 1, 2, ... until it completes.
// The journal follows files by path (renames move it); a rename itself is not
// undone by a crash.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dbf/FileSeam.h"

namespace dbf {

class FaultEnv : public Env {
public:
    explicit FaultEnv(Env* base = Env::posix());
    ~FaultEnv() override;

    // Operation n (1-based, counted from the last reset) fails; with persistent,
    // every operation after it fails too.
    void failAt(uint64_t n, bool persistent = false);
    // Operation n and all later ones fail; with dropUnsynced the file contents
    // are first put back to what they were at each file's last sync().
    void crashAt(uint64_t n, bool dropUnsynced = false);
    // Forgets faults, counters and the unsynced-write journal.
    void reset();

    uint64_t operations() const;  // operations counted so far
    bool faultHit() const;        // an injected failure has happened
    bool crashed() const;
    // "open HNOMINA.DBF", "write HNOMINA.DBF" ...: the last operations, for messages.
    std::vector<std::string> recentOperations() const;

    Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override;
    Status remove(const std::string& path) override;
    Status rename(const std::string& from, const std::string& to) override;
    Status renameNoReplace(const std::string& from, const std::string& to) override;
    Status link(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    Status makeDir(const std::string& path) override;
    Status removeDir(const std::string& path) override;
    Status listDir(const std::string& path, std::vector<DirEntry>* out) override;
    Status syncDir(const std::string& path) override;
    Status makePrivateDir(const std::string& path) override;
    Status fileMode(const std::string& path, uint32_t* mode) override;
    Status setFileMode(const std::string& path, uint32_t mode) override;
    Status freeSpace(const std::string& path, uint64_t* bytes) override;

    // Used by the wrapped files.
    Status step(const char* op, const std::string& path, int genCode);
    void journalChange(File* base, uint64_t off, uint64_t len);
    void journalSynced(const std::string& path);

private:
    struct Undo {
        uint64_t off;
        std::string before;   // bytes that were there (may be shorter than the write)
        uint64_t sizeBefore;  // file size before the change
    };
    void dropUnsyncedLocked();

    Env* base_;
    mutable std::mutex mu_;
    uint64_t count_ = 0;
    uint64_t failAt_ = 0;
    bool persistent_ = false;
    uint64_t crashAt_ = 0;
    bool dropUnsynced_ = false;
    bool hit_ = false;
    bool crashed_ = false;
    std::vector<std::string> recent_;
    // Per path: undo records of the changes since that file's last sync().
    std::map<std::string, std::vector<Undo>> journal_;
};

}  // namespace dbf
