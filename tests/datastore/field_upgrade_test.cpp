// The field upgrade of the worker table at start-up: a table of 31 fields
// becomes one of 32 without its deleted records, the old file kept byte for
// byte under a dated name; other field counts are left to the structure check;
// refusals and failures leave the table as it was; the order of the syncs and
// renames; and a fault at every file operation leaves the old or the new table.
#include <gtest/gtest.h>

#include <cerrno>

#include "UpgradeTestSupport.h"
#include "kit/services/MessageScript.h"
#include "tests/support/FaultLoops.h"
#include "tests/support/HeldTable.h"
#include "tests/support/PowerCutLoop.h"
#include "tests/support/RecordedBoxes.h"
#include "tests/support/RecordingEnv.h"

using namespace datastore;
using namespace upgrade_tests;

namespace {

const QString kTitle = QStringLiteral("Datos v39");
const QString kFirstCopy = QStringLiteral("HTRABAJA_pre36_20260309_0001.DBF");
const QString kNotTouched =
    QStringLiteral("No he podido añadir el campo Horas al mes a HTRABAJA.DBF. No se ha tocado la tabla.\r\n");

QString upgradedText(const QString& copy) {
    return QStringLiteral(
               "HTRABAJA.DBF actualizada: nuevo campo 'Horas al mes'.\r\nCopia de la tabla anterior: ") +
           copy;
}

class FieldUpgradeTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        makeWorkerTable(oldWorkerStructure(), threeWorkers());
        oldTable_ = readBytes("HTRABAJA.DBF");
        oldIndex_ = readBytes("HTRABAJA.CDX");
    }

    // The worker table as the upgrade leaves it, open shared after table preparation.
    static void expectUpgradedWorkers() {
        runtime::WorkArea* area = Database::area("HTRABAJA");
        ASSERT_NE(area, nullptr);
        const std::vector<dbf::FieldDefinition> fields = area->structure();
        ASSERT_EQ(fields.size(), 32u);
        EXPECT_EQ(fields.back().name, "HORASMES");
        EXPECT_EQ(area->lastRec(), 2u);
        area->goTo(1);
        EXPECT_EQ(area->fieldGet("NombreTra").text().trimmed(), QStringLiteral("Núñez Ortiz, Eva"));
        EXPECT_EQ(area->fieldGet("HorasSem").number(), test_support::dec("20.50"));
        EXPECT_EQ(area->fieldGet("FechaB").date(), runtime::Date(2025, 6, 30));
        EXPECT_EQ(area->fieldGet("HorasMes").number(), test_support::dec("0"));
        area->goTo(2);
        EXPECT_EQ(area->fieldGet("NumTrabaja").text(), QStringLiteral("0003"));
        EXPECT_TRUE(area->fieldGet("Interna").logical());
        EXPECT_TRUE(area->fieldGet("FamNum").logical());
        EXPECT_FALSE(area->deleted());
        // A new index file with every current tag, built from the new records.
        const std::vector<dbf::TagInfo> tags = area->table().tags();
        const std::vector<TagDef> wanted = indexTagDefs("HTRABAJA");
        ASSERT_EQ(tags.size(), wanted.size());
        for (size_t i = 0; i < tags.size(); ++i)
            EXPECT_EQ(QString::fromStdString(tags[i].name), wanted[i].name);
        EXPECT_TRUE(area->table().checkIndexes().isOk());
    }

    // Nothing in the folder changed: the table and its index as they were, no other file.
    void expectNothingChanged() {
        EXPECT_EQ(readBytes("HTRABAJA.DBF"), oldTable_);
        EXPECT_EQ(readBytes("HTRABAJA.CDX"), oldIndex_);
        EXPECT_EQ(QDir().entryList(QDir::Files), (QStringList{"HTRABAJA.CDX", "HTRABAJA.DBF"}));
    }

    QByteArray oldTable_, oldIndex_;
};

TEST_F(FieldUpgradeTest, ThirtyOneFieldsBecomeThirtyTwoWithTheOldFileKeptUnderItsDatedName) {
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        ASSERT_TRUE(QZPREPARAFICHEROS());
    }
    expectUpgradedWorkers();
    EXPECT_EQ(readBytes(kFirstCopy), oldTable_);
    EXPECT_FALSE(QFile::exists("HTRABAJA_N.DBF"));
    EXPECT_EQ(filesMatching("HTRABAJA*"), (QStringList{"HTRABAJA.CDX", "HTRABAJA.DBF", kFirstCopy}));
}

