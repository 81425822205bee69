// The one-time key fill: payslip keys from AnMesNum and NumTra, each worker
// without relation key given the employer of its latest payslip, the counts
// logged, the marker written; locked records left alone; nothing done, read or
// logged once the marker is there.
#include <gtest/gtest.h>

#include "UpgradeTestSupport.h"
#include "dbf/FaultEnv.h"
#include "kit/services/MessageScript.h"
#include "tests/support/FaultLoops.h"
#include "tests/support/HeldTable.h"

using namespace datastore;
using namespace upgrade_tests;
using test_support::addRecord;

namespace {

const QString kLog = QStringLiteral("qz_import.log");

QStringList logTexts() {
    QStringList texts;
    for (const QString& line :
         QString::fromUtf8(readBytes(kLog)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        texts << line.mid(20);  // after "dd-mm-yyyy hh:mm:ss "
    return texts;
}

QString field(const QString& table, uint32_t recno, const QString& name) {
    runtime::WorkArea& area = Database::require(table);
    area.goTo(recno);
    return area.fieldGet(name).text();
}

class KeyFillTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        kit::MessageScript script;
        ASSERT_TRUE(QZPREPARAFICHEROS());
        // The fill of the empty tables ran; this folder's records come now.
        ASSERT_TRUE(QFile::remove("QZ_V12.OK"));
        ASSERT_TRUE(QFile::remove(kLog));
    }

    static uint32_t payslip(const char* anMesNum, const char* numTra, const char* claveNom = "") {
        return addRecord("HNOMINA", {{"AnMesNum", anMesNum}, {"NumTra", numTra}, {"ClaveNom", claveNom}});
    }
    static uint32_t worker(const char* number, const char* relation = "") {
        return addRecord("HTRABAJA", {{"NumTrabaja", number}, {"ClaveTra", relation}});
    }
    static void deleteRecord(const QString& table, uint32_t recno) {
        runtime::WorkArea& area = Database::require(table);
        area.goTo(recno);
        ASSERT_TRUE(area.rlock());
        area.deleteRecord();
        area.commit();
        area.unlock();
    }
};

TEST_F(KeyFillTest, WorkersGetTheEmployerOfTheirLatestPayslip) {
    const uint32_t january = payslip("2024010001", "0007");  // employer 0001, then 0002 a month later
    payslip("2024020002", "0007");
    const uint32_t single = payslip("2024030003", "0008");
    payslip("2024050004", "0011");  // two employers in one month: the first met stays
    payslip("2024050005", "0011");
    const uint32_t keyed = payslip("2024060006", "0012", "00060012");
    const uint32_t noMonth = payslip("", "0013");
    const uint32_t gone = payslip("2024070009", "0013");
    deleteRecord("HNOMINA", gone);

    const uint32_t several = worker("0007");
    const uint32_t one = worker("0008");
    const uint32_t none = worker("0009");
    const uint32_t sameMonth = worker("0011");
    const uint32_t related = worker("0012", "00990012");
    const uint32_t noNumber = worker("");
    const uint32_t deletedPayslipOnly = worker("0013");

    {
        kit::MessageScript script;
        script.info(
            QStringLiteral("Conversión v28"),
            "2 trabajadora(s) tienen nóminas de varios empleadores. Se ha asignado el empleador de la "
            "nómina más reciente. Detalle en qz_import.log.");
        QZRELLENA12();
    }
    EXPECT_EQ(field("HNOMINA", january, "ClaveNom"), QStringLiteral("00010007"));
    EXPECT_EQ(field("HNOMINA", january, "AnMes"), QStringLiteral("202401"));
    EXPECT_EQ(field("HNOMINA", single, "ClaveNom"), QStringLiteral("00030008"));
    EXPECT_EQ(field("HNOMINA", keyed, "ClaveNom"), QStringLiteral("00060012"));
    EXPECT_EQ(field("HNOMINA", keyed, "AnMes"), QStringLiteral("      "));  // a filled key is not touched
    EXPECT_EQ(field("HNOMINA", noMonth, "ClaveNom"), QStringLiteral("        "));
    EXPECT_EQ(field("HNOMINA", gone, "ClaveNom"), QStringLiteral("        "));

    EXPECT_EQ(field("HTRABAJA", several, "ClaveTra"), QStringLiteral("00020007"));
    EXPECT_EQ(field("HTRABAJA", one, "ClaveTra"), QStringLiteral("00030008"));
    EXPECT_EQ(field("HTRABAJA", none, "ClaveTra"), QStringLiteral("        "));
    EXPECT_EQ(field("HTRABAJA", sameMonth, "ClaveTra"), QStringLiteral("00040011"));
    EXPECT_EQ(field("HTRABAJA", related, "ClaveTra"), QStringLiteral("00990012"));
    EXPECT_EQ(field("HTRABAJA", noNumber, "ClaveTra"), QStringLiteral("        "));
    EXPECT_EQ(field("HTRABAJA", deletedPayslipOnly, "ClaveTra"), QStringLiteral("        "));

    EXPECT_EQ(
        logTexts(),
        (QStringList{"Rellena12: la trabajadora 0007 tiene nóminas de varios empleadores; se asigna el de la "
                     "nómina más reciente (0002)",
                     "Rellena12: la trabajadora 0011 tiene nóminas de varios empleadores; se asigna el de la "
                     "nómina más reciente (0004)",
                     "Rellena12: nóminas con clave=5 trabajadoras asignadas=3 sin empleador=2 con varios "
                     "empleadores=2"}));
    EXPECT_EQ(readBytes("QZ_V12.OK"), QByteArray("v12 09-03-2026\x1A"));
    EXPECT_EQ(Database::require("HNOMINA").order(), QStringLiteral("ANMESNUM"));
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("NOMBRETRA"));
    for (const QString& table : {QStringLiteral("HNOMINA"), QStringLiteral("HTRABAJA")})
        EXPECT_TRUE(Database::require(table).table().checkIndexes().isOk()) << table.toStdString();
}

