// A data folder of the older layout written by the original runtime: the first
// start upgrades it (fields, tags, keys), every tag of the upgraded tables then
// walks in the order a rebuild from the records gives and passes the driver's
// own check, and the next start changes no byte.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "UpgradeTestSupport.h"
#include "kit/services/MessageScript.h"
#include "tests/support/RecordedBoxes.h"

using namespace datastore;
using namespace upgrade_tests;

namespace {

// Record numbers of a tag from top to bottom, deleted records included.
std::vector<uint32_t> walk(runtime::WorkArea& area, const QString& tag) {
    area.setOrder(tag);
    std::vector<uint32_t> order;
    for (area.goTop(); !area.eof(); area.skip(1)) order.push_back(area.recNo());
    return order;
}

// Every live payslip key and worker key, by record, to see what the fill changed.
std::map<uint32_t, QString> keysOf(const QString& table, const QString& field) {
    std::map<uint32_t, QString> keys;
    runtime::WorkArea& area = Database::require(table);
    area.setOrder({});
    for (area.goTop(); !area.eof(); area.skip(1)) keys[area.recNo()] = area.fieldGet(field).text();
    return keys;
}

int changed(const std::map<uint32_t, QString>& before, const std::map<uint32_t, QString>& after) {
    int count = 0;
    for (const auto& [recno, key] : after) count += before.at(recno) != key;
    return count;
}

class OldFolderTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        copyOldReferenceFolder();
        reference_ = imageOfFolder();
    }

    // The first start, with the boxes it shows.
    QStringList firstStart() {
        test_support::RecordedBoxes boxes;
        EXPECT_TRUE(QZPREPARAFICHEROS());
        return boxes.shown;
    }

    FolderImage reference_;
};

TEST_F(OldFolderTest, TheFirstStartUpgradesTheFieldsTheTagsAndTheKeys) {
    // The keys as the original runtime left them, read before anything changes.
    std::map<uint32_t, QString> payslipKeys, workerKeys;
    {
        runtime::SettingsGuard keep;
        Database::setAutoOpen(false);
        Database::use("HNOMINA", "HNOMINA", runtime::ShareMode::Shared, true);
        Database::use("HTRABAJA", "HTRABAJA", runtime::ShareMode::Shared, true);
        payslipKeys = keysOf("HNOMINA", "ClaveNom");
        workerKeys = keysOf("HTRABAJA", "ClaveTra");
        Database::closeAll();
    }
    const QStringList boxes = firstStart();

    const QStringList log = QString::fromUtf8(readBytes("qz_import.log")).split("\r\n", Qt::SkipEmptyParts);
    const int several = static_cast<int>(log.filter("tiene nóminas de varios empleadores").size());
    EXPECT_GT(several, 0);
    EXPECT_EQ(boxes,
              (QStringList{"info|Datos v39|HTRABAJA.DBF actualizada: nuevo campo 'Horas al mes'.\r\nCopia de "
                           "la tabla anterior: HTRABAJA_pre36_20260309_0001.DBF",
                           QStringLiteral("info|Conversión v28|%1 trabajadora(s) tienen nóminas de varios "
                                          "empleadores. Se ha asignado el empleador de la nómina más "
                                          "reciente. Detalle en qz_import.log.")
                               .arg(several)}));
    EXPECT_EQ(readBytes("HTRABAJA_pre36_20260309_0001.DBF"), reference_.at("HTRABAJA.DBF"));

    runtime::WorkArea& workers = Database::require("HTRABAJA");
    EXPECT_EQ(workers.structure().size(), 32u);
    EXPECT_EQ(workers.lastRec(), 300u - 19u);  // the deleted records are not carried over
    QStringList payslipTags;
    for (const dbf::TagInfo& tag : Database::require("HNOMINA").table().tags())
        payslipTags << QString::fromStdString(tag.name);
    EXPECT_EQ(payslipTags, (QStringList{"ANMESNUM", "DNI2", "CLAVENOM", "CLAVENOM2", "IRPF"}));
    for (const char* file : {"HEMPRESA.DBF", "HEMPRESA.CDX", "HTABLAS.DBF", "HTABLAS.CDX"})
        EXPECT_EQ(readBytes(file), reference_.at(file)) << file;

    // Every payslip of a month has its relation key now; those filled are the
    // employer of AnMesNum and the worker number.
    const std::map<uint32_t, QString> payslipsNow = keysOf("HNOMINA", "ClaveNom");
    runtime::WorkArea& payslips = Database::require("HNOMINA");
    for (const auto& [recno, key] : payslipsNow) {
        payslips.goTo(recno);
        const QString anMesNum = payslips.fieldGet("AnMesNum").text();
        if (anMesNum.trimmed().isEmpty()) continue;
        EXPECT_FALSE(key.trimmed().isEmpty()) << recno;
        if (payslipKeys.at(recno) != key) {
            EXPECT_EQ(key, anMesNum.mid(6, 4) + payslips.fieldGet("NumTra").text()) << recno;
        }
    }
    // The counts logged are the records that changed. The worker table was
    // rewritten with its live records in the same order, so the n-th live
    // record of the old file is record n of the new one.
    const std::map<uint32_t, QString> workersNow = keysOf("HTRABAJA", "ClaveTra");
    ASSERT_EQ(workersNow.size(), workerKeys.size());
    int assigned = 0, without = 0;
    auto old = workerKeys.begin();
    for (const auto& [recno, key] : workersNow) {
        const bool wasEmpty = (old++)->second.trimmed().isEmpty();
        workers.goTo(recno);
        if (!wasEmpty || workers.fieldGet("NumTrabaja").text().trimmed().isEmpty()) continue;
        ++(key.trimmed().isEmpty() ? without : assigned);
    }
    const QRegularExpression totals(QStringLiteral(
        "Rellena12: nóminas con clave=(\\d+) trabajadoras asignadas=(\\d+) sin empleador=(\\d+) "
        "con varios empleadores=(\\d+)$"));
    const QRegularExpressionMatch match = totals.match(log.last());
    ASSERT_TRUE(match.hasMatch()) << log.last().toStdString();
    EXPECT_EQ(match.captured(1).toInt(), changed(payslipKeys, payslipsNow));
    EXPECT_GT(match.captured(1).toInt(), 0);
    EXPECT_EQ(match.captured(2).toInt(), assigned);
    EXPECT_EQ(match.captured(3).toInt(), without);
    EXPECT_EQ(match.captured(4).toInt(), several);
}

