#include "backup/BackupFiles.h"

#include <cerrno>
#include <memory>

#include "dbf/FileSeam.h"
#include "runtime/Paths.h"

namespace backup {

namespace {

dbf::Env* env() {
    return dbf::Env::current();
}

}  // namespace

QStringList tableFiles(const QString& table) {
    QStringList files{table + QStringLiteral(".DBF")};
    if (table != QStringLiteral("HNOTAS")) files << table + QStringLiteral(".CDX");
    return files;
}

bool fileExists(const QString& path) {
    return env()->exists(runtime::driverPath(path));
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, bool privateFile, bool synced) {
    std::unique_ptr<dbf::File> file;
    const dbf::OpenMode mode = privateFile ? dbf::OpenMode::CreatePrivate : dbf::OpenMode::Create;
    if (!env()->open(runtime::driverPath(path), mode, &file).isOk()) return false;
    if (!bytes.isEmpty() && !file->write(0, bytes.constData(), static_cast<size_t>(bytes.size())).isOk())
        return false;
    return !synced || file->sync().isOk();
}

dbf::Status moveNoReplace(const QString& from, const QString& to) {
    return dbf::moveNoReplace(*env(), runtime::driverPath(from), runtime::driverPath(to));
}

bool removeFile(const QString& path) {
    return env()->remove(runtime::driverPath(path)).isOk();
}

bool makePrivateFolder(const QString& path) {
    QString folder = runtime::fsPath(path);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
    return env()->makePrivateDir(folder.toStdString()).isOk() && env()->exists(folder.toStdString());
}

}  // namespace backup
