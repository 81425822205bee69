// The restore command on a temporary data folder: archives of the program,
// of Info-ZIP and of Python restore byte for byte with fresh index files;
// every refusal with its text and nothing changed in the data folder.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <sys/stat.h>
#include <zlib.h>

#include "backup/Restore.h"
#include "backup/RestoreArchive.h"
#include "dbf/Table.h"
#include "payroll/InstallJournal.h"
#include "payroll/JournalKinds.h"
#include "tests/backup/HookEnv.h"
#include "tests/backup/RestoreTestSupport.h"
#include "tests/support/HeldTable.h"

using namespace backup;
using namespace backup_tests;

namespace {

class RestoreTest : public RestoreFolderTest {};

TEST_F(RestoreTest, TheProgramsOwnBackupRestoresByteForByteWithFreshIndexFiles) {
    // The backup of the set, made by the program itself.
    Database::closeAll();
    FolderImage moved;
    for (const QString& file : tableFiles()) {
        moved[file] = readBytes(data(file));
        writeBytes(data(file), readBytes(setFile(file)));
    }
    reopen();
    backUpTheNineFiles();
    Database::closeAll();
    for (const QString& file : tableFiles()) writeBytes(data(file), moved[file]);
    // The replaced files' modes go to the restored ones.
    ASSERT_EQ(::chmod(data("HEMPRESA.DBF").toLocal8Bit(), 0640), 0);
    ASSERT_EQ(::chmod(data("HNOMINA.CDX").toLocal8Bit(), 0600), 0);
    reopen();

    kit::MessageScript script;
    script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true).wait(kRestoreTitle, kRestoreWait);
    script.info(kRestoreTitle, "Restauración terminada. Datos anteriores conservados en " + kFirstR);
    EXPECT_TRUE(runRestore(script, target()));
    ASSERT_FALSE(script.progressReported().empty());
    EXPECT_EQ(script.progressReported().back(), 1);
    expectSetInPlace();
    EXPECT_EQ(Database::require("HEMPRESA").lastRec(), 2u);
    Database::require("HEMPRESA").setOrder("NUMCLIENTE");
    EXPECT_TRUE(Database::require("HEMPRESA").seek("0002"));
    EXPECT_EQ(modeOf(data("HEMPRESA.DBF")), 0640);
    EXPECT_EQ(modeOf(data("HNOMINA.CDX")), 0600);
    // The previous files wait in the recovery folder, which is the owner's only.
    const QString r = data(runtime::fsPath(kFirstR));
    EXPECT_EQ(modeOf(r), 0700);
    for (const QString& file : tableFiles())
        EXPECT_EQ(readBytes(r + "ANTES_" + file), moved[file]) << file.toStdString();
}

TEST_F(RestoreTest, ArchivesOfOtherToolsRestore) {
    struct Case {
        const char* name;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"Info-ZIP deflated", [&] { return zipWithInfoZip({"-6"}); }},
        {"Info-ZIP stored", [&] { return zipWithInfoZip({"-0"}); }},
        {"Info-ZIP streamed, with data descriptors",
         [&] {
             QFile::remove(archive());
             const ToolRun run = runTool(
                 "sh", {"-c", "zip -q -j - " + tableFiles().join(' ') + " | cat > '" + archive() + "'"},
                 set_.path());
             EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
             return archive();
         }},
        {"Python zipfile",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                 "    for n in names: z.writestr(n, content(n))\n");
         }},
        {"Python zipfile, ZIP64 records and data descriptors",
         [&] {
             return zipWithPython(
                 "zipfile.ZIP64_LIMIT = 1\n"
                 "zipfile.ZIP_FILECOUNT_LIMIT = 1\n"
                 "class Unseekable(io.RawIOBase):\n"
                 "    def __init__(s, f): s.f = f\n"
                 "    def writable(s): return True\n"
                 "    def write(s, b): return s.f.write(b)\n"
                 "    def seekable(s): return False\n"
                 "with open(out, 'wb') as f, zipfile.ZipFile(Unseekable(f), 'w', zipfile.ZIP_DEFLATED) as "
                 "z:\n"
                 "    for n in names:\n"
                 "        with z.open(n, 'w', force_zip64=True) as e: e.write(content(n))\n");
         }},
        {"Python zipfile, names in small letters",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                 "    for n in names: z.writestr(n.lower(), content(n))\n");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = c.make();
        if (QString(c.name).contains("ZIP64")) {
            const QByteArray bytes = readBytes(made);
            EXPECT_TRUE(bytes.contains("PK\x06\x06") && bytes.contains("PK\x07\x08"));
        }
        expectRestored(made, ++n);
        expectSetInPlace();
        // Back to a data folder that differs from the set.
        addRecord("HEMPRESA", {{"NumCliente", "0009"}});
        settle();
    }
}

