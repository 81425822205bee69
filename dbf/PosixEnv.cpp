// The real file system behind the seam: pread/pwrite, flock share modes and
// open-file-description byte-range locks (F_OFD_SETLK), which belong to the
// descriptor rather than the process, so closing a second descriptor of the
// same file drops none of the first one's locks.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "dbf/FileSeam.h"

namespace dbf {

// Fallback for File classes without a blocking lock of their own: it retries lockRange() every 2
// ms, with no time limit, until it succeeds or reports an error. PosixFile overrides it.
Status File::lockRangeWait(uint64_t off, uint64_t len, bool exclusive) {
    for (;;) {
        bool acquired = false;
        Status s = lockRange(off, len, exclusive, &acquired);
        if (!s || acquired) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

Status Env::link(const std::string& from, const std::string&) {
    return Status::fail(EG_CREATE, 0, EOPNOTSUPP, from, "LINK");
}

Status moveNoReplace(Env& env, const std::string& from, const std::string& to) {
    const Status renamed = env.renameNoReplace(from, to);
    if (renamed.isOk() || (renamed.osCode != EINVAL && renamed.osCode != ENOSYS)) return renamed;
    const Status linked = env.link(from, to);
    if (!linked.isOk()) return linked;
    (void)env.remove(from);
    return Status::ok();
}

// A seam without private folders makes an ordinary one.
Status Env::makePrivateDir(const std::string& path) {
    return makeDir(path);
}

Status Env::fileMode(const std::string& path, uint32_t*) {
    return Status::fail(EG_OPEN, 0, EOPNOTSUPP, path, "STAT");
}

Status Env::setFileMode(const std::string& path, uint32_t) {
    return Status::fail(EG_WRITE, 0, EOPNOTSUPP, path, "CHMOD");
}

Status Env::freeSpace(const std::string& path, uint64_t*) {
    return Status::fail(EG_OPEN, 0, EOPNOTSUPP, path, "STATVFS");
}

namespace {

// Takes the error number as an argument so that a caller can save errno before a cleanup call
// changes it, as syncDir() does.
Status osError(int gen, const std::string& path, const char* op, int err) {
    return Status::fail(gen, 0, err, path, op);
}

class PosixFile : public File {
public:
    PosixFile(int fd, std::string path, bool readOnly)
        : fd_(fd), path_(std::move(path)), readOnly_(readOnly) {}
    ~PosixFile() override { ::close(fd_); }

    Status read(uint64_t off, void* buf, size_t len, size_t* got) override {
        size_t done = 0;
        while (done < len) {
            ssize_t n =
                ::pread(fd_, static_cast<char*>(buf) + done, len - done, static_cast<off_t>(off + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return osError(EG_READ, path_, "READ", errno);
            }
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        *got = done;
        return Status::ok();
    }

    Status write(uint64_t off, const void* buf, size_t len) override {
        size_t done = 0;
        while (done < len) {
            ssize_t n = ::pwrite(fd_, static_cast<const char*>(buf) + done, len - done,
                                 static_cast<off_t>(off + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                return osError(EG_WRITE, path_, "WRITE", errno);
            }
            done += static_cast<size_t>(n);
        }
        return Status::ok();
    }

    Status size(uint64_t* out) override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return osError(EG_READ, path_, "SIZE", errno);
        *out = static_cast<uint64_t>(st.st_size);
        return Status::ok();
    }

    Status truncate(uint64_t size) override {
        if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
            return osError(EG_WRITE, path_, "TRUNCATE", errno);
        return Status::ok();
    }

    Status sync() override {
        // Flushes the data and the metadata needed to read it back, such as the size, but not
        // timestamps. The file's name in its directory is covered by syncDir().
        if (::fdatasync(fd_) != 0) return osError(EG_WRITE, path_, "SYNC", errno);
        return Status::ok();
    }

    // Takes or changes the whole-file flock, which is separate from the byte-range locks below.
    // *acquired starts out true and is meaningful only when the status is ok. Changing mode is not
    // atomic in flock, so after a refusal the earlier mode may be gone.
    Status shareLock(ShareLock mode, bool* acquired) override {
        *acquired = true;
        int op = mode == ShareLock::Exclusive ? LOCK_EX : mode == ShareLock::Shared ? LOCK_SH : LOCK_UN;
        // Makes a conflict return EWOULDBLOCK instead of waiting. Unlocking does not wait, so it
        // needs no flag.
        if (mode != ShareLock::None) op |= LOCK_NB;
        while (::flock(fd_, op) != 0) {
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) {
                *acquired = false;
                return Status::ok();
            }
            return osError(EG_OPEN, path_, "FLOCK", errno);
        }
        return Status::ok();
    }

    Status lockRange(uint64_t off, uint64_t len, bool exclusive, bool* acquired) override {
        *acquired = false;
        struct flock fl = rangeOf(off, len, exclusive ? F_WRLCK : F_RDLCK);
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            if (errno == EINTR) continue;
            // Either code means that another holder has a conflicting lock, which is reported
            // through *acquired and not as a failure.
            if (errno == EAGAIN || errno == EACCES) return Status::ok();
            return osError(EG_LOCK, path_, "LOCK", errno);
        }
        *acquired = true;
        return Status::ok();
    }

    Status lockRangeWait(uint64_t off, uint64_t len, bool exclusive) override {
        struct flock fl = rangeOf(off, len, exclusive ? F_WRLCK : F_RDLCK);
        // Sleeps in the kernel until the range is free, and a signal only restarts the wait. The
        // kernel does no deadlock detection for this kind of lock, so callers must take ranges in
        // a consistent order.
        while (::fcntl(fd_, F_OFD_SETLKW, &fl) != 0) {
            if (errno == EINTR) continue;
            return osError(EG_LOCK, path_, "LOCK", errno);
        }
        return Status::ok();
    }

    Status unlockRange(uint64_t off, uint64_t len) override {
        struct flock fl = rangeOf(off, len, F_UNLCK);
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            if (errno == EINTR) continue;
            return osError(EG_LOCK, path_, "UNLOCK", errno);
        }
        return Status::ok();
    }

    // Two opens of one file give the same pair, even through different names or links. LockTable
    // relies on this to recognise them as one file.
    Status identity(uint64_t* dev, uint64_t* ino) override {
        struct stat st;
        if (::fstat(fd_, &st) != 0) return osError(EG_READ, path_, "STAT", errno);
        *dev = static_cast<uint64_t>(st.st_dev);
        *ino = static_cast<uint64_t>(st.st_ino);
        return Status::ok();
    }

    const std::string& path() const override { return path_; }

private:
    // A file opened read-only can only carry read locks; the runtime does the same.
    struct flock rangeOf(uint64_t off, uint64_t len, short type) const {
        struct flock fl = {};
        // The system refuses a write lock on a descriptor not open for writing. An exclusive
        // request is thus shared towards other processes here, while RangeLocks still records it
        // as exclusive in the table.
        fl.l_type = (type == F_WRLCK && readOnly_) ? F_RDLCK : type;
        fl.l_whence = SEEK_SET;
        fl.l_start = static_cast<off_t>(off);
        // To fcntl a length of 0 means everything from the offset onward, however far the file
        // grows.
        fl.l_len = static_cast<off_t>(len);
        fl.l_pid = 0;  // required by OFD locks
        return fl;
    }

    int fd_;
    std::string path_;
    bool readOnly_;
};

class PosixEnv : public Env {
public:
    Status open(const std::string& path, OpenMode mode, std::unique_ptr<File>* out) override {
        int flags = O_CLOEXEC;
        switch (mode) {
            case OpenMode::ReadOnly:
                flags |= O_RDONLY;
                break;
            case OpenMode::ReadWrite:
                flags |= O_RDWR;
                break;
            case OpenMode::Create:
            case OpenMode::CreatePrivate:
                flags |= O_RDWR | O_CREAT | O_TRUNC;
                break;
        }
        const bool creates = mode == OpenMode::Create || mode == OpenMode::CreatePrivate;
        const mode_t permissions = mode == OpenMode::CreatePrivate ? 0600 : 0644;
        int fd;
        do {
            fd = ::open(path.c_str(), flags, permissions);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return osError(creates ? EG_CREATE : EG_OPEN, path, "OPEN", errno);
        *out = std::make_unique<PosixFile>(fd, path, mode == OpenMode::ReadOnly);
        return Status::ok();
    }

    Status remove(const std::string& path) override {
        if (::unlink(path.c_str()) != 0) return osError(EG_WRITE, path, "REMOVE", errno);
        return Status::ok();
    }

    Status rename(const std::string& from, const std::string& to) override {
        // Replaces an existing target in one step, so others see either the old file or the new
        // one. Both paths must be on the same file system.
        if (::rename(from.c_str(), to.c_str()) != 0) return osError(EG_RENAME, from, "RENAME", errno);
        return Status::ok();
    }

    Status renameNoReplace(const std::string& from, const std::string& to) override {
        // The kernel checks for the target and renames in one step, leaving no gap as exists()
        // followed by rename() would. An existing target gives EEXIST.
        if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            return osError(EG_RENAME, from, "RENAME", errno);
        return Status::ok();
    }

    Status link(const std::string& from, const std::string& to) override {
        if (::link(from.c_str(), to.c_str()) != 0) return osError(EG_CREATE, from, "LINK", errno);
        return Status::ok();
    }

    bool exists(const std::string& path) override {
        struct stat st;
        // Follows symbolic links, so a dangling link counts as absent, as does a path that cannot
        // be examined.
        return ::stat(path.c_str(), &st) == 0;
    }

    Status makeDir(const std::string& path) override {
        // Creates one level only: the parent must exist, and an existing directory is an error.
        if (::mkdir(path.c_str(), 0755) != 0) return osError(EG_CREATE, path, "MKDIR", errno);
        return Status::ok();
    }

    Status removeDir(const std::string& path) override {
        // Succeeds only on an empty directory.
        if (::rmdir(path.c_str()) != 0) return osError(EG_WRITE, path, "RMDIR", errno);
        return Status::ok();
    }

    // Entries come in the order the system returns them, not sorted.
    Status listDir(const std::string& path, std::vector<DirEntry>* out) override {
        out->clear();
        DIR* dir = ::opendir(path.c_str());
        if (!dir) return osError(EG_OPEN, path, "LISTDIR", errno);
        while (struct dirent* e = ::readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            std::string full = path.empty() ? name : path + "/" + name;
            // stat needs the joined path, since a bare name would be looked up in the working
            // directory. An entry that vanished after it was read is still listed, as a
            // non-directory.
            bool isDir = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
            out->push_back({name, isDir});
        }
        ::closedir(dir);
        return Status::ok();
    }

    // Makes created, renamed and removed names in the directory durable, which syncing the files
    // themselves does not promise. An empty path means the working directory.
    Status syncDir(const std::string& path) override {
        int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return osError(EG_OPEN, path, "SYNCDIR", errno);
        int rc = ::fsync(fd);
        // Saved now because close may overwrite errno.
        int err = errno;
        ::close(fd);
        if (rc != 0) return osError(EG_WRITE, path, "SYNCDIR", err);
        return Status::ok();
    }

    Status makePrivateDir(const std::string& path) override {
        if (::mkdir(path.c_str(), 0700) != 0) return osError(EG_CREATE, path, "MKDIR", errno);
        return Status::ok();
    }

    Status fileMode(const std::string& path, uint32_t* mode) override {
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return osError(EG_OPEN, path, "STAT", errno);
        *mode = static_cast<uint32_t>(st.st_mode & 07777);
        return Status::ok();
    }

    Status setFileMode(const std::string& path, uint32_t mode) override {
        if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0)
            return osError(EG_WRITE, path, "CHMOD", errno);
        return Status::ok();
    }

    Status freeSpace(const std::string& path, uint64_t* bytes) override {
        struct statvfs st;
        if (::statvfs(path.empty() ? "." : path.c_str(), &st) != 0)
            return osError(EG_OPEN, path, "STATVFS", errno);
        *bytes = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
        return Status::ok();
    }
};

// Null means that the real file system is in use. Atomic, so the pointer can be switched and read
// from different threads.
std::atomic<Env*> g_current{nullptr};

}  // namespace

Env* Env::posix() {
    // Built on first use, so it also works when called from the initialisers of other static
    // objects.
    static PosixEnv env;
    return &env;
}

Env* Env::current() {
    Env* e = g_current.load();
    return e ? e : posix();
}

void Env::setCurrent(Env* env) {
    g_current.store(env);
}

}  // namespace dbf
