// Writing accepted values: every field by name, the payslip keys derived again
// from AnMesNum and NumTra, and the relation key of a new worker.
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"

using namespace records;

namespace records_tests {
namespace {

TEST_F(RecordsTest, APayslipSaveDerivesItsKeysWhateverTheRecordHeld) {
    const QString table = QStringLiteral("HNOMINA");
    const uint32_t recno = addRecord(table, {{"AnMesNum", "2026040007"},
                                             {"NumTra", "12"},
                                             {"ClaveNom", "XXXXXXXX"},
                                             {"AnMes", "000000"},
                                             {"Anotacion", "antes"}});
    runtime::Database::require(table).goTo(recno);
    const Dictionary dict = QZDEF(table);
    Values values = QZREGISTRO(table);
    payroll::setValue(dict, values, QStringLiteral("Anotacion"), QStringLiteral("despues"));
    kit::MessageScript script;
    ASSERT_TRUE(saveRecord(table, dict, values, false));
    EXPECT_EQ(textOf(table, recno, "ClaveNom"), QStringLiteral("000712  "));
    EXPECT_EQ(textOf(table, recno, "AnMes"), QStringLiteral("202604"));
    EXPECT_EQ(textOf(table, recno, "Anotacion").trimmed(), QStringLiteral("despues"));
}

TEST_F(RecordsTest, ANewWorkerGetsARelationKeyOnlyForASelectedEmployer) {
    const QString table = QStringLiteral("HTRABAJA");
    const Dictionary dict = QZDEF(table);
    Values values = payroll::emptyValues(dict);
    payroll::setValue(dict, values, QStringLiteral("NumTrabaja"), QStringLiteral("0042"));
    kit::MessageScript script;
    ASSERT_TRUE(saveRecord(table, dict, values, true));
    EXPECT_EQ(runtime::Database::require(table).fieldGet(QStringLiteral("ClaveTra")).text().trimmed(),
              QString());
    payroll::moduleState().NewWorkerEmployer = QStringLiteral("0003");
    ASSERT_TRUE(saveRecord(table, dict, values, true));
    EXPECT_EQ(runtime::Database::require(table).fieldGet(QStringLiteral("ClaveTra")).text(),
              QStringLiteral("00030042"));
    EXPECT_EQ(runtime::Database::require(table).recNo(), 2u);
}

}  // namespace
}  // namespace records_tests