TEST_F(RestoreTest, TheArchivesIndexFilesAreNeverUsed) {
    // A damaged index file, and one missing: both are built anew.
    std::vector<CraftedEntry> entries = craftedSet();
    for (auto it = entries.begin(); it != entries.end();) {
        if (it->name == "HEMPRESA.CDX") it->content = QByteArray(4096, '\x55');
        it = it->name == "HNOMINA.CDX" ? entries.erase(it) : std::next(it);
    }
    expectRestored(craft(entries));
    expectSetInPlace();
    Database::require("HNOMINA").setOrder("CLAVENOM");
    EXPECT_TRUE(Database::require("HNOMINA").seek("00010001202603"));
}

TEST_F(RestoreTest, AnArchiveWithOtherEntriesIsIncompatibleAndChangesNothing) {
    // A symbolic link named as a table, as Info-ZIP stores one (zip -y).
    ASSERT_TRUE(QDir(set_.path()).mkdir("enlaces"));
    ASSERT_EQ(::symlink("/etc/passwd", set_.filePath("enlaces/HEMPRESA.DBF").toLocal8Bit()), 0);
    struct Case {
        const char* name;
        std::function<QString()> make;
    };
    const Case cases[] = {
        {"an extra entry",
         [&] {
             writeBytes(setFile("LEEME.TXT"), "hola");
             return zipWithInfoZip({}, tableFiles() + QStringList{"LEEME.TXT"});
         }},
        {"a folder entry",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w') as z:\n"
                 "    for n in names: z.writestr(n, content(n))\n"
                 "    z.writestr('DATOS/', b'')\n");
         }},
        {"a table file within a folder",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w') as z:\n"
                 "    for n in names: z.writestr(n if n != 'HTABLAS.DBF' else 'DATOS/HTABLAS.DBF', "
                 "content(n))\n");
         }},
        {"a name twice in other case",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w') as z:\n"
                 "    for n in names: z.writestr(n, content(n))\n"
                 "    z.writestr('hempresa.dbf', content('HEMPRESA.DBF'))\n");
         }},
        {"an index file of the notes table",
         [&] {
             writeBytes(setFile("HNOTAS.CDX"), readBytes(setFile("HEMPRESA.CDX")));
             return zipWithInfoZip({}, tableFiles() + QStringList{"HNOTAS.CDX"});
         }},
        {"a main table missing", [&] { return zipWithInfoZip({}, QStringList(tableFiles()).mid(0, 6)); }},
        {"a symbolic link named as a table",
         [&] {
             QStringList files = tableFiles();
             files.replace(files.indexOf("HEMPRESA.DBF"), "enlaces/HEMPRESA.DBF");
             return zipWithInfoZip({"-y"}, files);
         }},
        {"a device named as a table",
         [&] {
             std::vector<CraftedEntry> entries = craftedSet();
             entries[0].madeBy = (3 << 8) | 30;
             entries[0].externalAttributes = 0020644u << 16;
             return craft(entries);
         }},
        {"a file that is not a zip",
         [&] {
             writeBytes(archive(), "esto no es un zip");
             return archive();
         }},
    };
    const FolderImage before = liveImage();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = c.make();
        expectRefused(made, kIncompatible, ++n);
        EXPECT_TRUE(liveImage() == before);
        EXPECT_TRUE(QDir(data(runtime::fsPath(recoveryFolder(n)))).entryList(QDir::Files).isEmpty());
    }
}

