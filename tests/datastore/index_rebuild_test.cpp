// The index rebuild from the menu: the question, the rebuild of the four index
// files under temporary names, the failures and their closing messages as a
// table of cases, the roll-back to the saved copies, what is given back to the
// user, the order of the syncs and renames, and a stop at every file operation.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

#include "UpgradeTestSupport.h"
#include "datastore/IndexFiles.h"
#include "datastore/IndexRebuild.h"
#include "datastore/MaintenanceMode.h"
#include "kit/services/MessageScript.h"
#include "tests/support/FaultLoops.h"
#include "tests/support/HeldTable.h"
#include "tests/support/PowerCutLoop.h"
#include "tests/support/RecordedBoxes.h"
#include "tests/support/RecordingEnv.h"

using namespace datastore;
using namespace upgrade_tests;

namespace {

const QString kTitle = QStringLiteral("Regenerar índices");
const QString kQuestion = QStringLiteral(
    "Regenerar ahora todos los índices sin salir de QZ?\r\nLos demas puestos deben cerrar QZ. Los DBF no se "
    "modifican.");
const QString kDone = QStringLiteral("Todos los índices regenerados. QZ sigue abierto.");
const QString kFolder = QStringLiteral("COPIAS\\TMP202603091530450001\\");
const QString kFolderFs = QStringLiteral("COPIAS/TMP202603091530450001");
const QString kKept = QStringLiteral("\r\nIndices anteriores conservados en ") + kFolder;

// What the main panel is given back, and whether the program was ended.
class PanelHost : public MaintenanceHost {
public:
    QStringList calls;
    void restorePanel(uint32_t employer, uint32_t worker, uint32_t payslip) override {
        calls << QStringLiteral("restore %1 %2 %3").arg(employer).arg(worker).arg(payslip);
    }
    void endProgram() override { calls << "end program"; }
};

QStringList indexFiles() {
    QStringList names;
    for (const QString& table : mainTables()) names << table + ".CDX";
    return names;
}

class IndexRebuildTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        moduleState().maintenanceHost = &host_;
        {
            kit::MessageScript script;
            ASSERT_TRUE(QZPREPARAFICHEROS());
        }
        // Records added and changed in normal work, so that the index files
        // are not those a rebuild makes.
        for (int i = 1; i <= 6; ++i) {
            const QString n = QStringLiteral("%1").arg(7 - i, 4, 10, QLatin1Char('0'));
            test_support::addRecord("HEMPRESA", {{"NumCliente", n}, {"Nombre", "Empleador " + n}});
            test_support::addRecord(
                "HTRABAJA", {{"NumTrabaja", n}, {"NombreTra", "Trabajadora " + n}, {"ClaveTra", "0001" + n}});
            test_support::addRecord("HNOMINA", {{"AnMesNum", "2025" + n.right(2) + "0001"},
                                                {"NumTra", n},
                                                {"ClaveNom", "0001" + n},
                                                {"AnMes", "2025" + n.right(2)}});
            test_support::addRecord("HTABLAS", {{"Anyo", QString::number(2020 + i)}});
        }
        runtime::WorkArea& workers = Database::require("HTRABAJA");
        workers.goTo(2);
        ASSERT_TRUE(workers.rlock());
        workers.fieldPut("NombreTra", runtime::Value("Zuriñe Vidal"));
        workers.commit();
        workers.unlock();
        // The next start: the table files as closing left them.
        Database::closeAll();
        {
            kit::MessageScript script;
            ASSERT_TRUE(QZPREPARAFICHEROS());
        }
        placeUser();
        Database::commitAll();
        writeBytes("REINDEX.TXT", "pedido");
        before_ = imageOfFolder();
    }

    // The user's position: records, the rate table's order and the selected table.
    static void placeUser() {
        Database::require("HEMPRESA").goTo(3);
        Database::require("HTRABAJA").goTo(2);
        Database::require("HNOMINA").goTo(5);
        Database::require("HTABLAS").setOrder("ANYO");
        Database::require("HTABLAS").goTo(4);
        Database::select("HNOMINA");
    }

    void expectGivenBack() {
        ASSERT_EQ(Database::areas().size(), 4u);
        for (const QString& table : mainTables()) {
            runtime::WorkArea* area = Database::area(table);
            ASSERT_NE(area, nullptr) << table.toStdString();
            EXPECT_TRUE(area->table().isShared());
            EXPECT_EQ(area->table().tags().size(), indexTagDefs(table).size()) << table.toStdString();
            EXPECT_TRUE(area->table().checkIndexes().isOk()) << table.toStdString();
        }
        EXPECT_EQ(Database::require("HEMPRESA").recNo(), 3u);
        EXPECT_EQ(Database::require("HTRABAJA").recNo(), 2u);
        EXPECT_EQ(Database::require("HNOMINA").recNo(), 5u);
        EXPECT_EQ(Database::require("HTABLAS").order(), QStringLiteral("ANYO"));
        EXPECT_EQ(Database::require("HTABLAS").recNo(), 4u);
        ASSERT_NE(Database::current(), nullptr);
        EXPECT_EQ(Database::current()->alias(), QStringLiteral("HNOMINA"));
        EXPECT_TRUE(Database::autoOpen());
        EXPECT_EQ(host_.calls, (QStringList{"restore 3 2 5"}));
    }

    void expectIndexFilesAsBefore() {
        for (const QString& file : indexFiles())
            EXPECT_EQ(readBytes(file), before_.at(file)) << file.toStdString();
    }
    void expectTablesAsBefore() {
        for (const QString& table : mainTables()) {
            const QByteArray now = readBytes(table + ".DBF"), then = before_.at(table + ".DBF");
            EXPECT_EQ(now.size(), then.size()) << table.toStdString();
            for (int i = 0; i < std::min(now.size(), then.size()); ++i)
                if (now[i] != then[i]) {
                    ADD_FAILURE() << table.toStdString() << " differs at byte " << i << " of " << now.size();
                    break;
                }
        }
    }

    // Runs the rebuild, the user answering yes, with the boxes written down.
    QStringList rebuild() {
        test_support::RecordedBoxes boxes;
        QZPIDEREINDEX();
        return boxes.shown;
    }

    PanelHost host_;
    FolderImage before_;
};

