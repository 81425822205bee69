#include "datastore/FileSteps.h"

#include <cerrno>
#include <memory>

#include "datastore/DataPaths.h"
#include "datastore/MaintenanceMode.h"
#include "dbf/FileSeam.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace datastore {

bool fileThere(const QString& path) {
    const std::optional<bool> there = probeFile(path);
    // Not knowing must not pass for absence: a step would then skip a file that is there.
    if (!there)
        throw runtime::RuntimeError::fromStatus(
            dbf::Status::fail(dbf::EG_OPEN, 0, 0, runtime::driverPath(path), "EXISTS"))
            .raisedHere();
    return *there;
}

void syncFile(const QString& path) {
    std::unique_ptr<dbf::File> file;
    runtime::raiseIfFailed(
        dbf::Env::current()->open(runtime::driverPath(path), dbf::OpenMode::ReadOnly, &file));
    runtime::raiseIfFailed(file->sync());
}

void syncFolder(const QString& folder) {
    QString dir = runtime::fsPath(folder);
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    runtime::raiseIfFailed(dbf::Env::current()->syncDir(dir.toStdString()));
}

void renameFile(const QString& from, const QString& to) {
    runtime::raiseIfFailed(dbf::Env::current()->rename(runtime::driverPath(from), runtime::driverPath(to)));
}

void removeFile(const QString& path) {
    dbf::Env* env = dbf::Env::current();
    const dbf::Status status = env->remove(runtime::driverPath(path));
    if (status.isOk() || status.osCode == ENOENT) return;
    runtime::raiseIfFailed(status);
}

void copyFile(const QString& from, const QString& to) {
    std::unique_ptr<dbf::File> file;
    runtime::raiseIfFailed(
        dbf::Env::current()->open(runtime::driverPath(from), dbf::OpenMode::ReadOnly, &file));
    QZCOPIAHANDLE(file.get(), to);
}

void linkOrCopy(const QString& from, dbf::File* handle, const QString& to) {
    const dbf::Status linked = dbf::Env::current()->link(runtime::driverPath(from), runtime::driverPath(to));
    if (linked.isOk()) return;
    // A name already taken is not ours to replace; any other refusal (a file
    // system without hard links, a share) leaves a copy to be made.
    if (linked.osCode == EEXIST) runtime::raiseIfFailed(linked);
    QZCOPIAHANDLE(handle, to);
}

void removeQuietly(const QString& path) noexcept {
    try {
        removeFile(path);
    } catch (...) {
    }
}

}  // namespace datastore