// Whatever cannot be extracted soundly stops before anything outside the
// recovery folder is written; a bomb never writes past its declared size.
TEST_F(RestoreTest, AnEntryThatCannotBeExtractedSoundlyStopsTheRestore) {
    const QByteArray bomb(10 << 20, 'A');
    const uint32_t crcOfDeclared = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bomb.constData()), 1000));
    struct Case {
        const char* name;
        std::function<QString()> make;
        std::function<void(HookEnv&)> bend;
    };
    const Case cases[] = {
        {"declared over 2 GB",
         [&] {
             std::vector<CraftedEntry> entries = craftedSet();
             entries[2].declaredSize = 2147483648u;
             return craft(entries);
         },
         {}},
        {"a bomb: declared small, inflating past it",
         [&] {
             std::vector<CraftedEntry> entries = craftedSet();
             entries[2].content = bomb;
             entries[2].declaredSize = 1000;
             entries[2].crc = crcOfDeclared;
             return craft(entries);
         },
         {}},
        {"a stream shorter than declared",
         [&] {
             std::vector<CraftedEntry> entries = craftedSet();
             entries[2].declaredSize = uint32_t(entries[2].content.size() + 1);
             return craft(entries);
         },
         {}},
        {"a CRC that does not match",
         [&] {
             std::vector<CraftedEntry> entries = craftedSet();
             entries[2].crc = 0x12345678;
             return craft(entries);
         },
         {}},
        {"an encrypted entry",
         [&] {
             return zipWithInfoZip({"-P", "secreto"});
         },
         {}},
        {"an unsupported method",
         [&] {
             return zipWithPython(
                 "with zipfile.ZipFile(out, 'w', zipfile.ZIP_BZIP2) as z:\n"
                 "    for n in names: z.writestr(n, content(n))\n");
         },
         {}},
        {"more than the free space", [&] { return zipWithInfoZip({"-6"}); },
         [](HookEnv& env) {
             // Room for the margin and 100 bytes more.
             env.onFreeSpace = [](const std::string&) {
                 return std::optional<uint64_t>(kFreeSpaceMargin + 100);
             };
         }},
    };
    const FolderImage before = liveImage();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = c.make();
        HookEnv env;
        if (c.bend) c.bend(env);
        {
            SeamGuard seam(&env);
            // A failure in the extraction itself comes under the wait box.
            const bool extracting = QString(c.name).startsWith("a bomb") ||
                                    QString(c.name).contains("shorter") || QString(c.name).contains("CRC");
            expectRefused(made, kCannotExtract, ++n, extracting);
        }
        EXPECT_TRUE(liveImage() == before);
        if (QString(c.name).startsWith("a bomb")) {
            EXPECT_LE(QFileInfo(data(runtime::fsPath(recoveryFolder(n)) + "HTRABAJA.DBF")).size(), 1000);
        }
    }
}

TEST_F(RestoreTest, WithoutTheNotesTableTheAgendaStaysAndTheJournalHasEightEntries) {
    Database::closeAll();
    ASSERT_NE(Database::use("HNOTAS", "HNOTAS", runtime::ShareMode::Shared), 0);
    addRecord("HNOTAS", {{"TEXTO1", "Nota nueva"}});
    settle();
    const QByteArray notes = readBytes(data("HNOTAS.DBF"));
    QByteArray journal;
    HookEnv env;
    env.onWrite = [&](const std::string& path, uint64_t, char* bytes, size_t len) {
        if (QString::fromStdString(path).endsWith("QZ_RESTAURA.JSON.TMP"))
            journal.append(bytes, qsizetype(len));
    };
    {
        SeamGuard seam(&env);
        expectRestored(zipWithInfoZip({}, QStringList(tableFiles()).mid(0, 8)));
    }
    expectSetInPlace({"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"});
    EXPECT_EQ(readBytes(data("HNOTAS.DBF")), notes);
    const std::optional<std::vector<payroll::JournalEntry>> entries = payroll::decodeJournal(journal);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 8u);
    EXPECT_EQ((*entries)[0], (payroll::JournalEntry{"HEMPRESA.DBF", kFirstR + "HEMPRESA.DBF",
                                                    kFirstR + "ANTES_HEMPRESA.DBF", true}));
    EXPECT_EQ((*entries)[7].liveName, "HTABLAS.CDX");
    EXPECT_FALSE(QFile::exists(data(runtime::fsPath(kFirstR) + "ANTES_HNOTAS.DBF")));
}

