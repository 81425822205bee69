// The backup command on a temporary data folder: the messages byte for byte,
// the archive as other tools read it, its entries and the modes of what it
// writes, a second backup of the day, the stops and what each leaves behind.
#include <gtest/gtest.h>

#include "backup/Backup.h"
#include "backup/BackupFiles.h"
#include "datastore/MaintenanceMode.h"
#include "dbf/FaultEnv.h"
#include "kit/services/Choosers.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/backup/HookEnv.h"
#include "tests/support/HeldTable.h"

using namespace backup;
using namespace backup_tests;

namespace {

const QString kTitle = QStringLiteral("Copia de seguridad");
const QString kWaitText = QStringLiteral("Copiando y verificando los ficheros de datos...");
const QString kZipStep = QStringLiteral("Crear y verificar zip con libzip\r\n");
const QString kZ = QStringLiteral("QZ_COPIASTMP202604021030000001.zip");
const QString kKept = QStringLiteral("\r\nLos datos copiados se conservan en ") + kFirstM;

bool endsWith(const std::string& text, const char* tail) {
    return text.size() >= std::strlen(tail) &&
           text.compare(text.size() - std::strlen(tail), std::string::npos, tail) == 0;
}

// The panel and main window: whether maintenance mode touched them.
struct RecordingHost : datastore::MaintenanceHost {
    void setPanelBusy(bool on) override { calls << (on ? "busy" : "not busy"); }
    void enableMainWindow(bool on) override { calls << (on ? "enable" : "disable"); }
    QStringList calls;
};

class BackupTest : public BackupFolderTest {
protected:
    void SetUp() override {
        BackupFolderTest::SetUp();
        datastore::moduleState().maintenanceHost = &host_;
    }
    QString done(int count) const {
        return QStringLiteral("Copia hecha: ") + target() + QStringLiteral("\r\n") + QString::number(count) +
               QStringLiteral(" ficheros de datos verificados en el zip.");
    }
    QString replaceQuestion() const {
        return QStringLiteral("Ya existe ") + target() +
               QStringLiteral("\r\nSustituir esta copia por la nueva?");
    }
    QString z() const { return target(kZ); }
    QString a() const { return target(kZ + QStringLiteral(".anterior")); }
    QString m(const QString& name = {}) const { return data(runtime::fsPath(kFirstM) + name); }

    // Runs the command, the chooser answering the target folder.
    void runBackup() {
        kit::ChooserScript chooser;
        chooser.answer(target_.path());
        QZCOPIAZIP();
        ASSERT_EQ(chooser.requests().size(), 1u);
        EXPECT_EQ(chooser.requests()[0].kind, kit::ChooserKind::Folder);
        EXPECT_EQ(chooser.requests()[0].title, QStringLiteral("Elija la carpeta para ") + kArchiveName);
        EXPECT_EQ(chooser.requests()[0].startFolder, data_.path() + QStringLiteral("/"));
        EXPECT_EQ(QDir::currentPath(), data_.path());
    }
    // A first archive of the day in the target folder, then a change of the
    // data, so that the next archive differs; answers the first one's bytes.
    QByteArray previousArchive() {
        {
            kit::MessageScript script;
            script.wait(kTitle, kWaitText).info(kTitle, done(9));
            runBackup();
        }
        addRecord("HTRABAJA", {{"NumTrabaja", "0002"}, {"NombreTra", "EVA NUEVA"}});
        Database::commitAll();
        host_.calls.clear();
        return readBytes(target());
    }
    // The stop box of a failure of the archive step, with its detail file.
    QString zipFailure(const QString& text) const {
        return kZipStep + text + QStringLiteral("\r\nDetalle en ") + kFirstM + QStringLiteral("ZIP.ERR") +
               kKept;
    }
    // An entry of an archive, as Info-ZIP extracts it.
    static QByteArray entryOf(const QString& archive, const QString& name) {
        return runTool("unzip", {"-p", archive, name}).bytes;
    }