TEST_F(IndexRebuildTest, AnsweringNoChangesNothing) {
    {
        kit::MessageScript script;
        script.yesNo(kTitle, kQuestion, false);
        QZPIDEREINDEX();
    }
    EXPECT_EQ(imageOfFolder(), before_);
    EXPECT_TRUE(host_.calls.isEmpty());
}

TEST_F(IndexRebuildTest, ARebuildRenewsEveryIndexFileAndLeavesNoFolderNorRequest) {
    EXPECT_EQ(rebuild(), (QStringList{"yesno|" + kTitle + "|" + kQuestion, "info|" + kTitle + "|" + kDone}));
    expectGivenBack();
    expectTablesAsBefore();
    for (const QString& file : indexFiles())
        EXPECT_NE(readBytes(file), before_.at(file)) << file.toStdString();
    EXPECT_FALSE(QFile::exists("REINDEX.TXT"));
    EXPECT_FALSE(QDir(kFolderFs).exists());
    EXPECT_TRUE(filesMatching("*.TMP").isEmpty());
}

// Each failure of the table: the closing box after the question, and the index
// files afterwards, which are always the previous ones.
TEST_F(IndexRebuildTest, TheFailuresGiveTheirClosingBoxAndLeaveThePreviousIndexFiles) {
    struct Case {
        const char* what;
        std::function<std::unique_ptr<test_support::HeldTable>()> arrange;
        const char* refused;  // the first file operation of that text fails
        QString box;          // the closing box's text, or its first line when exact is false
        bool exact;
        bool folderKept;
    };
    const Case cases[] = {
        {"a table open on another workstation",
         [] {
             return std::make_unique<test_support::HeldTable>(
                 "HNOMINA", runtime::ShareMode::Shared, std::function<bool(runtime::WorkArea&)>{}, "OTRO");
         },
         nullptr,
         "Abrir las tablas en exclusiva\r\nApertura exclusiva de HNOMINA.DBF: Error de apertura\r\nFichero: "
         "HNOMINA.DBF\r\nError SO: 32 / subcodigo: 1001",
         true, false},
        {"no maintenance folder",
         [] {
             writeBytes("COPIAS", "not a folder");
             return nullptr;
         },
         nullptr,
         "Abrir las tablas en exclusiva\r\nNo puedo crear una carpeta temporal para conservar los índices "
         "anteriores.",
         true, false},
        {"a copy that cannot be saved", [] { return nullptr; },
         "open COPIAS/TMP202603091530450001/HTRABAJA.CDX",
         "Guardar índice HTRABAJA.CDX\r\nNo puedo guardar el índice anterior de HTRABAJA. No se ha "
         "regenerado "
         "nada." +
             kKept,
         true, true},
        {"the payslip tags cannot be built", [] { return nullptr; }, "write HNOMINA.CDX.TMP",
         "Regenerar índice HNOMINA.CDX\r\n", false, true},
        {"the payslip index file cannot be replaced", [] { return nullptr; },
         "rename HNOMINA.CDX.TMP HNOMINA.CDX",
         "Regenerar índice HNOMINA.CDX\r\nNo puedo sustituir HNOMINA.CDX." + kKept, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllQuietly();
        restoreImage(before_);
        // Arranged before this process opens its tables: the other process
        // must not inherit them.
        const std::unique_ptr<test_support::HeldTable> other = c.arrange();
        for (const QString& table : mainTables()) Database::use(table, table, runtime::ShareMode::Shared);
        placeUser();
        host_.calls.clear();
        test_support::RecordingEnv env;
        bool refused = false;
        env.refuse = [&](const std::string& op) {
            if (refused || !c.refused || op != c.refused) return 0;
            refused = true;
            return EIO;
        };
        QStringList boxes;
        {
            test_support::SeamGuard seam(&env);
            boxes = rebuild();
        }
        EXPECT_EQ(refused, c.refused != nullptr);
        ASSERT_EQ(boxes.size(), 2);
        EXPECT_EQ(boxes[0], "yesno|" + kTitle + "|" + kQuestion);
        const QString prefix = "stop|" + kTitle + "|";
        if (c.exact) {
            EXPECT_EQ(boxes[1].toStdString(), (prefix + c.box).toStdString());
        } else {
            EXPECT_TRUE(boxes[1].startsWith(prefix + c.box)) << boxes[1].toStdString();
            EXPECT_TRUE(boxes[1].endsWith(kKept)) << boxes[1].toStdString();
        }
        expectGivenBack();
        expectIndexFilesAsBefore();
        expectTablesAsBefore();
        EXPECT_TRUE(QFile::exists("REINDEX.TXT"));
        EXPECT_TRUE(filesMatching("*.TMP").isEmpty());
        EXPECT_EQ(QDir(kFolderFs).exists(), c.folderKept);
        if (c.folderKept && QString(c.what).startsWith("the payslip")) {
            // The copies stay for the user, all four.
            for (const QString& file : indexFiles())
                EXPECT_EQ(readBytes(kFolderFs + "/" + file), before_.at(file)) << file.toStdString();
        }
        closeAllQuietly();  // while the seam the tables were opened through still exists
    }
}

TEST_F(IndexRebuildTest, ATableWithoutIndexFileGetsOneAndLosesItAgainOnAFailure) {
    closeAllQuietly();
    ASSERT_TRUE(QFile::remove("HEMPRESA.CDX"));
    before_.erase("HEMPRESA.CDX");
    const FolderImage withoutIndex = imageOfFolder();
    for (bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "failing" : "succeeding");
        closeAllQuietly();
        restoreImage(withoutIndex);
        for (const QString& table : mainTables()) Database::use(table, table, runtime::ShareMode::Shared);
        test_support::RecordingEnv env;
        env.refuse = [&](const std::string& op) {
            return failing && op == "rename HNOMINA.CDX.TMP HNOMINA.CDX" ? EIO : 0;
        };
        {
            test_support::SeamGuard seam(&env);
            rebuild();
        }
        EXPECT_EQ(QFile::exists("HEMPRESA.CDX"), !failing);
        if (failing) {
            for (const char* file : {"HTRABAJA.CDX", "HNOMINA.CDX", "HTABLAS.CDX"})
                EXPECT_EQ(readBytes(file), before_.at(file)) << file;
        } else {
            EXPECT_TRUE(Database::require("HEMPRESA").table().checkIndexes().isOk());
            EXPECT_EQ(Database::require("HEMPRESA").table().tags().size(), 3u);
        }
        closeAllQuietly();
    }
}

