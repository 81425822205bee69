#include "datastore/DataPaths.h"

#include <cerrno>
#include <memory>

#include "dbf/FileSeam.h"

namespace datastore {

std::optional<bool> probeFile(const QString& storedPath) {
    std::unique_ptr<dbf::File> file;
    const dbf::Status status =
        dbf::Env::current()->open(runtime::fsPath(storedPath).toStdString(), dbf::OpenMode::ReadOnly, &file);
    if (status.isOk()) return true;
    if (status.osCode == ENOENT || status.osCode == ENOTDIR) return false;
    return std::nullopt;
}

}  // namespace datastore
