// The backup command: maintenance mode, the copies, the archive and its one
// closing message.
#include <QDir>

#include "backup/Backup.h"
#include "backup/BackupFiles.h"
#include "backup/ByteWait.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/Choosers.h"
#include "kit/services/MessageBox.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

namespace backup {

using runtime::Database;
using runtime::kCrLf;
using runtime::raiseFailure;

namespace {

const QString kTitle = QStringLiteral("Copia de seguridad");

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))
               ? folder
               : folder + QLatin1Char('/');
}

// The bytes of the files the backup takes.
uint64_t bytesToCopy() {
    uint64_t bytes = 0;
    for (const QString& table : datastore::exclusiveTables())
        for (const QString& file : tableFiles(table))
            bytes += static_cast<uint64_t>(qMax<qint64>(0, datastore::QZTAM(file)));
    return bytes;
}

// Opens each table's index file on its exclusive area, which proves it can be read.
void openIndexFiles() {
    for (const QString& table : datastore::exclusiveTables()) {
        const QString index = table + QStringLiteral(".CDX");
        if (datastore::QZTAM(index) >= 0) Database::require(table).ordListAdd(index);
    }
}

// Copies the files into m, one table at a time, and answers their bare names.
QStringList copyTables(const QString& m, QString& step, const ByteProgress& progress) {
    QStringList copied;
    uint64_t done = 0;
    for (const QString& table : datastore::exclusiveTables()) {
        step = QStringLiteral("Cerrar ordenes de ") + table;
        runtime::WorkArea& area = Database::require(table);
        area.commit();
        area.ordListClear();
        for (const QString& file : tableFiles(table)) {
            const qint64 size = datastore::QZTAM(file);
            if (size < 0) continue;
            step = QStringLiteral("Copiar ") + file;
            datastore::QZCOPIAMANT(table, file.right(4), m + file);
            if (datastore::QZTAM(m + file) != size)
                raiseFailure(QStringLiteral("No puedo copiar ") + file + QStringLiteral("."));
            copied << file;
            done += static_cast<uint64_t>(size);
            progress(done);
        }
    }
    return copied;
}

}  // namespace

void QZCOPIAZIP() {
    const QString name = QStringLiteral("Qz") + runtime::Clock::today().toString(QStringLiteral("yyyyMMdd")) +
                         QStringLiteral(".zip");
    const QString dataFolder = QDir::currentPath();
    const std::optional<QString> chosen =
        kit::ChooseFolder(QStringLiteral("Elija la carpeta para ") + name, withSlash(dataFolder));
    QDir::setCurrent(dataFolder);
    if (!chosen || chosen->isEmpty()) return;
    const QString target = withSlash(*chosen) + name;
    if (fileExists(target) && !kit::MsgYesNo(QStringLiteral("Ya existe ") + target + kCrLf +
                                                 QStringLiteral("Sustituir esta copia por la nueva?"),
                                             kTitle))
        return;

    datastore::MaintenanceState state;
    QString step, m;
    int count = 0;
    const std::optional<runtime::FailureValue> failure = datastore::runProtected([&] {
        step = QStringLiteral("Preparar mantenimiento");
        datastore::QZMANTINICIO(state);
        step = QStringLiteral("Abrir las tablas en exclusiva");
        datastore::QZABREEXCLUSIVA();
        openIndexFiles();
        m = datastore::QZTMPMANT();
        if (m.isEmpty()) raiseFailure(QStringLiteral("No puedo crear la carpeta temporal de la copia."));
        // Each byte is handled three times: copied, archived, extracted again.
        const uint64_t bytes = bytesToCopy();
        waitOverBytes(QStringLiteral("Copiando y verificando los ficheros de datos..."), kTitle, 3 * bytes,
                      [&](const ByteProgress& progress) {
                          const QStringList copied = copyTables(m, step, progress);
                          count = static_cast<int>(copied.size());
                          step = QStringLiteral("Crear y verificar zip con ") +
                                 QString::fromLatin1(kZipLibraryName);
                          QZZIPNATIVO(m, target, copied, [&](uint64_t done) { progress(bytes + done); });
                      });
    });
    if (!datastore::QZMANTFIN(state)) return;
    if (!failure) {
        datastore::QZLIMPIATMP(m);
        kit::MsgInfo(QStringLiteral("Copia hecha: ") + target + kCrLf + QString::number(count) +
                         QStringLiteral(" ficheros de datos verificados en el zip."),
                     kTitle);
        return;
    }
    QString text = runtime::stepFailureText(step, *failure);
    if (!m.isEmpty()) text += kCrLf + QStringLiteral("Los datos copiados se conservan en ") + m;
    kit::MsgStop(text, kTitle);
}

}  // namespace backup