TEST_F(IndexRebuildTest, AFailedRollBackClosesTheProgramAndKeepsTheCopies) {
    test_support::RecordingEnv env;
    bool restoring = false;
    env.refuse = [&](const std::string& op) {
        if (op == "rename HNOMINA.CDX.TMP HNOMINA.CDX") {
            restoring = true;
            return EIO;
        }
        // The saved copy of the worker index cannot be read back.
        return restoring && op == "open COPIAS/TMP202603091530450001/HTRABAJA.CDX" ? EIO : 0;
    };
    QStringList boxes;
    {
        test_support::SeamGuard seam(&env);
        boxes = rebuild();
    }
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(
        boxes[1].toStdString(),
        ("stop|Mantenimiento|Regenerar índice HNOMINA.CDX\r\nNo puedo sustituir HNOMINA.CDX.\r\nRestaurar "
         "índices: No puedo restaurar HTRABAJA.CDX. Conserve la copia de índices.\r\nIndices anteriores en " +
         kFolder +
         "\r\nQZ se cerrara. Conserve los temporales y revise los ficheros antes de abrir de nuevo.")
            .toStdString());
    EXPECT_EQ(host_.calls, (QStringList{"end program"}));
    EXPECT_TRUE(Database::autoOpen());
    for (const QString& file : indexFiles())
        EXPECT_EQ(readBytes(kFolderFs + "/" + file), before_.at(file)) << file.toStdString();
    // The roll-back stopped at the worker index: the employer index was put
    // back, the worker index is the whole new one, the other two were never
    // replaced; the next start opens them all.
    EXPECT_EQ(readBytes("HEMPRESA.CDX"), before_.at("HEMPRESA.CDX"));
    EXPECT_NE(readBytes("HTRABAJA.CDX"), before_.at("HTRABAJA.CDX"));
    EXPECT_EQ(readBytes("HNOMINA.CDX"), before_.at("HNOMINA.CDX"));
    EXPECT_EQ(readBytes("HTABLAS.CDX"), before_.at("HTABLAS.CDX"));
    closeAllQuietly();
    kit::MessageScript script;
    ASSERT_TRUE(QZPREPARAFICHEROS());
    for (const QString& table : mainTables())
        EXPECT_TRUE(Database::require(table).table().checkIndexes().isOk()) << table.toStdString();
}