TEST_F(KeyFillTest, WithoutPayslipsWorkersKeepAnEmptyKeyAndNoBoxIsShown) {
    payslip("2024010001", "0001");
    worker("0001");
    const uint32_t alone = worker("0002");
    {
        kit::MessageScript script;
        QZRELLENA12();
    }
    EXPECT_EQ(field("HTRABAJA", alone, "ClaveTra"), QStringLiteral("        "));
    EXPECT_EQ(logTexts(),
              (QStringList{"Rellena12: nóminas con clave=1 trabajadoras asignadas=1 sin empleador=1 "
                           "con varios empleadores=0"}));
    EXPECT_TRUE(QFile::exists("QZ_V12.OK"));
}

TEST_F(KeyFillTest, RecordsLockedElsewhereAreLeftAloneAndTheMarkerIsWrittenAnyway) {
    const uint32_t lockedPayslip = payslip("2024010001", "0001");
    payslip("2024020001", "0002");
    const uint32_t lockedWorker = worker("0002");
    const auto lock = [](uint32_t recno) {
        return [recno](runtime::WorkArea& area) { return area.rlock(recno); };
    };
    // Another workstation (its own alias: this process's areas are copied into it).
    test_support::HeldTable otherPayslip("HNOMINA", runtime::ShareMode::Shared, lock(lockedPayslip), "OTRO");
    test_support::HeldTable otherWorker("HTRABAJA", runtime::ShareMode::Shared, lock(lockedWorker), "OTRO");
    ASSERT_TRUE(otherPayslip.held() && otherWorker.held());
    {
        kit::MessageScript script;
        QZRELLENA12();
    }
    EXPECT_EQ(field("HNOMINA", lockedPayslip, "ClaveNom"), QStringLiteral("        "));
    EXPECT_EQ(field("HNOMINA", lockedPayslip + 1, "ClaveNom"), QStringLiteral("00010002"));
    EXPECT_EQ(field("HTRABAJA", lockedWorker, "ClaveTra"), QStringLiteral("        "));
    EXPECT_EQ(logTexts(),
              (QStringList{"Rellena12: nóminas con clave=1 trabajadoras asignadas=0 sin empleador=1 "
                           "con varios empleadores=0"}));
    EXPECT_TRUE(QFile::exists("QZ_V12.OK"));
}

TEST_F(KeyFillTest, WithTheMarkerNothingIsReadChangedOrLogged) {
    payslip("2024010001", "0001");
    worker("0001");
    writeBytes("QZ_V12.OK", "v12 01-01-2020\x1A");
    Database::require("HNOMINA").setOrder("DNI2");
    Database::require("HTRABAJA").setOrder("DNITRA");
    Database::require("HNOMINA").goTo(1);
    Database::commitAll();
    const FolderImage before = imageOfFolder();
    dbf::FaultEnv counting;  // no fault: it only counts the file operations
    {
        kit::MessageScript script;
        test_support::SeamGuard seam(&counting);
        QZRELLENA12();
    }
    EXPECT_EQ(counting.operations(), 1u);  // the look for the marker
    EXPECT_EQ(imageOfFolder(), before);
    EXPECT_EQ(Database::require("HNOMINA").order(), QStringLiteral("DNI2"));
    EXPECT_EQ(Database::require("HTRABAJA").order(), QStringLiteral("DNITRA"));
    EXPECT_EQ(Database::require("HNOMINA").recNo(), 1u);
}

}  // namespace
