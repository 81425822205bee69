#pragma once
// A file seam that counts every operation (each Env call and each File call
// but path()) and can make the Nth one fail, once or from then on, or "crash"
// there: that operation and every later one fail. A crash of the process
// alone keeps everything written; a power cut leaves the disk as CrashModel
// draws it from a seed (unsynced blocks and folder entry changes lost or kept).
// Crash loops run an operation with N = 1, 2, ... until it completes.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dbf/CrashModel.h"
#include "dbf/FileSeam.h"

namespace dbf {

class FaultEnv : public Env {
public:
    explicit FaultEnv(Env* base = Env::posix());
    ~FaultEnv() override;

    // Operation n (1-based, counted from the last reset) fails; with persistent,
    // every operation after it fails too.
    void failAt(uint64_t n, bool persistent = false);
    // Operation n and all later ones fail; with powerCut the disk is first left
    // as a power cut there could leave it, drawn from seed (0: everything not
    // made durable is lost).
    void crashAt(uint64_t n, bool powerCut = false, uint64_t seed = 0);
    // Forgets faults, counters and what the crash model knew: the disk as it
    // is counts as durable.
    void reset();

    uint64_t operations() const;  // operations counted so far
    bool faultHit() const;        // an injected failure has happened
    bool crashed() const;
    // What the power cut decided (zeros before one).
    CrashModel::Outcome cutOutcome() const;
    // "open HNOMINA.DBF", "write HNOMINA.DBF" ...: the last operations, for
    // messages, and every operation counted, in order.
    std::vector<std::string> recentOperations() const;
    std::vector<std::string> trace() const;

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
    Status write(uint64_t id, File& base, uint64_t off, const void* buf, size_t len);
    Status truncate(uint64_t id, File& base, uint64_t size);
    Status sync(uint64_t id, File& base);

private:
    Env* base_;
    // Recursive: a base seam may call back into this one (a test counting operations).
    mutable std::recursive_mutex mu_;
    uint64_t count_ = 0;
    uint64_t failAt_ = 0;
    bool persistent_ = false;
    uint64_t crashAt_ = 0;
    bool powerCut_ = false;
    uint64_t seed_ = 0;
    bool hit_ = false;
    bool crashed_ = false;
    std::vector<std::string> trace_;
    CrashModel model_;
    CrashModel::Outcome outcome_;
};

}  // namespace dbf
