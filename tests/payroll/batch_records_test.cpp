// The batch's walks over the payslip records read them whole, in large runs,
// and compare their stored bytes: they find what a walk reading each field by
// name finds, for texts with the code page's upper bytes, trailing blanks and
// deleted records among them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "kit/services/MessageScript.h"
#include "payroll/BatchPayroll.h"
#include "runtime/Database.h"
#include "tests/payroll/PayrollTestSupport.h"

using namespace payroll;

using payroll_tests::addRecord;
using payroll_tests::payslipFor;
using runtime::Database;

namespace {

class BatchRecordsTest : public payroll_tests::PreparedFolderTest {
protected:
    void SetUp() override {
        PreparedFolderTest::SetUp();
        if (HasFatalFailure()) return;
        // Employer 0001 is GARCÍA LUZ; a deleted one and a later one share its number.
        const uint32_t gone = addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nombre", "BORRADO"}});
        payroll_tests::deleteRecord("HEMPRESA", gone);
        addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nombre", "OTRA"}});
        addRecord("HEMPRESA", {{"NumCliente", "0003"}, {"Nombre", "ŽELJKA Œ"}});
    }
    // A payslip; without a name when name is null.
    uint32_t payslip(const char* month, const char* key, const char* name) {
        test_support::Fields fields = {
            {"AnMesNum", QString::fromLatin1(month) + QString::fromUtf8(key).left(4)},
            {"AnMes", month},
            {"ClaveNom", QString::fromUtf8(key)}};
        if (name) fields.push_back({"Nombre", QString::fromUtf8(name)});
        return addRecord("HNOMINA", fields);
    }
    // March's live payslips among a deleted one, February's and one of a month
    // one digit short; named unless told otherwise.
    struct March {
        uint32_t ana, euro, zed, shortKey;
    };
    March addPayslips(bool named = true) {
        const auto name = [&](const char* text) { return named ? text : nullptr; };
        const uint32_t ana = payslip("202603", "00010001", name("ANA PÉREZ"));
        payroll_tests::deleteRecord("HNOMINA", payslip("202603", "00010001", name("ANA PÉREZ")));
        payslip("202602", "00010001", name("ANA PÉREZ"));
        const uint32_t euro = payslip("202603", "0003€002", name("EVA"));
        const uint32_t zed = payslip("202603", "0003Ž002", name("ÑOÑA"));
        const uint32_t shortKey = payslip("202603", "0001000", name("LUZ"));  // stored with a trailing blank
        payslip("20260", "00010001", name("ANA PÉREZ"));                      // a month one digit short
        return {ana, euro, zed, shortKey};
    }
    // The lookups of one relation of March, and of other months.
    static void expectLookups(const March& m);
};

std::vector<uint32_t> recordsOf(const std::vector<ExistingPayslip>& found) {
    std::vector<uint32_t> out;
    for (const ExistingPayslip& e : found) out.push_back(e.record);
    return out;
}

void BatchRecordsTest::expectLookups(const March& m) {
    EXPECT_EQ(recordsOf(QZNOMDUPLICADAS("202603", "00010001")), std::vector<uint32_t>{m.ana});
    EXPECT_EQ(recordsOf(QZNOMDUPLICADAS("202603", QStringLiteral("0003€002"))),
              std::vector<uint32_t>{m.euro});
    EXPECT_EQ(recordsOf(QZNOMDUPLICADAS("202603", QStringLiteral("0001000 "))),
              std::vector<uint32_t>{m.shortKey});
    EXPECT_TRUE(QZNOMDUPLICADAS("202603", "0001000").empty());  // the stored text has its blank
    EXPECT_TRUE(QZNOMDUPLICADAS("202603", QStringLiteral("0003€00☃")).empty());  // no bytes read so
    EXPECT_TRUE(QZNOMDUPLICADAS("202604", "").empty());
}

TEST_F(BatchRecordsTest, TheExistingPayslipsAreTheMonthsLiveOnesOfTheRelation) {
    const March m = addPayslips();
    runtime::WorkArea& payslips = Database::require("HNOMINA");
    runtime::WorkArea& employers = Database::require("HEMPRESA");
    payslips.goTo(2);
    employers.goTo(3);

    const std::vector<ExistingPayslip> all = QZNOMDUPLICADAS("202603", "");
    EXPECT_EQ(recordsOf(all), (std::vector<uint32_t>{m.ana, m.euro, m.zed, m.shortKey}));
    EXPECT_EQ(QZDUPTEXTO(all), QStringLiteral("GARCÍA LUZ (0001) / ANA PÉREZ [00010001]\r\n"
                                              "ŽELJKA Œ (0003) / EVA [0003€002]\r\n"
                                              "ŽELJKA Œ (0003) / ÑOÑA [0003Ž002]\r\n"
                                              "GARCÍA LUZ (0001) / LUZ [0001000 ]\r\n"));
    EXPECT_EQ(payslips.recNo(), 2u);
    EXPECT_EQ(employers.recNo(), 3u);
    expectLookups(m);
}

// A payslip table whose Nombre is not a text field is walked record by
// record, each field read by name: the same payslips as the walk over the
// stored bytes, without names.
TEST_F(BatchRecordsTest, ATableWithAnotherKindOfFieldIsWalkedByNameAndFindsTheSamePayslips) {
    Database::close("HNOMINA");
    ASSERT_TRUE(QFile::remove("HNOMINA.DBF"));
    ASSERT_TRUE(QFile::remove("HNOMINA.CDX"));
    std::vector<dbf::FieldDefinition> fields = payroll_tests::fieldsOf("HNOMINA");
    for (dbf::FieldDefinition& f : fields)
        if (f.name == "Nombre") f = {f.name, 'N', 10, 0};
    Database::create("HNOMINA", fields);
    ASSERT_NE(Database::use("HNOMINA", "HNOMINA", runtime::ShareMode::Shared), 0);
    const March m = addPayslips(false);
    runtime::WorkArea& payslips = Database::require("HNOMINA");
    payslips.goTo(2);

    const std::vector<ExistingPayslip> all = QZNOMDUPLICADAS("202603", "");
    EXPECT_EQ(recordsOf(all), (std::vector<uint32_t>{m.ana, m.euro, m.zed, m.shortKey}));
    EXPECT_EQ(QZDUPTEXTO(all), QStringLiteral("GARCÍA LUZ (0001) /  [00010001]\r\n"
                                              "ŽELJKA Œ (0003) /  [0003€002]\r\n"
                                              "ŽELJKA Œ (0003) /  [0003Ž002]\r\n"
                                              "GARCÍA LUZ (0001) /  [0001000 ]\r\n"));
    EXPECT_EQ(payslips.recNo(), 2u);
    expectLookups(m);
}

// The copy leaves out the live payslips whose relation and month are to be
// replaced, told apart from keys that differ in one upper byte, and keeps
// every other record (deleted ones with the same key too), in record order.
TEST_F(BatchRecordsTest, TheCopyLeavesOutExactlyThePayslipsReplaced) {
    const uint32_t euro = payslip("202603", "0003€002", "EVA");
    const uint32_t zed = payslip("202603", "0003Ž002", "ÑOÑA");
    const uint32_t deleted = payslip("202603", "0003€002", "EVA");
    payroll_tests::deleteRecord("HNOMINA", deleted);
    const uint32_t april = payslip("202604", "0003€002", "EVA");
    const uint32_t ana = payslip("202603", "00010001", "ANA");
    const std::vector<ExistingPayslip> existing = QZNOMDUPLICADAS("202603", QStringLiteral("0003€002"));
    ASSERT_EQ(recordsOf(existing), std::vector<uint32_t>{euro});
    runtime::WorkArea& live = Database::require("HNOMINA");
    std::vector<std::string> kept;
    for (uint32_t n : {zed, deleted, april}) {
        live.goTo(n);
        kept.emplace_back(live.table().record());
    }
    Database::closeAll();
    Database::use(QStringLiteral("HNOMINA"), QStringLiteral("HNOMINA"), runtime::ShareMode::Exclusive);
    const QString folder = QZTMPNOM();
    ASSERT_FALSE(folder.isEmpty());
    // The new payslip of relation 00010001 replaces ANA's.
    ASSERT_TRUE(QZNOMPUBLICA({payslipFor("202603")}, folder, existing));
    runtime::WorkArea& installed = Database::require("HNOMINA");
    ASSERT_EQ(installed.lastRec(), 4u);
    for (uint32_t n = 1; n <= 3; ++n) {
        installed.goTo(n);
        EXPECT_EQ(std::string(installed.table().record()), kept[n - 1]) << "record " << n;
    }
    installed.goTo(4);
    EXPECT_EQ(installed.fieldGet(QStringLiteral("ClaveNom")).text(), QStringLiteral("00010001"));
    EXPECT_NE(ana, 0u);
}

}  // namespace