// Each new index file is on disk under its temporary name before it takes the
// index file's name, and the folder is synced after each rename; the saved
// copies are on disk before anything is replaced; no index file is ever
// written in place or deleted, and no table file is written.
TEST_F(IndexRebuildTest, EachIndexFileIsReplacedByOneRenameOfASyncedFile) {
    test_support::RecordingEnv env;
    {
        test_support::SeamGuard seam(&env);
        ASSERT_EQ(rebuild().size(), 2);
    }
    const long firstReplacement = env.find("rename HEMPRESA.CDX.TMP HEMPRESA.CDX");
    ASSERT_GE(firstReplacement, 0);
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        const std::string index = (table + ".CDX").toStdString(), temporary = index + ".TMP";
        const long copySynced = env.find("sync " + kFolderFs.toStdString() + "/" + index);
        const long tempSynced = env.findLast("sync " + temporary);
        const long renamed = env.find("rename " + temporary + " " + index);
        ASSERT_GE(copySynced, 0);
        ASSERT_GE(tempSynced, 0);
        ASSERT_GE(renamed, 0);
        EXPECT_LT(copySynced, env.find("syncdir " + kFolderFs.toStdString(), copySynced));
        EXPECT_LT(env.find("syncdir " + kFolderFs.toStdString(), copySynced), firstReplacement);
        EXPECT_LT(tempSynced, renamed);
        EXPECT_FALSE(env.between("write " + temporary, tempSynced, renamed));
        EXPECT_GE(env.find("syncdir .", renamed), 0);
        for (const std::string& op : env.ops) {
            EXPECT_NE(op, "write " + index);
            EXPECT_NE(op, "truncate " + index);
            EXPECT_NE(op, "remove " + index);
            EXPECT_NE(op, "write " + table.toStdString() + ".DBF");
        }
    }
    closeAllQuietly();
}

