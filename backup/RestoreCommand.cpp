// The restore command: maintenance mode, the archive, the checks, the fresh
// index files, the install and its one closing message.
#include <QDir>

#include "backup/BackupFiles.h"
#include "backup/ByteWait.h"
#include "backup/Restore.h"
#include "backup/RestoreArchive.h"
#include "datastore/DataPaths.h"
#include "datastore/IndexTags.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/Choosers.h"
#include "kit/services/MessageBox.h"
#include "payroll/JournalKinds.h"
#include "runtime/Database.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"

namespace backup {

using runtime::Database;
using runtime::kCrLf;
using runtime::raiseFailure;

namespace {

const QString kTitle = QStringLiteral("Restaurar");

const QString kQuestion =
    QStringLiteral(
        "Se restaurará la copia de seguridad ZIP: se sustituirán empleadores, trabajadoras, "
        "nóminas y tablas; también la agenda si el ZIP la contiene.") +
    kCrLf +
    QStringLiteral("Se conservarán los datos actuales para poder recuperarlos. Cierre los demás puestos.") +
    kCrLf + kCrLf + QStringLiteral("¿Quieres restaurar la copia de seguridad?");

// The checked table in the recovery folder gets its index file anew; the
// archive's own is never used.
void rebuildIndex(const QString& recoveryFolder, const QString& table) {
    const QString staged = recoveryFolder + table;
    const QString index = staged + QStringLiteral(".CDX");
    if (datastore::probeFile(index).value_or(true) && !removeFile(index))
        raiseFailure(QStringLiteral("No puedo borrar ") + index);
    // The stored key expressions name the table by alias.
    if (Database::use(runtime::fsPath(staged), table, runtime::ShareMode::Exclusive) == 0)
        raiseFailure(QStringLiteral("No puedo abrir ") + staged + QStringLiteral(".DBF en exclusiva."));
    datastore::QZINDEXTAGS(table, runtime::fsPath(staged));
    Database::require(table).commit();
    Database::close(table);
}

// The archive extracted into the recovery folder, each table checked and
// indexed there; the wait box counts the bytes extracted, then those of each
// table once checked and indexed.
QStringList prepareRestoredSet(RestoreArchive& archive, const QString& recoveryFolder) {
    const QStringList tables = archive.tables();
    waitOverBytes(QStringLiteral("Restaurando la copia de seguridad..."), kTitle, 2 * archive.bytes(),
                  [&](const ByteProgress& progress) {
                      if (!archive.extract(recoveryFolder, progress))
                          raiseFailure(QStringLiteral("No se puede extraer la copia."));
                      uint64_t done = archive.bytes();
                      for (const QString& table : tables) {
                          if (!QZRESVALIDA(recoveryFolder + table, table))
                              raiseFailure(QStringLiteral("Copia incompatible o dañada: ") + table);
                          Database::close(table);
                          rebuildIndex(recoveryFolder, table);
                          done += archive.bytesOf(table);
                          progress(done);
                      }
                  });
    return tables;
}

// Steps 4 to 9: the recovery folder, the archive, the checks, the index files and the install.
void restoreFrom(const QString& archivePath, QString& recoveryFolder) {
    recoveryFolder = QZTMPRES();
    if (recoveryFolder.isEmpty()) raiseFailure(QStringLiteral("No puedo crear el temporal de restauración."));
    RestoreArchive archive(archivePath);
    switch (archive.check(recoveryFolder)) {
        case ArchiveCheck::Incompatible:
            raiseFailure(QStringLiteral(
                "ZIP incompatible: debe contener los cuatro DBF actuales, sin rutas ni otros archivos."));
        case ArchiveCheck::CannotExtract:
            raiseFailure(QStringLiteral("No se puede extraer la copia."));
        case ArchiveCheck::Extractable:
            break;
    }
    const QStringList tables = prepareRestoredSet(archive, recoveryFolder);
    for (const QString& table : datastore::exclusiveTables()) Database::close(table);
    if (!QZRESINSTALA(tables, recoveryFolder))
        raiseFailure(QStringLiteral("No se pudo instalar; se restaura el conjunto anterior."));
}

}  // namespace

bool QZRESTAURA() {
    if (!kit::MsgYesNo(kQuestion, QStringLiteral("Restaurar copia de seguridad"))) return false;
    const QString dataFolder = QDir::currentPath();
    const std::optional<QString> archive =
        kit::ChooseOpenFile(QStringLiteral("Seleccione la copia a restaurar"),
                            QStringLiteral("Copia ZIP (*.zip)|*.zip|"), dataFolder);
    QDir::setCurrent(dataFolder);
    if (!archive || archive->isEmpty()) return false;

    datastore::MaintenanceState state;
    QString recoveryFolder;
    const std::optional<runtime::FailureValue> failure = datastore::runProtected([&] {
        datastore::QZMANTINICIO(state);
        datastore::QZABREEXCLUSIVA();
        restoreFrom(QDir(dataFolder).absoluteFilePath(*archive), recoveryFolder);
    });
    const QString failureText = failure ? datastore::QZERRORMANT(*failure) : QString();
    if (datastore::probeFile(payroll::restoreJournalKind().journalFile).value_or(true)) {
        datastore::QZMANTCERRAR(failureText + kCrLf +
                                QStringLiteral("Restauración pendiente. Conserve diario y temporales."));
        return false;
    }
    if (!datastore::QZMANTFIN(state)) return false;
    if (!failure) {
        kit::MsgInfo(
            QStringLiteral("Restauración terminada. Datos anteriores conservados en ") + recoveryFolder,
            kTitle);
        return true;
    }
    QString text = failureText;
    if (!recoveryFolder.isEmpty()) text += kCrLf + QStringLiteral("Temporal conservado en ") + recoveryFolder;
    kit::MsgStop(text, kTitle);
    return false;
}

}  // namespace backup
