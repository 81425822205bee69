// The files of maintenance mode: the maintenance folders for kept copies, their
// clean-up, file sizes and the copies of the tables' files. Everything goes
// through the file seam.
#include <QDateTime>

#include <algorithm>
#include <memory>
#include <vector>

#include "datastore/DataPaths.h"
#include "datastore/MaintenanceMode.h"
#include "dbf/FileSeam.h"
#include "dbf/Table.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace datastore {

namespace {

constexpr size_t kCopyBlock = 65536;

std::string fsPath(const QString& storedPath) {
    return runtime::fsPath(storedPath).toStdString();
}

QString maintenanceFolderName(int counter) {
    const QDateTime now = runtime::Clock::now();
    return QStringLiteral("COPIAS\\TMP") + now.toString(QStringLiteral("yyyyMMddHHmmss")) +
           QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0'));
}

void copyByName(const QString& source, const QString& target) {
    std::unique_ptr<dbf::File> file;
    const dbf::Status status = dbf::Env::current()->open(fsPath(source), dbf::OpenMode::ReadOnly, &file);
    runtime::raiseIfFailed(status);
    QZCOPIAHANDLE(file.get(), target);
}

}  // namespace

QString QZTMPMANT() {
    dbf::Env* env = dbf::Env::current();
    (void)env->makeDir("COPIAS");
    for (int counter = 1; counter <= 9999; ++counter) {
        const QString name = maintenanceFolderName(counter);
        const std::string path = fsPath(name);
        if (env->exists(path)) continue;
        // The copies hold personal data: the folder is its owner's only.
        (void)env->makePrivateDir(path);
        return env->exists(path) ? name + QStringLiteral("\\") : QString();
    }
    return {};
}

void QZLIMPIATMP(const QString& folder) {
    if (folder.isEmpty()) return;
    dbf::Env* env = dbf::Env::current();
    QString dir = runtime::fsPath(folder);
    while (dir.endsWith(QLatin1Char('/'))) dir.chop(1);
    std::vector<dbf::DirEntry> entries;
    if (env->listDir(dir.toStdString(), &entries).isOk()) {
        for (const dbf::DirEntry& entry : entries) {
            // Hidden files and subfolders are not listed, so they stay.
            if (entry.isDir || entry.name.empty() || entry.name[0] == '.') continue;
            (void)env->remove(dir.toStdString() + "/" + entry.name);
        }
    }
    (void)env->removeDir(dir.toStdString());
}

qint64 QZTAM(const QString& fileName) {
    std::unique_ptr<dbf::File> file;
    if (!dbf::Env::current()->open(fsPath(fileName), dbf::OpenMode::ReadOnly, &file).isOk()) return -1;
    uint64_t size = 0;
    if (!file->size(&size).isOk()) return -1;
    return static_cast<qint64>(size);
}

void QZCOPIAMANT(const QString& table, const QString& extension, const QString& target) {
    if (extension.compare(QStringLiteral(".DBF"), Qt::CaseInsensitive) == 0) {
        runtime::WorkArea* area = runtime::Database::area(table);
        QZCOPIAHANDLE(area ? area->table().dbf().file() : nullptr, target);
        return;
    }
    // The driver keeps no memo files open (its tables have no memo fields), so
    // ".FPT"/".DBT" are copied by name like the index file.
    copyByName(table + extension, target);
}

void QZCOPIAHANDLE(dbf::File* handle, const QString& target) {
    if (!handle) runtime::raiseFailure(QStringLiteral("No hay identificador abierto para copiar ") + target);
    uint64_t size = 0;
    if (!handle->size(&size).isOk())
        runtime::raiseFailure(QStringLiteral("No puedo obtener el tamano para ") + target);

    std::unique_ptr<dbf::File> out;
    const dbf::Status created = dbf::Env::current()->open(fsPath(target), dbf::OpenMode::CreatePrivate, &out);
    if (!created.isOk())
        runtime::raiseFailure(QStringLiteral("No puedo crear ") + target + QStringLiteral(". Error SO: ") +
                              QString::number(created.osCode));

    std::vector<char> block(kCopyBlock);
    uint64_t offset = 0;
    while (offset < size) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(kCopyBlock, size - offset));
        size_t got = 0;
        if (!handle->read(offset, block.data(), want, &got).isOk() || got == 0)
            runtime::raiseFailure(QStringLiteral("Error de lectura al copiar ") + target);
        if (!out->write(offset, block.data(), got).isOk())
            runtime::raiseFailure(QStringLiteral("Error de escritura al copiar ") + target);
        offset += got;
    }
    // The copy is kept as a safety copy: it must be on disk before it is relied on.
    if (!out->sync().isOk()) runtime::raiseFailure(QStringLiteral("Error al cerrar la copia ") + target);
}

}  // namespace datastore
