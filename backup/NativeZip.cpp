// Building, verifying and publishing the backup archive.
#include <QSet>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "backup/Backup.h"
#include "backup/BackupFiles.h"
#include "backup/ZipReader.h"
#include "backup/ZipWriter.h"
#include "datastore/MaintenanceMode.h"
#include "dbf/FileSeam.h"
#include "runtime/Clock.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace backup {

using runtime::kCrLf;
using runtime::raiseFailure;

namespace {

constexpr size_t kCompareBlock = 32768;

// The folder of a path, up to and including its last "\" or "/".
QString folderOf(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return path.left(cut + 1);
}

// The temporary archive's name: "QZ_" + the maintenance folder's stored
// form without "\" and ":" (COPIAS\TMP...0001\ gives QZ_COPIASTMP...0001.zip).
QString temporaryArchive(const QString& targetFolder, const QString& maintenanceFolder) {
    QString flat = maintenanceFolder;
    flat.remove(QLatin1Char('\\')).remove(QLatin1Char(':'));
    return targetFolder + QStringLiteral("QZ_") + flat + QStringLiteral(".zip");
}

// The files to archive with their sizes, each at most the largest entry a restore takes.
std::vector<ZipSource> measuredSources(const QString& m, const QStringList& names) {
    std::vector<ZipSource> sources;
    for (const QString& name : names) {
        const qint64 size = datastore::QZTAM(m + name);
        if (size < 0 || static_cast<uint64_t>(size) > kLargestEntry)
            raiseFailure(QStringLiteral("Fichero inexistente o mayor de 2 GB: ") + m + name);
        sources.push_back({runtime::driverPath(m + name), name.toStdString(), static_cast<uint64_t>(size)});
    }
    return sources;
}

void writeArchive(const std::vector<ZipSource>& sources, const QString& z, const ByteProgress& progress) {
    if (!writeZip(runtime::driverPath(z), sources, runtime::Clock::now(), progress) || !fileExists(z))
        raiseFailure(QStringLiteral("No se ha creado el zip temporal: ") + z);
}

// Lists the archive, extracts every entry into v and compares it with the copy in m.
void verifyArchive(const QString& m, const QString& v, const QString& z, const QStringList& names,
                   const ByteProgress& progress) {
    ZipReader reader(runtime::driverPath(z));
    const std::optional<std::vector<ZipEntry>> entries =
        reader.entries(static_cast<size_t>(names.size()) + 1);
    if (!reader.isOpen() || !entries) raiseFailure(QStringLiteral("No se puede leer el zip temporal."));
    if (entries->size() != static_cast<size_t>(names.size()))
        raiseFailure(QStringLiteral("El zip no contiene el número esperado de ficheros."));
    QSet<QString> listed;
    for (const ZipEntry& entry : *entries) listed.insert(entry.name);
    for (const QString& name : names)
        if (!listed.contains(name)) raiseFailure(QStringLiteral("Falta en el zip: ") + name);

    if (!makePrivateFolder(v))
        raiseFailure(QStringLiteral("No puedo crear la carpeta de verificacion: ") + v);
    uint64_t before = 0;
    for (const ZipEntry& entry : *entries) {
        ExtractOptions options;
        options.mode = dbf::OpenMode::CreatePrivate;
        if (progress) options.progress = [&](uint64_t bytes) { progress(before + bytes); };
        if (!reader.extract(entry, runtime::driverPath(v + entry.name), options))
            raiseFailure(QStringLiteral("No puedo extraer el zip para verificarlo."));
        before += entry.size;
    }
    for (const QString& name : names)
        if (!QZIGUALFICHERO(m + name, v + name))
            raiseFailure(QStringLiteral("Contenido diferente al verificar el zip: ") + name);
}

// Puts the verified archive z in the target's place; the day's previous
// archive waits under its set-aside name a and goes only once the new one is there.
void publishArchive(const QString& z, const QString& a, const QString& target, const QString& d) {
    bool setAside = false;
    if (fileExists(target)) {
        if (!moveNoReplace(target, a).isOk())
            raiseFailure(QStringLiteral("No puedo apartar la copia anterior. Se conserva: ") + target);
        setAside = true;
    }
    if (!moveNoReplace(z, target).isOk()) {
        if (setAside && !moveNoReplace(a, target).isOk())
            raiseFailure(
                QStringLiteral("No puedo publicar ni restaurar la copia anterior. Se conserva en: ") + a);
        raiseFailure(QStringLiteral("No puedo publicar el zip. Se conserva el nuevo verificado en: ") + z);
    }
    // The new name must be on disk before the previous archive goes.
    if (!dbf::Env::current()->syncDir(runtime::driverPath(d.isEmpty() ? QStringLiteral(".") : d)).isOk())
        raiseFailure(QStringLiteral("No puedo asegurar en disco la copia publicada: ") + target +
                     (setAside ? QStringLiteral(". Se conserva la copia anterior en: ") + a : QString()));
    if (setAside && !removeFile(a)) {
        const QByteArray notice =
            (QStringLiteral("Copia hecha. No se pudo borrar la copia anterior: ") + a).toUtf8() + '\x1A';
        (void)writeWholeFile(d + QStringLiteral("QZ_ZIP_AVISO.TXT"), notice, false, true);
    }
}

}  // namespace