TEST_F(OldFolderTest, EveryTagOfTheUpgradedTablesWalksAsARebuildFromTheRecords) {
    firstStart();
    Database::closeAll();
    Database::setDeletedHidden(false);
    for (const QString& table : mainTables()) {
        SCOPED_TRACE(table.toStdString());
        // The index file as the start left it, and one built again from the records.
        ASSERT_NE(Database::use(table, "LIVE", runtime::ShareMode::Shared), 0);
        runtime::WorkArea& live = Database::require("LIVE");
        EXPECT_TRUE(live.table().checkIndexes().isOk());
        {
            runtime::SettingsGuard keep;
            Database::setAutoOpen(false);
            ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
        }
        createTagsInFile(table, "REBUILT.CDX");
        runtime::WorkArea& rebuilt = Database::require(table);
        const std::vector<dbf::TagInfo> tags = live.table().tags();
        ASSERT_EQ(tags.size(), indexTagDefs(table).size());
        for (const dbf::TagInfo& tag : tags) {
            const QString name = QString::fromStdString(tag.name);
            EXPECT_EQ(walk(live, name), walk(rebuilt, name)) << tag.name;
        }
        Database::closeAll();
        QFile::remove("REBUILT.CDX");
    }
}

// The original runtime's worker index itself, without the field upgrade (which
// builds a new one): CLAVEBAJA goes, CLAVEBAJ2 comes after the other tags and
// walks as a rebuild from the records does; the table file is not written.
TEST_F(OldFolderTest, TheOriginalWorkerIndexLosesItsOldTagAndGainsTheNewOne) {
    ASSERT_TRUE(QZTAGBAJA());
    EXPECT_EQ(readBytes("HTRABAJA.DBF"), reference_.at("HTRABAJA.DBF"));
    Database::setDeletedHidden(false);
    ASSERT_NE(Database::use("HTRABAJA", "HTRABAJA", runtime::ShareMode::Shared), 0);
    runtime::WorkArea& live = Database::require("HTRABAJA");
    QStringList tags;
    for (const dbf::TagInfo& tag : live.table().tags()) tags << QString::fromStdString(tag.name);
    EXPECT_EQ(tags, (QStringList{"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2"}));
    EXPECT_TRUE(live.table().checkIndexes().isOk());
    const std::vector<uint32_t> added = walk(live, "CLAVEBAJ2");
    live.ordListClear();
    createTagsInFile("HTRABAJA", "REBUILT.CDX");
    EXPECT_EQ(added, walk(live, "CLAVEBAJ2"));
    EXPECT_EQ(added.size(), 300u);
}

TEST_F(OldFolderTest, TheUpgradedFolderOpensAgainWithoutAnyByteChanged) {
    firstStart();
    Database::closeAll();
    const FolderImage upgraded = imageOfFolder();
    {
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        Database::closeAll();
    }
    EXPECT_EQ(imageOfFolder(), upgraded);
}

}  // namespace
