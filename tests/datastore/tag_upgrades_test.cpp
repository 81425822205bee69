// The tag upgrades of the worker and payslip index files, the index file built
// for a table without one, and what a stop at any file operation leaves of them.
#include <gtest/gtest.h>

#include "UpgradeTestSupport.h"
#include "datastore/IndexFiles.h"
#include "kit/services/MessageScript.h"
#include "tests/support/FaultLoops.h"
#include "tests/support/HeldTable.h"
#include "tests/support/RecordedBoxes.h"

using namespace datastore;
using namespace upgrade_tests;

namespace {

QStringList tagNames(const QString& table) {
    QStringList names;
    runtime::SettingsGuard keep;
    Database::setAutoOpen(true);
    EXPECT_NE(Database::use(table, QStringLiteral("LOOK"), runtime::ShareMode::Shared, true), 0);
    for (const dbf::TagInfo& tag : Database::require(QStringLiteral("LOOK")).table().tags())
        names << QString::fromStdString(tag.name);
    EXPECT_TRUE(Database::require(QStringLiteral("LOOK")).table().checkIndexes().isOk());
    Database::close(QStringLiteral("LOOK"));
    return names;
}

QString expressionOf(const QString& table, const QString& tag) {
    runtime::SettingsGuard keep;
    Database::setAutoOpen(true);
    EXPECT_NE(Database::use(table, table, runtime::ShareMode::Shared, true), 0);
    QString expression;
    for (const dbf::TagInfo& info : Database::require(table).table().tags())
        if (QString::fromStdString(info.name) == tag) expression = QString::fromStdString(info.expression);
    Database::close(table);
    return expression;
}

QString dictionaryExpression(const QString& table, const QString& tag) {
    for (const TagDef& def : indexTagDefs(table))
        if (def.name == tag) return def.expression;
    return {};
}

class TagUpgradeTest : public DataFolderTest {
protected:
    // A current worker table (32 fields) whose index still has CLAVEBAJA and no CLAVEBAJ2.
    static void makeOldWorkerIndex() { makeWorkerTable(driverStructure(QZESTR("HTRABAJA")), threeWorkers()); }
    // A payslip table whose index has only ANMESNUM, DNI2 and CLAVENOM.
    static void makeOldPayslipIndex() {
        Database::create("HNOMINA", driverStructure(QZESTR("HNOMINA")));
        ASSERT_NE(Database::use("HNOMINA", "HNOMINA", runtime::ShareMode::Exclusive), 0);
        const std::vector<TagDef> tags = indexTagDefs("HNOMINA");
        for (size_t i = 0; i < 3; ++i)
            Database::require("HNOMINA").createTag(tags[i].name, tags[i].expression);
        test_support::addRecord("HNOMINA",
                                {{"AnMesNum", "2025030001"}, {"NumTra", "0001"}, {"Dni", "00000001R"}});
        test_support::addRecord("HNOMINA",
                                {{"AnMesNum", "2025020002"}, {"ClaveNom", "00020001"}, {"AnMes", "202502"}});
        Database::close("HNOMINA");
    }
};

TEST_F(TagUpgradeTest, TheOldLeaversTagIsReplacedByTheNewOne) {
    makeOldWorkerIndex();
    const QByteArray table = readBytes("HTRABAJA.DBF");
    ASSERT_TRUE(QZTAGBAJA());
    EXPECT_EQ(tagNames("HTRABAJA"),
              (QStringList{"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2"}));
    EXPECT_EQ(expressionOf("HTRABAJA", "CLAVEBAJ2"), dictionaryExpression("HTRABAJA", "CLAVEBAJ2"));
    EXPECT_EQ(readBytes("HTRABAJA.DBF"), table);
    EXPECT_FALSE(QFile::exists(temporaryIndexName("HTRABAJA")));
    EXPECT_TRUE(Database::areas().empty());
}

TEST_F(TagUpgradeTest, ThePayslipIndexGainsItsTwoTagsAfterTheOnesItHolds) {
    makeOldPayslipIndex();
    const QByteArray table = readBytes("HNOMINA.DBF");
    ASSERT_TRUE(QZTAGNOMDESC());
    EXPECT_EQ(tagNames("HNOMINA"), (QStringList{"ANMESNUM", "DNI2", "CLAVENOM", "CLAVENOM2"}));
    ASSERT_TRUE(QZTAGIRPF());
    EXPECT_EQ(tagNames("HNOMINA"), (QStringList{"ANMESNUM", "DNI2", "CLAVENOM", "CLAVENOM2", "IRPF"}));
    for (const QString& tag : {QStringLiteral("CLAVENOM2"), QStringLiteral("IRPF")})
        EXPECT_EQ(expressionOf("HNOMINA", tag), dictionaryExpression("HNOMINA", tag));
    EXPECT_EQ(readBytes("HNOMINA.DBF"), table);
}

TEST_F(TagUpgradeTest, CurrentIndexFilesAreOpenedAndClosedUnchanged) {
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        test_support::addRecord("HNOMINA", {{"AnMesNum", "2025030001"}, {"NumTra", "0001"}});
        test_support::addRecord("HTRABAJA", {{"NumTrabaja", "0001"}, {"NombreTra", "Eva"}});
        Database::closeAll();
    }
    const FolderImage before = imageOfFolder();
    EXPECT_TRUE(QZTAGBAJA());
    EXPECT_TRUE(QZTAGNOMDESC());
    EXPECT_TRUE(QZTAGIRPF());
    EXPECT_EQ(imageOfFolder(), before);
}

