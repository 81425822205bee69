#include "kit/services/TempFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

namespace kit {

QString tempBaseFolder() {
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) return QDir::cleanPath(QFile::decodeName(value));
    }
    return QStringLiteral("/tmp");
}

bool makePrivateFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) return false;
    return true;
}

namespace {
const QString* overridden = nullptr;
}

TempFolderOverride::TempFolderOverride(const QString& folder) : previous_(overridden), folder_(folder) {
    overridden = &folder_;
}

TempFolderOverride::~TempFolderOverride() {
    overridden = previous_;
}

QString privateTempFolder() {
    if (overridden) return *overridden;
    static QString folder = [] {
        const QString base = tempBaseFolder();
        const QString shared = base + QStringLiteral("/nodira-") + QString::number(::getuid());
        if (makePrivateFolder(shared)) return shared;
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/nodira-XXXXXX"));
        if (::mkdtemp(pattern.data())) return QFile::decodeName(pattern);  // mkdtemp makes 0700
        return QString();
    }();
    return folder;
}

}  // namespace kit