TEST_F(FieldUpgradeTest, ASecondUpgradeOnTheSameDayTakesTheNextCounter) {
    writeBytes(kFirstCopy, "an earlier copy");
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText("HTRABAJA_pre36_20260309_0002.DBF"));
        ASSERT_TRUE(QZMIGRA36("HTRABAJA"));
    }
    EXPECT_EQ(readBytes(kFirstCopy), QByteArray("an earlier copy"));
    EXPECT_EQ(readBytes("HTRABAJA_pre36_20260309_0002.DBF"), oldTable_);
    EXPECT_FALSE(QFile::exists("HTRABAJA.CDX"));  // built by table preparation next
}

// Fields are carried over by name, whatever field is missing, and converted
// where the older table has them of another width.
TEST_F(FieldUpgradeTest, AnyTableWithOneFieldFewerIsUpgradedFieldByName) {
    struct Case {
        const char* what;
        std::function<void(std::vector<dbf::FieldDefinition>&)> change;
    };
    const Case cases[] = {
        {"without Correo", [](auto& s) { s.erase(s.begin() + 11); }},
        {"a narrower name",
         [](auto& s) {
             s.pop_back();
             s[2].width = 30;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAllQuietly();
        restoreImage({});
        std::vector<dbf::FieldDefinition> structure = driverStructure(QZESTR("HTRABAJA"));
        c.change(structure);
        makeWorkerTable(structure,
                        {{{{"NumTrabaja", "0001"}, {"NombreTra", QStringLiteral("Núñez Ortiz, Eva")}}},
                         {{{"NumTrabaja", "0002"}}, true},
                         {{{"NumTrabaja", "0003"}, {"HorasSem", test_support::dec("20.50")}}}},
                        false);
        const QByteArray old = readBytes("HTRABAJA.DBF");
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        ASSERT_TRUE(QZPREPARAFICHEROS());
        EXPECT_EQ(readBytes(kFirstCopy), old);
        runtime::WorkArea& area = Database::require("HTRABAJA");
        EXPECT_EQ(area.lastRec(), 2u);
        area.goTo(1);
        EXPECT_EQ(area.fieldGet("NombreTra").text().trimmed(), QStringLiteral("Núñez Ortiz, Eva"));
        EXPECT_TRUE(area.fieldGet("Correo").text().trimmed().isEmpty());
        area.goTo(2);
        EXPECT_EQ(area.fieldGet("NumTrabaja").text(), QStringLiteral("0003"));
        EXPECT_EQ(area.fieldGet("HorasSem").number(), test_support::dec("20.50"));
        EXPECT_TRUE(area.table().checkIndexes().isOk());
    }
}

TEST_F(FieldUpgradeTest, OnlyATableWithExactlyOneFieldFewerIsUpgraded) {
    for (int fields : {30, 33}) {
        SCOPED_TRACE(fields);
        std::vector<dbf::FieldDefinition> structure = driverStructure(QZESTR("HTRABAJA"));
        structure.resize(static_cast<size_t>(fields), {"EXTRA", 'C', 3, 0});
        restoreImage({});
        makeWorkerTable(structure, {{{{"NumTrabaja", "0001"}}}}, false);
        const FolderImage before = imageOfFolder();
        kit::MessageScript script;
        script.stop(
            "Datos v30",
            "La estructura de HTRABAJA.DBF no es v30. Instale en carpeta nueva con copias de seguridad. No "
            "se borra ni convierte ningún fichero anterior.");
        EXPECT_FALSE(QZPREPARAFICHEROS());
        EXPECT_TRUE(Database::areas().empty());
        FolderImage after = imageOfFolder();
        // HEMPRESA comes first and is created with its index; the worker table is untouched.
        for (const char* created : {"HEMPRESA.DBF", "HEMPRESA.CDX"}) after.erase(created);
        EXPECT_EQ(after, before);
    }
}

TEST_F(FieldUpgradeTest, ATableHeldExclusivelyElsewhereCannotBeChecked) {
    test_support::HeldTable other("HTRABAJA", runtime::ShareMode::Exclusive);
    ASSERT_TRUE(other.held());
    kit::MessageScript script;
    script.stop(kTitle, "No puedo comprobar la estructura de HTRABAJA.DBF.");
    EXPECT_FALSE(QZMIGRA36("HTRABAJA"));
    expectNothingChanged();
    EXPECT_TRUE(Database::autoOpen());
}

TEST_F(FieldUpgradeTest, ATableOpenOnAnotherWorkstationIsNotTouched) {
    test_support::HeldTable other("HTRABAJA", runtime::ShareMode::Shared);
    ASSERT_TRUE(other.held());
    kit::MessageScript script;
    script.stop(kTitle, kNotTouched + "No puedo conservar la HTRABAJA.DBF anterior.");
    EXPECT_FALSE(QZMIGRA36("HTRABAJA"));
    expectNothingChanged();
    EXPECT_TRUE(Database::areas().empty());
}

// A refused file operation at each step of the copy: the stop box ends with
// the step's text, the table keeps its name and bytes, no upgrade file and no
// dated copy stay, and the next start upgrades with the first counter again.
TEST_F(FieldUpgradeTest, AFailedStepLeavesTheTableAsItWasAndTheRetryTakesTheFirstCounter) {
    struct Case {
        const char* refused;  // the operation refused (the first one of that text)
        const char* failure;  // how the stop box ends
        bool indexStays;
    };
    const Case cases[] = {
        {"open HTRABAJA_N.DBF", "Fichero: HTRABAJA_N.DBF", true},
        {"sync HTRABAJA_N.DBF", "Fichero: HTRABAJA_N.DBF", true},
        {"syncdir .", "No puedo conservar la HTRABAJA.DBF anterior.", true},
        {"remove HTRABAJA.CDX", "No puedo retirar el índice antiguo de HTRABAJA.", true},
        {"rename HTRABAJA_N.DBF HTRABAJA.DBF", "No puedo dejar la nueva HTRABAJA.DBF en su sitio.", false},
    };
    const FolderImage start = imageOfFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        restoreImage(start);
        test_support::RecordingEnv env;
        bool refusedOnce = false;
        env.refuse = [&](const std::string& op) {
            if (refusedOnce || op != c.refused) return 0;
            refusedOnce = true;
            return EIO;
        };
        test_support::RecordedBoxes boxes;
        {
            test_support::SeamGuard seam(&env);
            EXPECT_FALSE(QZMIGRA36("HTRABAJA"));
        }
        ASSERT_TRUE(refusedOnce);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].startsWith("stop|" + kTitle + "|" + kNotTouched))
            << boxes.shown[0].toStdString();
        EXPECT_TRUE(boxes.shown[0].contains(QString::fromUtf8(c.failure))) << boxes.shown[0].toStdString();
        EXPECT_EQ(readBytes("HTRABAJA.DBF"), oldTable_);
        EXPECT_EQ(QFile::exists("HTRABAJA.CDX"), c.indexStays);
        EXPECT_FALSE(QFile::exists("HTRABAJA_N.DBF"));
        EXPECT_TRUE(filesMatching("HTRABAJA_pre36_*").isEmpty());
        EXPECT_TRUE(Database::areas().empty());

        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        ASSERT_TRUE(QZPREPARAFICHEROS());
        expectUpgradedWorkers();
        EXPECT_EQ(readBytes(kFirstCopy), oldTable_);
        closeAllQuietly();
    }
}

