#pragma once
// The restore's tests: the data folder of the backup tests, a set of the nine
// table files taken from it (what an archive holds), archives of that set as
// the program, Info-ZIP and Python write them, and the run of the command.
#include "backup/Backup.h"
#include "backup/Restore.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/Choosers.h"
#include "runtime/Paths.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/backup/ZipCraft.h"

namespace backup_tests {

inline const QString kRestoreTitle = QStringLiteral("Restaurar");
inline const QString kRestoreQuestion = QStringLiteral(
    "Se restaurará la copia de seguridad ZIP: se sustituirán empleadores, trabajadoras, nóminas y tablas; "
    "también la agenda si el ZIP la contiene.\r\n"
    "Se conservarán los datos actuales para poder recuperarlos. Cierre los demás puestos.\r\n"
    "\r\n"
    "¿Quieres restaurar la copia de seguridad?");
inline const QString kRestoreWait = QStringLiteral("Restaurando la copia de seguridad...");
inline const QString kIncompatible =
    QStringLiteral("ZIP incompatible: debe contener los cuatro DBF actuales, sin rutas ni otros archivos.");
inline const QString kCannotExtract = QStringLiteral("No se puede extraer la copia.");

// The recovery folder the nth restore of the test makes (1-based), on the fixed clock.
inline QString recoveryFolder(int n) {
    return QStringLiteral("RECUPERACION\\RES20260402103000%1\\").arg(n, 4, 10, QLatin1Char('0'));
}

// The panel and main window: whether the program was made to close.
struct ClosingHost : datastore::MaintenanceHost {
    void endProgram() override { ended = true; }
    bool ended = false;
};

class RestoreFolderTest : public BackupFolderTest {
protected:
    void SetUp() override {
        BackupFolderTest::SetUp();
        ASSERT_TRUE(set_.isValid());
        datastore::moduleState().maintenanceHost = &host_;
        // The set an archive holds: the tables as they are now...
        Database::closeAll();
        for (const QString& file : tableFiles()) ASSERT_TRUE(QFile::copy(data(file), setFile(file)));
        // ...and a data folder that has moved on since.
        reopen();
        addRecord("HEMPRESA", {{"NumCliente", "0003"}, {"Nombre", "DESPUÉS DE LA COPIA"}});
        addRecord("HNOMINA", {{"AnMesNum", "2026040001"}, {"AnMes", "202604"}, {"ClaveNom", "00010001"}});
        settle();
    }
    void TearDown() override {
        datastore::resetModuleState();
        BackupFolderTest::TearDown();
    }

    QString setFile(const QString& name) const { return set_.filePath(name); }
    QString archive(const QString& name = QStringLiteral("copia.zip")) const { return target(name); }

    static void reopen() {
        for (const QString& table : datastore::mainTables())
            ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
    }
    // The tables closed and opened again, so that maintenance mode closing
    // them writes nothing more: the data folder's files are as they stay.
    static void settle() {
        Database::closeAll();
        reopen();
    }
    // The data folder but for the recovery folders, as restored files compare.
    FolderImage liveImage() const {
        FolderImage image = imageOf(data_.path());
        for (auto it = image.begin(); it != image.end();)
            it = it->first.startsWith("RECUPERACION/") ? image.erase(it) : std::next(it);
        return image;
    }