TEST_F(RestoreTest, ATableThatIsNotOfTheCurrentStructureOrIsCutShortIsRefused) {
    const auto rewrite = [&](const QString& table, const std::function<void(QByteArray&)>& change) {
        QByteArray bytes = readBytes(setFile(table + ".DBF"));
        change(bytes);
        writeBytes(set_.filePath("cambiado/" + table + ".DBF"), bytes);
    };
    ASSERT_TRUE(QDir(set_.path()).mkdir("cambiado"));
    // An older worker table: the current structure but its last field (HorasMes).
    {
        QTemporaryDir older;
        datastore::Structure structure = datastore::QZESTR("HTRABAJA");
        ASSERT_EQ(structure.back().name, "HorasMes");
        structure.pop_back();
        std::vector<dbf::FieldDefinition> fields;
        for (const auto& f : structure)
            fields.push_back({f.name.toUpper().toStdString(), f.type, f.width, f.decimals});
        ASSERT_TRUE(dbf::Table::create(set_.filePath("cambiado/HTRABAJA.DBF").toStdString(), fields).isOk());
    }
    const QFileInfo payslips(setFile("HNOMINA.DBF"));
    struct Case {
        const char* name;
        QString file;
        std::function<void()> change;
        const char* refused;  // nullptr: restored
    };
    const Case cases[] = {
        {"a worker table of an older version", "HTRABAJA.DBF", [] {},
         "Copia incompatible o dañada: HTRABAJA"},
        {"a payslip table cut inside its records", "HNOMINA.DBF",
         [&] { rewrite("HNOMINA", [](QByteArray& b) { b.chop(20); }); },
         "Copia incompatible o dañada: HNOMINA"},
        {"a payslip table without its end-of-file byte", "HNOMINA.DBF",
         [&] {
             rewrite("HNOMINA", [](QByteArray& b) {
                 if (b.endsWith('\x1A')) b.chop(1);
                 // Exactly the header and the records the header counts.
                 const auto le = [&](int at, int n) {
                     uint32_t v = 0;
                     for (int i = n - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
                     return v;
                 };
                 ASSERT_EQ(uint32_t(b.size()), le(8, 2) + le(4, 4) * le(10, 2));
             });
         },
         nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        QStringList files = tableFiles();
        files.replace(files.indexOf(c.file), "cambiado/" + c.file);
        const QString made = zipWithInfoZip({}, files);
        if (c.refused) {
            const FolderImage before = liveImage();
            expectRefused(made, c.refused, ++n, true);
            EXPECT_TRUE(liveImage() == before);
        } else {
            expectRestored(made, ++n);
            EXPECT_EQ(readBytes(data(c.file)), readBytes(set_.filePath("cambiado/" + c.file)));
            EXPECT_EQ(Database::require("HNOMINA").lastRec(), 1u);
        }
    }
}

TEST_F(RestoreTest, ATableHeldByAnotherProcessStopsBeforeAnyRecoveryFolder) {
    const QString made = zipWithInfoZip({});
    Database::closeAll();
    test_support::HeldTable other("HNOMINA", runtime::ShareMode::Shared);
    ASSERT_TRUE(other.held());
    reopen();
    kit::MessageScript script;
    script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true);
    script.stop(
        kRestoreTitle,
        "Apertura exclusiva de HNOMINA.DBF: Error de apertura\r\nFichero: HNOMINA.DBF\r\nError SO: 32 / "
        "subcodigo: 1001");
    EXPECT_FALSE(runRestore(script, made));
    EXPECT_FALSE(QDir(data("RECUPERACION")).exists());
    for (const QString& table : datastore::mainTables())
        EXPECT_TRUE(Database::area(table) && Database::area(table)->table().isShared());
}

TEST_F(RestoreTest, AnsweringNoOrCancellingTheChooserChangesNothing) {
    const FolderImage before = liveImage();
    {
        kit::MessageScript script;
        script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, false);
        kit::ChooserScript chooser;
        EXPECT_FALSE(QZRESTAURA());
        EXPECT_TRUE(chooser.requests().empty());
    }
    {
        kit::MessageScript script;
        script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true);
        EXPECT_FALSE(runRestore(script, QString()));
    }
    EXPECT_TRUE(liveImage() == before);
    EXPECT_FALSE(QDir(data("RECUPERACION")).exists());
}