TEST_F(FieldUpgradeTest, WithoutHardLinksTheDatedCopyIsASyncedCopy) {
    test_support::RecordingEnv env;
    env.refuse = [](const std::string& op) { return op.rfind("link ", 0) == 0 ? EPERM : 0; };
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        test_support::SeamGuard seam(&env);
        ASSERT_TRUE(QZMIGRA36("HTRABAJA"));
    }
    EXPECT_EQ(readBytes(kFirstCopy), oldTable_);
    const std::string copy = kFirstCopy.toStdString();
    const long synced = env.find("sync " + copy);
    ASSERT_GE(synced, 0);
    EXPECT_GT(synced, env.find("link HTRABAJA.DBF " + copy));
    EXPECT_LT(synced, env.find("syncdir .", synced));
    EXPECT_LT(env.find("syncdir .", synced), env.find("remove HTRABAJA.CDX"));
}

// The order that keeps a worker table and a matching index in the folder
// whatever stops the upgrade: the new file on disk, then the dated name, then
// the old index gone, then the one rename, each followed by a sync of the
// folder; the table held from before its records are read until after it.
TEST_F(FieldUpgradeTest, TheNewTableReplacesTheOldOneInOneRenameAfterEverythingElseIsOnDisk) {
    test_support::RecordingEnv env;
    bool heldDuringTheRename = false;
    env.refuse = [&](const std::string& op) {
        if (op == "rename HTRABAJA_N.DBF HTRABAJA.DBF") {
            test_support::HeldTable other("HTRABAJA", runtime::ShareMode::Shared);
            heldDuringTheRename = !other.held();
        }
        return 0;
    };
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        test_support::SeamGuard seam(&env);
        ASSERT_TRUE(QZMIGRA36("HTRABAJA"));
    }
    EXPECT_TRUE(heldDuringTheRename) << "another workstation could open the table while it was replaced";
    const std::string copy = kFirstCopy.toStdString();
    const long upgradeFile = env.find("open HTRABAJA_N.DBF");
    long held = -1;  // the last opening of the table before the upgrade file is made
    for (long i = env.find("open HTRABAJA.DBF"); i >= 0 && i < upgradeFile;
         i = env.find("open HTRABAJA.DBF", i + 1))
        held = i;
    const long upgradeSynced = env.findLast("sync HTRABAJA_N.DBF");
    const long linked = env.find("link HTRABAJA.DBF " + copy);
    const long linkSynced = env.find("syncdir .", linked);
    const long indexRemoved = env.find("remove HTRABAJA.CDX");
    const long removalSynced = env.find("syncdir .", indexRemoved);
    const long replaced = env.find("rename HTRABAJA_N.DBF HTRABAJA.DBF");
    const long replacementSynced = env.find("syncdir .", replaced);
    const long released = env.findLast("close HTRABAJA.DBF");
    for (long i : {held, upgradeFile, upgradeSynced, linked, linkSynced, indexRemoved, removalSynced,
                   replaced, replacementSynced, released})
        ASSERT_GE(i, 0);
    EXPECT_LT(held, upgradeFile);
    EXPECT_FALSE(env.between("close HTRABAJA.DBF", held, released));  // held throughout
    EXPECT_LT(upgradeSynced, linked);
    EXPECT_LT(linkSynced, indexRemoved);
    EXPECT_LT(removalSynced, replaced);
    EXPECT_LT(replacementSynced, released);
    EXPECT_FALSE(env.between("write HTRABAJA_N.DBF", upgradeSynced, replaced));
    // The old table is only ever read.
    for (const std::string& op : env.ops) {
        EXPECT_NE(op, "write HTRABAJA.DBF");
        EXPECT_NE(op, "write " + copy);
    }
}

