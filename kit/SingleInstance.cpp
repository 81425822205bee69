#include "kit/SingleInstance.h"

#include "kit/services/TempFolder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>

namespace kit {
namespace {

int heldDescriptor = -1;

}  // namespace

QString SingleInstance::lockName(const QString& executablePath) {
    return QFileInfo(executablePath).completeBaseName().toUpper() + QStringLiteral(".lock");
}

QString SingleInstance::lockFolder() {
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.isEmpty()) return QFile::decodeName(runtimeDir);
    return privateTempFolder();
}

bool SingleInstance::claim(const QString& executablePath) {
    if (heldDescriptor >= 0) return true;
    const QString folder = lockFolder();
    if (folder.isEmpty()) return true;
    const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + lockName(executablePath));
    // O_CLOEXEC keeps a program started from here from inheriting the descriptor, which could hold
    // the lock after this process ends.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Read before close(), which may change errno.
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close(fd);
        return !heldElsewhere;
    }
    heldDescriptor = fd;
    return true;
}

void SingleInstance::release() {
    if (heldDescriptor < 0) return;
    ::flock(heldDescriptor, LOCK_UN);
    ::close(heldDescriptor);
    heldDescriptor = -1;
}

}  // namespace kit