void QZZIPNATIVO(const QString& maintenanceFolder, const QString& target, const QStringList& names,
                 const ByteProgress& progress) {
    const QString& m = maintenanceFolder;
    const QString v = m + QStringLiteral("VERIF\\");
    const QString d = folderOf(target);
    const QString z = temporaryArchive(d, m);
    const QString a = z + QStringLiteral(".anterior");
    if (fileExists(z) || fileExists(a))
        raiseFailure(QStringLiteral("Ya existe el temporal de destino. No se sustituye ninguna copia: ") + z);

    const std::optional<runtime::FailureValue> failure = datastore::runProtected([&] {
        const std::vector<ZipSource> sources = measuredSources(m, names);
        uint64_t total = 0;
        for (const ZipSource& source : sources) total += source.size;
        writeArchive(sources, z, progress);
        verifyArchive(m, v, z, names, [&](uint64_t bytes) {
            if (progress) progress(total + bytes);
        });
        publishArchive(z, a, target, d);
        datastore::QZLIMPIATMP(v);
    });
    if (!failure) return;
    const QString text = datastore::QZERRORMANT(*failure);
    const QByteArray detail = (text + kCrLf + QStringLiteral("Zip temporal: ") + z + kCrLf +
                               QStringLiteral("Copia anterior temporal: ") + a)
                                  .toUtf8() +
                              '\x1A';
    (void)writeWholeFile(m + QStringLiteral("ZIP.ERR"), detail, true, true);
    raiseFailure(text + kCrLf + QStringLiteral("Detalle en ") + m + QStringLiteral("ZIP.ERR"));
}

bool QZIGUALFICHERO(const QString& path1, const QString& path2) {
    dbf::Env* env = dbf::Env::current();
    std::unique_ptr<dbf::File> one, two;
    if (!env->open(runtime::driverPath(path1), dbf::OpenMode::ReadOnly, &one).isOk() ||
        !env->open(runtime::driverPath(path2), dbf::OpenMode::ReadOnly, &two).isOk())
        return false;
    uint64_t size1 = 0, size2 = 0;
    if (!one->size(&size1).isOk() || !two->size(&size2).isOk() || size1 != size2) return false;
    std::vector<char> block1(kCompareBlock), block2(kCompareBlock);
    for (uint64_t offset = 0;;) {
        size_t got1 = 0, got2 = 0;
        if (!one->read(offset, block1.data(), block1.size(), &got1).isOk() ||
            !two->read(offset, block2.data(), block2.size(), &got2).isOk() || got1 != got2)
            return false;
        if (got1 == 0) return true;
        if (std::memcmp(block1.data(), block2.data(), got1) != 0) return false;
        offset += got1;
    }
}

}  // namespace backup