// A stop at every file operation of the upgrade, by crash or by fault: the
// worker table is then exactly the old or exactly the new one, and the next
// start ends with the upgraded table, its index and every worker.
TEST_F(FieldUpgradeTest, EveryStopLeavesTheOldOrTheNewTableAndTheNextStartUpgradesIt) {
    const FolderImage start = imageOfFolder();
    // The new table as a run without faults leaves it.
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        ASSERT_TRUE(QZMIGRA36("HTRABAJA"));
    }
    const QByteArray newTable = withoutDate(readBytes("HTRABAJA.DBF"));
    for (test_support::Fault fault : test_support::kEveryFault) {
        bool answered = false;
        const int stops = test_support::runFaultLoop(
            fault, [&] { restoreImage(start); },
            [&] {
                test_support::RecordedBoxes boxes;
                try {
                    answered = QZMIGRA36("HTRABAJA");
                } catch (const std::exception&) {
                    answered = false;  // reaches the error handler; the start ends
                }
                closeAllQuietly();
            },
            [&](const test_support::FaultedRun& run) {
                const QByteArray table = withoutDate(readBytes("HTRABAJA.DBF"));
                const bool isOld = table == withoutDate(oldTable_), isNew = table == newTable;
                ASSERT_TRUE(isOld || isNew) << "the worker table is neither the old nor the new one";
                // A power cut may take back the last rename before its folder
                // was synced; what the process said after it is never seen.
                if (answered && run.fault != test_support::Fault::CrashLosingUnsynced) {
                    EXPECT_TRUE(isNew);
                }
                // Every dated copy holds the old table; one that failed without
                // dying took its dated copy away again.
                for (const QString& copy : filesMatching("HTRABAJA_pre36_*"))
                    EXPECT_EQ(readBytes(copy), oldTable_) << copy.toStdString();
                if (run.fault == test_support::Fault::Transient && !answered && isOld) {
                    EXPECT_TRUE(filesMatching("HTRABAJA_pre36_*").isEmpty());
                }
                const QString next = datedCopyName("HTRABAJA");
                {
                    kit::MessageScript script;
                    if (isOld) script.info(kTitle, upgradedText(next));
                    ASSERT_TRUE(QZPREPARAFICHEROS());
                }
                expectUpgradedWorkers();
                EXPECT_FALSE(QFile::exists("HTRABAJA_N.DBF"));
                closeAllQuietly();
            });
        EXPECT_GT(stops, 10) << test_support::faultName(fault);
    }
}

