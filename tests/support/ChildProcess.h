#pragma once
// A forked second process for lock tests: the body runs in the child and
// answers through a pipe with text lines; the parent can make it wait for a
// go-ahead. The child never runs test assertions; it reports and exits.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dbf/LockTable.h"

namespace dbf::testing {

class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(ChildProcess&)>& body) {
        if (::pipe(up_) != 0 || ::pipe(down_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up_[0]);
            ::close(down_[1]);
            LockTable::instance().forgetAll();
            body(*this);
            ::_exit(0);
        }
        ::close(up_[1]);
        ::close(down_[0]);
    }
    ~ChildProcess() { finish(); }

    // In the child.
    void reply(const std::string& line) {
        std::string l = line + "\n";
        (void)!::write(up_[1], l.data(), l.size());
    }
    void waitForParent() {
        char c;
        (void)!::read(down_[0], &c, 1);
    }

    // In the parent.
    std::string next() {
        std::string line;
        char c;
        while (::read(up_[0], &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    void goAhead() { (void)!::write(down_[1], "g", 1); }
    int finish() {
        if (pid_ <= 0) return -1;
        ::close(down_[1]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        ::close(up_[0]);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int up_[2] = {-1, -1};
    int down_[2] = {-1, -1};
};

// Whether some open file description other than fd's holds a lock that would
// conflict with a write lock of len bytes at off.
inline bool lockedElsewhere(const std::string& path, uint64_t off, uint64_t len = 1) {
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(off);
    fl.l_len = off_t(len);
    int rc = ::fcntl(fd, F_OFD_GETLK, &fl);
    ::close(fd);
    return rc == 0 && fl.l_type != F_UNLCK;
}

}  // namespace dbf::testing