    // An archive of the set's files written by Info-ZIP's zip with options.
    QString zipWithInfoZip(const QStringList& options, const QStringList& files = tableFiles(),
                           const QString& name = QStringLiteral("copia.zip")) {
        QFile::remove(archive(name));
        const ToolRun run = runTool(
            "zip", QStringList{"-q", "-j"} + options + QStringList{archive(name)} + files, set_.path());
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return archive(name);
    }
    // An archive written by a Python script given the archive's path, the
    // set's folder and the names; `z` is an open zipfile.ZipFile in the script.
    QString zipWithPython(const QString& body, const QStringList& files = tableFiles(),
                          const QString& name = QStringLiteral("copia.zip")) {
        QFile::remove(archive(name));
        const QString script = QStringLiteral(
                                   "import io, os, sys, zipfile\n"
                                   "out, folder, names = sys.argv[1], sys.argv[2], sys.argv[3:]\n"
                                   "def content(n): return open(os.path.join(folder, n), 'rb').read()\n") +
                               body;
        const ToolRun run = runPython(script, QStringList{archive(name), set_.path()} + files);
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        return archive(name);
    }
    QString craft(const std::vector<CraftedEntry>& entries,
                  const QString& name = QStringLiteral("copia.zip")) {
        writeBytes(archive(name), craftZip(entries));
        return archive(name);
    }
    // The crafted entries of the set's files, stored or deflated.
    std::vector<CraftedEntry> craftedSet(const QStringList& files = tableFiles()) const {
        std::vector<CraftedEntry> entries;
        for (const QString& file : files) {
            CraftedEntry entry;
            entry.name = file.toStdString();
            entry.content = readBytes(setFile(file));
            entries.push_back(entry);
        }
        return entries;
    }

    // The command with the chooser answering `chosen`; the question is answered yes.
    bool runRestore(kit::MessageScript& script, const QString& chosen) {
        kit::ChooserScript chooser;
        chooser.answer(chosen);
        (void)script;
        const bool restored = backup::QZRESTAURA();
        EXPECT_EQ(chooser.requests().size(), 1u);
        if (!chooser.requests().empty()) {
            EXPECT_EQ(chooser.requests()[0].kind, kit::ChooserKind::OpenFile);
            EXPECT_EQ(chooser.requests()[0].title, QStringLiteral("Seleccione la copia a restaurar"));
            EXPECT_EQ(chooser.requests()[0].filter, QStringLiteral("Copia ZIP (*.zip)|*.zip|"));
            EXPECT_EQ(chooser.requests()[0].startFolder, data_.path());
        }
        EXPECT_EQ(QDir::currentPath(), data_.path());
        return restored;
    }
    // A restore expected to end with the success box of the nth recovery folder.
    void expectRestored(const QString& chosen, int n = 1) {
        kit::MessageScript script;
        script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true)
            .wait(kRestoreTitle, kRestoreWait);
        script.info(
            kRestoreTitle,
            QStringLiteral("Restauración terminada. Datos anteriores conservados en ") + recoveryFolder(n));
        EXPECT_TRUE(runRestore(script, chosen));
        EXPECT_TRUE(script.finished());
    }
    // A restore expected to stop with text, the nth recovery folder kept.
    void expectRefused(const QString& chosen, const QString& text, int n = 1, bool waitBox = false) {
        kit::MessageScript script;
        script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true);
        if (waitBox) script.wait(kRestoreTitle, kRestoreWait);
        script.stop(kRestoreTitle, text + QStringLiteral("\r\nTemporal conservado en ") + recoveryFolder(n));
        EXPECT_FALSE(runRestore(script, chosen));
        EXPECT_TRUE(script.finished());
    }
    // The live tables hold the set's data files, their index files pass the
    // driver's check, and they are open shared again.
    void expectSetInPlace(const QStringList& tables = {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS",
                                                       "HNOTAS"}) {
        for (const QString& table : tables) {
            EXPECT_EQ(readBytes(data(table + ".DBF")), readBytes(setFile(table + ".DBF")))
                << table.toStdString();
        }
        for (const QString& table : datastore::mainTables()) {
            ASSERT_TRUE(Database::area(table)) << table.toStdString();
            EXPECT_TRUE(Database::require(table).table().isShared());
            EXPECT_TRUE(Database::require(table).table().checkIndexes().isOk()) << table.toStdString();
        }
        EXPECT_FALSE(QFile::exists(data("QZ_RESTAURA.JSON")));
        EXPECT_FALSE(QFile::exists(data("QZ_RESTAURA.OK")));
    }

    QTemporaryDir set_;
    ClosingHost host_;
};

}  // namespace backup_tests