// Power cuts over the whole upgrade and over the next start, which upgrades
// again a table the cut left old: right after any cut the worker table is
// exactly the old or exactly the new one and every dated copy holds the old
// table; every start ends with the upgraded table, its index and every worker.
TEST_F(FieldUpgradeTest, EveryPowerCutOfTheUpgradeAndOfTheNextStartLeavesTheOldOrTheNewTable) {
    // The other tables are there, as in a data folder in use.
    for (const QString& table :
         {QStringLiteral("HEMPRESA"), QStringLiteral("HNOMINA"), QStringLiteral("HTABLAS")}) {
        Database::create(table, driverStructure(QZESTR(table)));
        ASSERT_TRUE(QZINDICES(table));
    }
    Database::create(QStringLiteral("HNOTAS"), driverStructure(QZNOTAESTR()));
    closeAllQuietly();
    const FolderImage start = imageOfFolder();
    QByteArray newTable;
    const auto bury = [&] {
        power_cut::forgetTheProcess();
        moduleState().preparationSteps = &steps_;
    };
    const auto tableNow = [&]() -> std::string {
        for (const QString& copy : filesMatching("HTRABAJA_pre36_*"))
            if (readBytes(copy) != oldTable_) return copy.toStdString() + " is not the old table";
        const QByteArray table = withoutDate(readBytes("HTRABAJA.DBF"));
        return table == withoutDate(oldTable_) ? "old"
               : table == newTable             ? "new"
                                               : "HTRABAJA.DBF is neither";
    };
    const auto upgraded = [&]() -> std::string {
        runtime::WorkArea* area = Database::area("HTRABAJA");
        if (!area) return "HTRABAJA not opened";
        if (QFile::exists("HTRABAJA_N.DBF")) return "HTRABAJA_N.DBF left";
        if (area->structure().size() != 32 || area->lastRec() != 2) return "HTRABAJA not upgraded";
        expectUpgradedWorkers();  // every worker, field by field, and the index
        return ::testing::Test::HasFailure() ? "workers lost" : "new";
    };
    {
        kit::MessageScript script;
        script.info(kTitle, upgradedText(kFirstCopy));
        ASSERT_TRUE(QZMIGRA36("HTRABAJA"));
    }
    newTable = withoutDate(readBytes("HTRABAJA.DBF"));
    bury();

    const power_cut::Figures figures = power_cut::run({
        "field upgrade of the worker table",
        [&] {
            closeAllQuietly();
            restoreImage(start);
        },
        [] { (void)QZMIGRA36("HTRABAJA"); },
        bury,
        [] { return QZPREPARAFICHEROS(); },
        upgraded,
        [](const std::vector<std::string>& trace) {
            const uint64_t replaced = power_cut::positionOf(trace, "rename HTRABAJA_N.DBF");
            return std::pair{replaced, power_cut::positionOf(trace, "syncdir .", replaced) + 1};
        },
        tableNow,
        {},
        // The start upgrades a table the cut left old, and says so.
        [](const QString& box) {
            return box.startsWith(kTitle + "|HTRABAJA.DBF actualizada: nuevo campo 'Horas al mes'.");
        },
    });
    EXPECT_GT(figures.crashPoints, 50u);
    EXPECT_GT(figures.states, 1u);
}

}  // namespace