// A stop at every file operation of the rebuild, by crash or by fault: every
// index file is then the previous one or the whole new one, byte for byte, no
// table file changed; the next start opens every table with its index, and the
// next rebuild removes what a stop left behind.
TEST_F(IndexRebuildTest, EveryStopLeavesEachIndexFileOldOrNew) {
    ASSERT_EQ(rebuild().size(), 2);
    closeAllQuietly();
    std::map<QString, QByteArray> rebuilt;
    for (const QString& file : indexFiles()) rebuilt[file] = readBytes(file);
    host_.calls.clear();
    const auto normalWork = [&] {
        restoreImage(before_);
        for (const QString& table : mainTables()) Database::use(table, table, runtime::ShareMode::Shared);
        placeUser();
    };
    for (test_support::Fault fault : test_support::kEveryFault) {
        const int stops = test_support::runFaultLoop(
            fault, normalWork,
            [&] {
                rebuild();
                closeAllQuietly();
            },
            [&](const test_support::FaultedRun&) {
                for (const QString& file : indexFiles()) {
                    const QByteArray index = readBytes(file);
                    ASSERT_TRUE(index == before_.at(file) || index == rebuilt.at(file))
                        << file.toStdString() << " is neither the previous nor the new index file";
                }
                expectTablesAsBefore();
                {
                    kit::MessageScript script;
                    ASSERT_TRUE(QZPREPARAFICHEROS());
                }
                for (const QString& table : mainTables())
                    ASSERT_TRUE(Database::require(table).table().checkIndexes().isOk())
                        << table.toStdString();
                if (!filesMatching("*.CDX.TMP").isEmpty()) {
                    rebuild();
                    EXPECT_TRUE(filesMatching("*.CDX.TMP").isEmpty());
                }
                closeAllQuietly();
            });
        EXPECT_GT(stops, 50) << test_support::faultName(fault);
    }
}

}  // namespace

namespace {

// Power cuts over the whole rebuild and over the next start (which rebuilds
// nothing): every index file is at every moment the previous one or the whole
// new one, byte for byte, and the table files never change. The four files are
// replaced one after the other, each by its own rename, so a cut between two
// of them leaves some rebuilt and the others as they were: each is an index of
// the same unchanged records.
TEST_F(IndexRebuildTest, EveryPowerCutOfTheRebuildAndOfTheNextStartLeavesEachIndexFileWhole) {
    std::map<QString, QByteArray> rebuilt;
    const auto normalWork = [&] {
        closeAllQuietly();
        restoreImage(before_);
        for (const QString& table : mainTables()) Database::use(table, table, runtime::ShareMode::Shared);
        placeUser();
    };
    const auto bury = [&] {
        power_cut::forgetTheProcess();
        moduleState().maintenanceHost = &host_;
        moduleState().preparationSteps = &steps_;
    };
    const auto indexFilesNow = [&]() -> std::string {
        for (const QString& table : mainTables())
            if (readBytes(table + ".DBF") != before_.at(table + ".DBF"))
                return table.toStdString() + ".DBF changed";
        int previous = 0, fresh = 0;
        for (const QString& file : indexFiles()) {
            const QByteArray index = readBytes(file);
            if (index == before_.at(file))
                ++previous;
            else if (index == rebuilt.at(file))
                ++fresh;
            else
                return file.toStdString() + " is neither the previous nor the new index file";
        }
        return previous == 4 ? "old" : fresh == 4 ? "new" : "partly rebuilt";
    };
    normalWork();
    ASSERT_EQ(rebuild().size(), 2);
    bury();
    for (const QString& file : indexFiles()) rebuilt[file] = readBytes(file);
    for (const QString& file : indexFiles())
        ASSERT_NE(rebuilt.at(file), before_.at(file)) << file.toStdString();

    const power_cut::Figures figures = power_cut::run({
        "index rebuild",
        normalWork,
        [&] { (void)rebuild(); },
        bury,
        [] { return QZPREPARAFICHEROS(); },
        [&] {
            // The start opens every table with its index file.
            for (const QString& table : mainTables()) {
                runtime::WorkArea* area = Database::area(table);
                if (!area || !area->table().checkIndexes().isOk())
                    return table.toStdString() + " not opened whole";
            }
            return indexFilesNow();
        },
        [](const std::vector<std::string>& trace) {
            return std::pair{power_cut::positionOf(trace, "rename HEMPRESA.CDX.TMP"),
                             power_cut::positionOf(trace, "syncdir .",
                                                   power_cut::positionOf(trace, "rename HTABLAS.CDX.TMP")) +
                                 1};
        },
        indexFilesNow,
        {"partly rebuilt"},
    });
    EXPECT_GT(figures.crashPoints, 100u);
    EXPECT_GT(figures.ended.at("old"), 0u);
    EXPECT_GT(figures.ended.at("new"), 0u);
    EXPECT_GT(figures.ended.at("partly rebuilt"), 0u);
}

}  // namespace
