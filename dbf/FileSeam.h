#pragma once
// The one seam through which the driver (and the program's whole-file
// operations) touch the file system. Tests replace it to inject I/O errors or a
// simulated crash at the Nth operation.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/Status.h"

namespace dbf {

enum class OpenMode {
    ReadOnly,   // existing file, read only
    ReadWrite,  // existing file, read and write
    Create,     // create or truncate, read and write
    // As Create; a file it makes is readable and writable by its owner only
    // (0600), for copies of personal data.
    CreatePrivate,
};

// Whole-file share lock taken at open (flock).
enum class ShareLock { None, Shared, Exclusive };

class File {
public:
    virtual ~File() = default;

    // Reads up to len bytes at off; *got receives the count (short at end of file).
    virtual Status read(uint64_t off, void* buf, size_t len, size_t* got) = 0;
    virtual Status write(uint64_t off, const void* buf, size_t len) = 0;
    virtual Status size(uint64_t* out) = 0;
    virtual Status truncate(uint64_t size) = 0;
    virtual Status sync() = 0;

    // Non-blocking whole-file share lock (flock LOCK_SH/LOCK_EX | LOCK_NB).
    // *acquired is false when another holder refuses it.
    virtual Status shareLock(ShareLock mode, bool* acquired) = 0;

    // Non-blocking byte-range lock on this open file description (F_OFD_SETLK).
    virtual Status lockRange(uint64_t off, uint64_t len, bool exclusive, bool* acquired) = 0;
    virtual Status unlockRange(uint64_t off, uint64_t len) = 0;
    // Blocking form, for the locks the runtime waits for (append/header byte,
    // index read/write byte). The default retries the non-blocking call.
    virtual Status lockRangeWait(uint64_t off, uint64_t len, bool exclusive);

    // Identity of the underlying file (device, inode), for the per-process lock table.
    virtual Status identity(uint64_t* dev, uint64_t* ino) = 0;

    virtual const std::string& path() const = 0;
};

struct DirEntry {
    std::string name;
    bool isDir = false;
};

class Env {
public:
    virtual ~Env() = default;

    virtual Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) = 0;
    virtual Status remove(const std::string& path) = 0;
    // Replaces the target when it exists.
    virtual Status rename(const std::string& from, const std::string& to) = 0;
    // Fails (os code 17, EEXIST) when the target exists.
    virtual Status renameNoReplace(const std::string& from, const std::string& to) = 0;
    // Gives the file a second name (a hard link); fails (os code 17, EEXIST)
    // when the target exists. A seam without links answers os code 95
    // (EOPNOTSUPP), as a file system without them does: callers then copy.
    virtual Status link(const std::string& from, const std::string& to);
    virtual bool exists(const std::string& path) = 0;
    virtual Status makeDir(const std::string& path) = 0;
    virtual Status removeDir(const std::string& path) = 0;
    virtual Status listDir(const std::string& path, std::vector<DirEntry>* out) = 0;
    // Flushes a folder's entries (after renames) to disk.
    virtual Status syncDir(const std::string& path) = 0;

    // Folders and files that hold personal data for their owner only.
    // A new folder only its owner may enter (0700); a seam without them makes
    // an ordinary folder.
    virtual Status makePrivateDir(const std::string& path);
    // The permission bits (07777) of a file or folder, and setting them; a
    // seam without modes answers os code 95 (EOPNOTSUPP).
    virtual Status fileMode(const std::string& path, uint32_t* mode);
    virtual Status setFileMode(const std::string& path, uint32_t mode);
    // The bytes this process may still write on the file system holding
    // path; EOPNOTSUPP in a seam that cannot tell.
    virtual Status freeSpace(const std::string& path, uint64_t* bytes);

    // The process-wide real file system.
    static Env* posix();
    // The seam in force: posix() unless a test installed another.
    static Env* current();
    static void setCurrent(Env* env);  // nullptr puts posix() back
};

// Gives a file a new name without ever replacing a file of that name: a rename that refuses to
// replace, or, where the file system has no such rename (EINVAL, as NFS and FUSE file systems
// answer), a hard link to the new name and the old name dropped, which fails as well when the new
// name exists. When only the dropping fails the move counts as done: the file has its new name and
// the old one is a second name for it.
Status moveNoReplace(Env& env, const std::string& from, const std::string& to);

}  // namespace dbf