    RecordingHost host_;
};

TEST_F(BackupTest, ABackupArchivesTheNineFilesVerifiedAndLeavesNoMaintenanceFolder) {
    kit::MessageScript script;
    script.wait(kTitle, kWaitText).info(kTitle, done(9));
    runBackup();
    EXPECT_TRUE(script.finished());
    ASSERT_FALSE(script.progressReported().empty());
    EXPECT_EQ(script.progressReported().back(), 1);  // less than a MiB of work in all
    EXPECT_EQ(checkedByOtherTools(target()), tableFiles());
    EXPECT_EQ(modeOf(target()), 0600);
    EXPECT_TRUE(QDir(data("COPIAS")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(QDir(targetFolder()).entryList(QDir::Files), QStringList{kArchiveName});
    // Every entry holds the table file's bytes; Info-ZIP gives them the owner's mode only.
    QTemporaryDir out;
    ASSERT_EQ(runTool("unzip", {"-q", target(), "-d", out.path()}).exitCode, 0);
    for (const QString& file : tableFiles()) {
        EXPECT_EQ(readBytes(out.filePath(file)), readBytes(data(file))) << file.toStdString();
        EXPECT_EQ(modeOf(out.filePath(file)), 0600) << file.toStdString();
    }
    const ToolRun listing = runTool("unzip", {"-v", target()});
    EXPECT_EQ(listing.output.count(QStringLiteral("Defl:N")), 9) << listing.output.toStdString();
    // Maintenance mode came and went; the tables are open shared again.
    EXPECT_EQ(host_.calls, (QStringList{"busy", "disable", "not busy", "enable"}));
    EXPECT_TRUE(Database::require("HEMPRESA").table().isShared());
    EXPECT_EQ(Database::require("HEMPRESA").lastRec(), 2u);
}

TEST_F(BackupTest, CancellingTheChooserOrAnsweringNoChangesNothing) {
    {
        kit::MessageScript script;
        kit::ChooserScript chooser;
        chooser.answer(std::nullopt);
        QZCOPIAZIP();
    }
    writeBytes(target(), "copia anterior");
    {
        kit::MessageScript script;
        script.yesNo(kTitle, replaceQuestion(), false);
        runBackup();
    }
    EXPECT_TRUE(host_.calls.isEmpty());
    EXPECT_FALSE(QDir(data("COPIAS")).exists());
    EXPECT_EQ(readBytes(target()), "copia anterior");
    EXPECT_EQ(QDir(targetFolder()).entryList(QDir::Files), QStringList{kArchiveName});
}

TEST_F(BackupTest, ASecondBackupOfTheDayReplacesTheFirstOnlyOnceItIsVerified) {
    previousArchive();
    QStringList operations;
    HookEnv env;
    env.onOperation = [&](const std::string& op, const std::string& path) {
        operations << QString::fromStdString(op + " " + path);
    };
    {
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.yesNo(kTitle, replaceQuestion(), true).wait(kTitle, kWaitText).info(kTitle, done(9));
        runBackup();
    }
    EXPECT_EQ(entryOf(target(), "HTRABAJA.DBF"), readBytes(data("HTRABAJA.DBF")));
    EXPECT_EQ(QDir(targetFolder()).entryList(QDir::Files), QStringList{kArchiveName});
    // The previous archive is set aside after the last file was compared, the
    // new one published, the folder synced, and only then the previous one erased.
    const auto at = [&](const QString& prefix) {
        for (qsizetype i = operations.size() - 1; i >= 0; --i)
            if (operations[i].startsWith(prefix)) return i;
        return qsizetype(-1);
    };
    const qsizetype lastCompared =
        at(QStringLiteral("open ") + QString(kFirstM).replace('\\', '/') + "VERIF/HNOTAS.DBF");
    const qsizetype setAside = at("renameNoReplace " + target() + " -> " + a());
    const qsizetype published = at("renameNoReplace " + z() + " -> " + target());
    const qsizetype synced = at("syncdir " + targetFolder());
    const qsizetype erased = at("remove " + a());
    ASSERT_GE(lastCompared, 0);
    EXPECT_LT(lastCompared, setAside);
    EXPECT_LT(setAside, published);
    EXPECT_LT(published, synced);
    EXPECT_LT(synced, erased);
    // The archive was synced before it was published.
    EXPECT_LT(at("sync " + z()), published);
}

TEST_F(BackupTest, AMissingIndexFileIsLeftOutAndTheNotesIndexIsNeverArchived) {
    Database::closeAll();
    ASSERT_TRUE(QFile::remove(data("HNOMINA.CDX")));
    // An index file of the notes table that some other tool made.
    ASSERT_NE(Database::use("HNOTAS", "HNOTAS", runtime::ShareMode::Exclusive), 0);
    Database::require("HNOTAS").createTag("FECHA", "DTOS(HNOTAS->FECHA)");
    Database::close("HNOTAS");
    ASSERT_TRUE(QFile::exists(data("HNOTAS.CDX")));
    for (const QString& table : datastore::mainTables())
        ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
    kit::MessageScript script;
    script.wait(kTitle, kWaitText).info(kTitle, done(8));
    runBackup();
    QStringList expected = tableFiles();
    expected.removeAll("HNOMINA.CDX");
    EXPECT_EQ(checkedByOtherTools(target()), expected);
}

TEST_F(BackupTest, ATableHeldByAnotherProcessStopsAtTheExclusiveOpening) {
    Database::closeAll();
    test_support::HeldTable other("HEMPRESA", runtime::ShareMode::Shared);
    ASSERT_TRUE(other.held());
    for (const QString& table : datastore::mainTables())
        ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
    kit::MessageScript script;
    script.stop(kTitle,
                "Abrir las tablas en exclusiva\r\nApertura exclusiva de HEMPRESA.DBF: Error de apertura\r\n"
                "Fichero: HEMPRESA.DBF\r\nError SO: 32 / subcodigo: 1001");
    runBackup();
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QDir(data("COPIAS")).exists());
    for (const QString& table : datastore::mainTables())
        EXPECT_TRUE(Database::area(table) && Database::area(table)->table().isShared());
}

TEST_F(BackupTest, AFailedCopyNamesItsStepAndKeepsTheCopiesMade) {
    HookEnv env;
    env.onOpen = [](const std::string& path, const std::string&) -> std::optional<dbf::Status> {
        if (endsWith(path, "/HTRABAJA.CDX") && path.find("COPIAS/") != std::string::npos)
            return HookEnv::failure(5, path);
        return std::nullopt;
    };
    {
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.wait(kTitle, kWaitText);
        script.stop(kTitle, QStringLiteral("Copiar HTRABAJA.CDX\r\nNo puedo crear ") + kFirstM +
                                QStringLiteral("HTRABAJA.CDX. Error SO: 5") + kKept);
        runBackup();
    }
    EXPECT_EQ(QDir(m()).entryList(QDir::Files),
              (QStringList{"HEMPRESA.CDX", "HEMPRESA.DBF", "HTRABAJA.DBF"}));
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(BackupTest, ATemporaryArchiveOfThisRunAlreadyThereStopsBeforeAnyDetailFile) {
    for (const QString& existing : {kZ, kZ + QStringLiteral(".anterior")}) {
        QDir(data("COPIAS")).removeRecursively();
        QFile::remove(target(kZ));
        QFile::remove(target(kZ + ".anterior"));
        writeBytes(target(existing), "de otra copia");
        kit::MessageScript script;
        script.wait(kTitle, kWaitText);
        script.stop(kTitle,
                    kZipStep +
                        QStringLiteral("Ya existe el temporal de destino. No se sustituye ninguna copia: ") +
                        z() + kKept);
        runBackup();
        EXPECT_FALSE(QFile::exists(m("ZIP.ERR"))) << existing.toStdString();
        EXPECT_EQ(QDir(m()).entryList(QDir::Files).size(), 9) << existing.toStdString();
        EXPECT_EQ(readBytes(target(existing)), "de otra copia");
        EXPECT_FALSE(QFile::exists(target()));
    }
}

TEST_F(BackupTest, AnOldTemporaryArchiveOfAnotherRunDoesNotBlockABackup) {
    const QString other = QStringLiteral("QZ_COPIASTMP202604010900000001.zip");
    writeBytes(target(other), "de ayer");
    kit::MessageScript script;
    script.wait(kTitle, kWaitText).info(kTitle, done(9));
    runBackup();
    EXPECT_EQ(readBytes(target(other)), "de ayer");
    EXPECT_EQ(checkedByOtherTools(target()).size(), 9);
}

// Publishing refused at each rename, or the published name not made durable:
// the previous archive is back under its name or kept under its set-aside
// name, the new verified one kept as Z or under the target name.
TEST_F(BackupTest, AFailedPublishKeepsBothArchivesAndSaysWhere) {
    const QByteArray previous = previousArchive();
    struct Case {
        const char* name;
        bool failSetAside, failPublish, failPutBack, failSync;
        const char* text;
        char previousUnder, freshUnder;  // 'T' target, 'A' set-aside name, 'Z' temporary name, '-' none
    };
    const Case cases[] = {
        {"set aside refused", true, false, false, false,
         "No puedo apartar la copia anterior. Se conserva: @T", 'T', 'Z'},
        {"publish refused", false, true, false, false,
         "No puedo publicar el zip. Se conserva el nuevo verificado en: @Z", 'T', 'Z'},
        {"publish and put back refused", false, true, true, false,
         "No puedo publicar ni restaurar la copia anterior. Se conserva en: @A", 'A', 'Z'},
        {"target folder not synced", false, false, false, true,
         "No puedo asegurar en disco la copia publicada: @T. Se conserva la copia anterior en: @A", 'A', 'T'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data("COPIAS")).removeRecursively();
        QFile::remove(z());
        QFile::remove(target());
        QFile::remove(a());
        writeBytes(target(), previous);
        HookEnv env;
        env.onRenameNoReplace = [&](const std::string& from,
                                    const std::string&) -> std::optional<dbf::Status> {
            const QString f = QString::fromStdString(from);
            if ((c.failSetAside && f == target()) || (c.failPublish && f == z()) ||
                (c.failPutBack && f == a()))
                return HookEnv::failure(5, from);
            return std::nullopt;
        };
        env.onSyncDir = [&](const std::string& path, const std::string&) -> std::optional<dbf::Status> {
            if (c.failSync && QString::fromStdString(path) == targetFolder())
                return HookEnv::failure(5, path);
            return std::nullopt;
        };
        QString text = QString::fromLatin1(c.text);
        text.replace("@T", target()).replace("@Z", z()).replace("@A", a());
        {
            SeamGuard seam(&env);
            kit::MessageScript script;
            script.yesNo(kTitle, replaceQuestion(), true)
                .wait(kTitle, kWaitText)
                .stop(kTitle, zipFailure(text));
            runBackup();
        }
        const auto under = [&](char where) { return where == 'T' ? target() : where == 'A' ? a() : z(); };
        EXPECT_EQ(readBytes(under(c.previousUnder)), previous);
        EXPECT_EQ(checkedByOtherTools(under(c.freshUnder)), tableFiles());
        EXPECT_EQ(entryOf(under(c.freshUnder), "HTRABAJA.DBF"), readBytes(data("HTRABAJA.DBF")));
        EXPECT_EQ(
            readBytes(m("ZIP.ERR")),
            (text + "\r\nZip temporal: " + z() + "\r\nCopia anterior temporal: " + a()).toUtf8() + '\x1A');
    }
}

TEST_F(BackupTest, WhatTheBackupWritesIsItsOwnersOnly) {
    previousArchive();
    HookEnv env;
    env.onRenameNoReplace = [&](const std::string& from, const std::string&) -> std::optional<dbf::Status> {
        if (QString::fromStdString(from) == z()) return HookEnv::failure(5, from);
        return std::nullopt;
    };
    {
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.yesNo(kTitle, replaceQuestion(), true).wait(kTitle, kWaitText);
        script.stop(kTitle,
                    zipFailure("No puedo publicar el zip. Se conserva el nuevo verificado en: " + z()));
        runBackup();
    }
    EXPECT_EQ(modeOf(m()), 0700);
    EXPECT_EQ(modeOf(m("VERIF")), 0700);
    EXPECT_EQ(modeOf(z()), 0600);
    EXPECT_EQ(modeOf(m("ZIP.ERR")), 0600);
    for (const QString& file : tableFiles()) {
        EXPECT_EQ(modeOf(m(file)), 0600) << file.toStdString();
        EXPECT_EQ(modeOf(m("VERIF/" + file)), 0600) << file.toStdString();
    }
}

TEST_F(BackupTest, WithoutRenamesThatRefuseToReplaceTheArchiveIsPublishedByLink) {
    previousArchive();
    // NFS and FUSE file systems answer EINVAL to a rename that must not replace.
    HookEnv env;
    env.onRenameNoReplace = [](const std::string& from, const std::string&) -> std::optional<dbf::Status> {
        return HookEnv::failure(EINVAL, from);
    };
    {
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.yesNo(kTitle, replaceQuestion(), true).wait(kTitle, kWaitText).info(kTitle, done(9));
        runBackup();
    }
    EXPECT_EQ(QDir(targetFolder()).entryList(QDir::Files), QStringList{kArchiveName});
    EXPECT_EQ(entryOf(target(), "HTRABAJA.DBF"), readBytes(data("HTRABAJA.DBF")));
}

TEST_F(BackupTest, TheFallbackLinkNeverReplacesAFileThatAppearedMeanwhile) {
    HookEnv env;
    env.onRenameNoReplace = [](const std::string& from, const std::string&) -> std::optional<dbf::Status> {
        return HookEnv::failure(EINVAL, from);
    };
    writeBytes(target("nuevo.zip"), "nuevo");
    writeBytes(target(), "aparecido");
    SeamGuard seam(&env);
    const dbf::Status moved = moveNoReplace(target("nuevo.zip"), target());
    EXPECT_FALSE(moved.isOk());
    EXPECT_EQ(moved.osCode, EEXIST);
    EXPECT_EQ(readBytes(target()), "aparecido");
    EXPECT_EQ(readBytes(target("nuevo.zip")), "nuevo");
}

TEST_F(BackupTest, APreviousArchiveThatCannotBeErasedLeavesANotice) {
    const QByteArray previous = previousArchive();
    writeBytes(target("QZ_ZIP_AVISO.TXT"), "aviso de otro día");
    HookEnv env;
    env.onRemove = [&](const std::string& path, const std::string&) -> std::optional<dbf::Status> {
        if (QString::fromStdString(path) == a()) return HookEnv::failure(5, path);
        return std::nullopt;
    };
    {
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.yesNo(kTitle, replaceQuestion(), true).wait(kTitle, kWaitText).info(kTitle, done(9));
        runBackup();
    }
    EXPECT_EQ(readBytes(a()), previous);
    EXPECT_EQ(readBytes(target("QZ_ZIP_AVISO.TXT")),
              ("Copia hecha. No se pudo borrar la copia anterior: " + a()).toUtf8() + '\x1A');
    EXPECT_EQ(entryOf(target(), "HTRABAJA.DBF"), readBytes(data("HTRABAJA.DBF")));
}

// A byte changed between writing and checking, in the archive or in the
// extracted copy: the check catches it and the previous archive stays.
TEST_F(BackupTest, AVerificationFailureKeepsThePreviousArchive) {
    const QByteArray previous = previousArchive();
    struct Case {
        const char* name;
        bool inArchive;
        const char* text;
    };
    const Case cases[] = {{"archive read back", true, "No puedo extraer el zip para verificarlo."},
                          {"extracted copy", false, "Contenido diferente al verificar el zip: HTRABAJA.DBF"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(data("COPIAS")).removeRecursively();
        QFile::remove(z());
        HookEnv env;
        env.onRead = [&](const std::string& path, uint64_t off, char* bytes, size_t len) {
            // Inside the deflated bytes of the first entry.
            if (c.inArchive && QString::fromStdString(path) == z() && off <= 60 && off + len > 60)
                bytes[60 - off] ^= 0x20;
        };
        env.onWrite = [&](const std::string& path, uint64_t off, char* bytes, size_t len) {
            if (!c.inArchive && endsWith(path, "VERIF/HTRABAJA.DBF") && off == 0 && len > 40)
                bytes[40] ^= 0x20;
        };
        {
            SeamGuard seam(&env);
            kit::MessageScript script;
            script.yesNo(kTitle, replaceQuestion(), true)
                .wait(kTitle, kWaitText)
                .stop(kTitle, zipFailure(c.text));
            runBackup();
        }
        EXPECT_EQ(readBytes(target()), previous);
        EXPECT_FALSE(QFile::exists(a()));
        EXPECT_TRUE(QFile::exists(m("ZIP.ERR")));
    }
}

TEST(FileComparison, EqualBytesOnlyAndSizesFirst) {
    QTemporaryDir dir;
    const auto file = [&](const char* name, const QByteArray& bytes) {
        writeBytes(dir.filePath(name), bytes);
        return dir.filePath(name);
    };
    const QByteArray big(100000, 'x');
    QByteArray lastDiffers = big;
    lastDiffers[99999] = 'y';
    EXPECT_TRUE(QZIGUALFICHERO(file("a", ""), file("b", "")));
    EXPECT_TRUE(QZIGUALFICHERO(file("c", big), file("d", big)));
    EXPECT_FALSE(QZIGUALFICHERO(file("e", big), file("f", lastDiffers)));
    EXPECT_FALSE(QZIGUALFICHERO(file("g", big), dir.filePath("missing")));
    // Different sizes: nothing is read.
    dbf::FaultEnv env;
    {
        SeamGuard seam(&env);
        EXPECT_FALSE(QZIGUALFICHERO(file("h", "abc"), file("i", "abcd")));
    }
    for (const std::string& op : env.recentOperations()) EXPECT_NE(op.rfind("read", 0), 0u) << op;
}

}  // namespace