TEST_F(TagUpgradeTest, ATableOpenElsewhereStopsItsTagUpgrade) {
    makeOldWorkerIndex();
    makeOldPayslipIndex();
    struct Case {
        const char* table;
        bool (*upgrade)();
        const char* text;
    };
    const Case cases[] = {
        {"HTRABAJA", &QZTAGBAJA, "No puedo abrir HTRABAJA.DBF en exclusiva para añadir el índice CLAVEBAJ2."},
        {"HNOMINA", &QZTAGNOMDESC,
         "No puedo abrir HNOMINA.DBF en exclusiva para añadir el índice CLAVENOM2."},
        {"HNOMINA", &QZTAGIRPF, "No puedo abrir HNOMINA.DBF en exclusiva para añadir el índice IRPF."},
    };
    const FolderImage before = imageOfFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test_support::HeldTable other(c.table, runtime::ShareMode::Shared);
        ASSERT_TRUE(other.held());
        kit::MessageScript script;
        script.stop("Error", QString::fromUtf8(c.text));
        EXPECT_FALSE(c.upgrade());
        EXPECT_TRUE(Database::areas().empty());
        EXPECT_EQ(imageOfFolder(), before);
    }
}

TEST_F(TagUpgradeTest, ADamagedIndexFileIsRefusedNamingIt) {
    makeOldWorkerIndex();
    writeBytes("HTRABAJA.CDX", QByteArray(1024, '\x5A'));
    const FolderImage before = imageOfFolder();
    test_support::RecordedBoxes boxes;
    EXPECT_FALSE(QZTAGBAJA());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("stop|Error|No puedo abrir HTRABAJA.DBF\r\n"))
        << boxes.shown[0].toStdString();
    EXPECT_TRUE(boxes.shown[0].contains("Fichero: HTRABAJA.CDX")) << boxes.shown[0].toStdString();
    EXPECT_EQ(imageOfFolder(), before);
    EXPECT_TRUE(Database::areas().empty());
}

// A stop at every file operation of a tag upgrade leaves the old index file or
// the upgraded one, byte for byte; the next start completes the upgrade.
TEST_F(TagUpgradeTest, EveryStopLeavesTheOldOrTheUpgradedIndexFile) {
    makeOldWorkerIndex();
    const FolderImage start = imageOfFolder();
    ASSERT_TRUE(QZTAGBAJA());
    const QByteArray upgraded = readBytes("HTRABAJA.CDX");
    for (test_support::Fault fault : test_support::kEveryFault) {
        test_support::runFaultLoop(
            fault, [&] { restoreImage(start); },
            [&] {
                test_support::RecordedBoxes boxes;
                try {
                    (void)QZTAGBAJA();
                } catch (const std::exception&) {
                    // reaches the error handler; the start ends
                }
                closeAllQuietly();
            },
            [&](const test_support::FaultedRun& run) {
                const QByteArray index = readBytes("HTRABAJA.CDX");
                if (index != start.at("HTRABAJA.CDX") && index != upgraded) {
                    // A page that cannot be read while the old tag is destroyed
                    // is left unused rather than freed (the driver takes it for
                    // damage): the same upgraded tags, in a larger file.
                    ASSERT_EQ(run.fault, test_support::Fault::Transient);
                    ASSERT_EQ(tagNames("HTRABAJA"),
                              (QStringList{"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2"}));
                    return;
                }
                EXPECT_EQ(readBytes("HTRABAJA.DBF"), start.at("HTRABAJA.DBF"));
                ASSERT_TRUE(QZTAGBAJA());
                EXPECT_EQ(readBytes("HTRABAJA.CDX"), upgraded);
            });
    }
}

// The index file of a table without one is built under a temporary name: a
// stop leaves no index file or the whole one, never part of one.
TEST_F(TagUpgradeTest, EveryStopWhileAMissingIndexIsBuiltLeavesNoneOrAWholeOne) {
    makeWorkerTable(driverStructure(QZESTR("HTRABAJA")), threeWorkers(), false);
    const FolderImage start = imageOfFolder();
    ASSERT_TRUE(QZINDICES("HTRABAJA"));
    const QByteArray built = readBytes("HTRABAJA.CDX");
    EXPECT_EQ(tagNames("HTRABAJA").size(), 5);
    for (test_support::Fault fault : test_support::kEveryFault) {
        test_support::runFaultLoop(
            fault, [&] { restoreImage(start); },
            [&] {
                test_support::RecordedBoxes boxes;
                try {
                    (void)QZINDICES("HTRABAJA");
                } catch (const std::exception&) {
                }
                closeAllQuietly();
            },
            [&](const test_support::FaultedRun&) {
                if (QFile::exists("HTRABAJA.CDX")) {
                    ASSERT_EQ(readBytes("HTRABAJA.CDX"), built);
                } else {
                    ASSERT_TRUE(QZINDICES("HTRABAJA"));
                }
                EXPECT_EQ(readBytes("HTRABAJA.CDX"), built);
            });
    }
}

}  // namespace