TEST_F(RestoreTest, AnIndexFileThatDidNotExistGetsTheDriversModeAndAFalseFlag) {
    Database::closeAll();
    ASSERT_TRUE(QFile::remove(data("HTABLAS.CDX")));
    reopen();
    QByteArray journal;
    HookEnv env;
    env.onWrite = [&](const std::string& path, uint64_t, char* bytes, size_t len) {
        if (QString::fromStdString(path).endsWith("QZ_RESTAURA.JSON.TMP"))
            journal.append(bytes, qsizetype(len));
    };
    {
        SeamGuard seam(&env);
        expectRestored(zipWithInfoZip({}));
    }
    const auto entries = payroll::decodeJournal(journal);
    ASSERT_TRUE(entries && entries->size() == 9u);
    EXPECT_FALSE((*entries)[7].liveExisted);
    EXPECT_TRUE((*entries)[6].liveExisted);
    // The mode a table the driver makes gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(data("HTABLAS.CDX")), int(0644 & ~mask));
    expectSetInPlace();
}

// Before the journal exists every file of the recovery folder and the folder
// itself are on disk; after the swap, the data folder.
TEST_F(RestoreTest, WhatTheJournalRefersToIsOnDiskBeforeItAndTheSwapAfterIt) {
    QStringList operations;
    HookEnv env;
    env.onOperation = [&](const std::string& op, const std::string& path) {
        operations << QString::fromStdString(op + " " + path);
    };
    {
        SeamGuard seam(&env);
        expectRestored(zipWithInfoZip({}));
    }
    const QString r = runtime::fsPath(kFirstR);
    const auto first = [&](const QString& op) { return operations.indexOf(op); };
    const qsizetype journal = first("open QZ_RESTAURA.JSON.TMP");
    ASSERT_GE(journal, 0);
    for (const QString& file : tableFiles()) {
        const qsizetype synced = first("sync " + r + file);
        EXPECT_GE(synced, 0) << file.toStdString();
        EXPECT_LT(synced, journal) << file.toStdString();
    }
    const qsizetype folder = first("syncdir " + r.chopped(1));
    EXPECT_GE(folder, 0);
    EXPECT_LT(folder, journal);
    qsizetype lastSwap = -1;
    for (qsizetype i = 0; i < operations.size(); ++i)
        if (operations[i].startsWith("renameNoReplace " + r)) lastSwap = i;
    ASSERT_GT(lastSwap, journal);
    EXPECT_GT(operations.indexOf("syncdir .", lastSwap), lastSwap);
}

TEST(RestoreEligibility, TheArchivesNamesAreTheTableFilesOnly) {
    const QStringList four = {"HEMPRESA.DBF", "HTRABAJA.DBF", "HNOMINA.DBF", "HTABLAS.DBF"};
    struct Case {
        QStringList names;
        bool accepted;
    };
    const Case cases[] = {
        {four, true},
        {four + QStringList{"HEMPRESA.CDX", "HTRABAJA.CDX", "HNOMINA.CDX", "HTABLAS.CDX", "HNOTAS.DBF"},
         true},
        {{"hempresa.dbf", "htrabaja.DBF", "Hnomina.Dbf", "HTABLAS.DBF"}, true},
        {QStringList(four).mid(0, 3), false},
        {four + QStringList{"HNOTAS.CDX"}, false},
        {four + QStringList{"hempresa.dbf"}, false},
        {four + QStringList{"HEMPRESA.NTX"}, false},
        {four + QStringList{"DATOS/"}, false},
        {four + QStringList{"DATOS/HEMPRESA.CDX"}, false},
        {four + QStringList{".DBF"}, false},
        {four + QStringList{""}, false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QZZIPELEGIBLE(c.names), c.accepted) << c.names.join(' ').toStdString();
    EXPECT_FALSE(QZZIPELEGIBLE(std::nullopt));
}

TEST_F(RestoreTest, RecoveryFoldersCountWithinTheSameSecond) {
    EXPECT_EQ(QZTMPRES(), recoveryFolder(1));
    EXPECT_EQ(QZTMPRES(), recoveryFolder(2));
    EXPECT_EQ(modeOf(data(runtime::fsPath(recoveryFolder(2)))), 0700);
}

}  // namespace
