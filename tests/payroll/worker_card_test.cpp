// Finding the payslip's worker card and the large-family rule, on a real
// worker table.
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/ModuleState.h"
#include "payroll/WorkerCard.h"

using namespace payroll;

namespace payroll_tests {
namespace {

// QZAUTONOM looks for the one worker card that matches a payslip and fills payslip fields from it,
// and QZFAMUNICA checks the large-family rule on a card. These tests run both against stored
// records, because deleted marks, the record pointer and the end of file affect the result.
class WorkerCardTest : public DataFolderTest {};

// Shared by the tests for a duplicated card and for an empty key, since both are refused with the
// same text.
const char* const kNoSingleCard =
    "No hay una única ficha de trabajadora para esta nómina. Revise su relación, sin cambiar históricos.";

TEST_F(WorkerCardTest, TwoCardsOfOneRelationAreRefusedButADeletedDuplicateDoesNotCount) {
    addWorker("0001");
    const uint32_t duplicate = addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.stop("Nómina", kNoSingleCard);
    EXPECT_FALSE(QZAUTONOM(v));
    deleteRecord("HTRABAJA", duplicate);
    // With deleted records visible, the walk itself has to skip the duplicate for the card to be
    // unique again.
    runtime::Database::setDeletedHidden(false);  // deleted records skipped whatever the setting
    EXPECT_TRUE(QZAUTONOM(v));
    // The setting belongs to the whole Database, not to this table, so it is put back.
    runtime::Database::setDeletedHidden(true);
}

// Card and payslip both have an empty key, yet two empty keys do not count as a match.
TEST_F(WorkerCardTest, EmptyRelationKeyIsRefused) {
    addWorker("0001", {{"ClaveTra", ""}});
    Values v = payslipFor("202603", "0001", {{"ClaveNom", ""}});
    kit::MessageScript script;
    script.stop("Nómina", kNoSingleCard);
    EXPECT_FALSE(QZAUTONOM(v));
}

TEST_F(WorkerCardTest, DocumentsMatchIgnoringBlanksAroundAndCase) {
    addWorker("0001", {{"DniTra", "x1234567l"}});
    Values v = payslipFor("202603", "0001", {{"Dni", " X1234567L"}});
    kit::MessageScript script;
    uint32_t card = 0;
    EXPECT_TRUE(QZAUTONOM(v, &card));
    // The optional second argument receives the record number of the card found.
    EXPECT_EQ(card, 1u);
    // March 2026 counts in full, 31 days, and the benefit starts on the first day of the payslip's
    // month.
    EXPECT_EQ(field(v, "TDias"), Value(31));
    EXPECT_EQ(field(v, "BenDesde"), Value(Date(2026, 3, 1)));
}

TEST_F(WorkerCardTest, PointerComesBackAfterTheWalk) {
    addWorker("0001");
    addWorker("0002");
    runtime::WorkArea& workers = runtime::Database::require("HTRABAJA");
    workers.goTo(2);
    Values v = payslipFor("202603");
    kit::MessageScript script;
    EXPECT_TRUE(QZAUTONOM(v));
    EXPECT_EQ(workers.recNo(), 2u);
    workers.goBottom();
    // Skipping past the last record reaches the end of file, a position that must be restored just
    // like a real record.
    workers.skip(1);  // end of file
    ASSERT_TRUE(workers.eof());
    EXPECT_TRUE(QZAUTONOM(v));
    EXPECT_TRUE(workers.eof());
}

// Large family: another large-family worker of the same employer whose
// registration overlaps the card's, both ends included.
struct FamilyCase {
    const char* name;
    // The first four characters are the employer: 0001 clashes with the card's employer and 0002
    // does not.
    const char* otherKey;
    // An empty hire date leaves the start open, so the period reaches back without limit.
    Date otherHire;
    // An empty leave date means still registered, so the period has no end.
    Date otherLeave;
    bool otherFamily;
    bool clash;
};

// DataFolderTest is already a test fixture, so the parameter comes through WithParamInterface and
// not through a second Test base.
class LargeFamily : public DataFolderTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(LargeFamily, AllowsOneWorkerPerEmployerAtATime) {
    const FamilyCase& c = GetParam();
    addRecord("HTRABAJA", {{"NumTrabaja", "0009"},
                           {"ClaveTra", c.otherKey},
                           {"Antiguedad", c.otherHire},
                           {"FechaB", c.otherLeave},
                           {"FamNum", c.otherFamily}});
    addWorker("0001", {{"Antiguedad", Date(2026, 3, 10)}, {"FamNum", true}});
    // The other worker was added first, so the card under test is record 2.
    runtime::Database::require("HTRABAJA").goTo(2);
    const Values card = QZREGISTRO("HTRABAJA");
    kit::MessageScript script;
    if (c.clash)
        script.stop("Trabajadora",
                    "Ya hay otra cuidadora con familia numerosa en fechas coincidentes para este empleador.");
    EXPECT_EQ(QZFAMUNICA(card), !c.clash);
}

// The card starts on 10 March 2026. Leaving on that same day still overlaps, and leaving on 9
// March does not. A worker hired in 2030 clashes too, because the check covers later registrations
// and not just those already running.
INSTANTIATE_TEST_SUITE_P(
    Cases, LargeFamily,
    ::testing::Values(
        FamilyCase{"LeftTheDayTheCardStarts", "00010009", Date(2025, 1, 1), Date(2026, 3, 10), true, true},
        FamilyCase{"LeftTheDayBefore", "00010009", Date(2025, 1, 1), Date(2026, 3, 9), true, false},
        FamilyCase{"WithoutLeaveDate", "00010009", Date(2025, 1, 1), Date(), true, true},
        FamilyCase{"StartsLaterWithoutLeave", "00010009", Date(2030, 1, 1), Date(), true, true},
        FamilyCase{"WithoutHireDate", "00010009", Date(), Date(2026, 3, 10), true, true},
        FamilyCase{"NotLargeFamily", "00010009", Date(2025, 1, 1), Date(), false, false},
        FamilyCase{"OtherEmployer", "00020009", Date(2025, 1, 1), Date(), true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// With the other large-family worker deleted, the card gets the large-family benefit, and BenFam
// is set while BenGen is not.
TEST_F(WorkerCardTest, DeletedLargeFamilyWorkerDoesNotCount) {
    deleteRecord("HTRABAJA",
                 addRecord("HTRABAJA",
                           {{"ClaveTra", "00010009"}, {"Antiguedad", Date(2025, 1, 1)}, {"FamNum", true}}));
    addWorker("0001", {{"FamNum", true}});
    kit::MessageScript script;
    Values v = payslipFor("202603");
    EXPECT_TRUE(QZAUTONOM(v));
    EXPECT_EQ(field(v, "BenFam"), Value(true));
    EXPECT_EQ(field(v, "BenGen"), Value(false));
}

TEST_F(WorkerCardTest, NewCardWithoutKeyUsesTheEmployerBeingAssigned) {
    addRecord("HTRABAJA", {{"ClaveTra", "00070009"}, {"Antiguedad", Date(2025, 1, 1)}, {"FamNum", true}});
    Values card = payroll::emptyValues(QZDEF("HTRABAJA"));
    payroll::setValue(QZDEF("HTRABAJA"), card, "NumTrabaja", "0012");
    payroll::setValue(QZDEF("HTRABAJA"), card, "Antiguedad", Date(2026, 1, 1));
    payroll::setValue(QZDEF("HTRABAJA"), card, "FamNum", true);
    kit::MessageScript script;
    payroll::moduleState().NewWorkerEmployer = "0001";
    EXPECT_TRUE(QZFAMUNICA(card));
    payroll::moduleState().NewWorkerEmployer = "0007";
    script.stop("Trabajadora",
                "Ya hay otra cuidadora con familia numerosa en fechas coincidentes para este empleador.");
    EXPECT_FALSE(QZFAMUNICA(card));
    payroll::moduleState().NewWorkerEmployer.clear();
    payroll::setValue(QZDEF("HTRABAJA"), card, "Antiguedad", Date());
    script.stop("Trabajadora", "Revise las fechas de alta/baja de la familia numerosa.");
    EXPECT_FALSE(QZFAMUNICA(card));
}

TEST_F(WorkerCardTest, BenefitCheckLooksAtTheCurrentWorker) {
    addRecord("HTRABAJA", {{"ClaveTra", "00010009"}, {"Antiguedad", Date(2025, 1, 1)}, {"FamNum", true}});
    const uint32_t card = addWorker("0001", {{"FamNum", true}});
    Values v = payslipFor("202603", "0001", {{"BenFam", true}});
    // QZBENVAL takes the worker from the current HTRABAJA record, so the pointer must be on the
    // card before the call.
    runtime::Database::require("HTRABAJA").goTo(card);
    kit::MessageScript script;
    script.stop("Trabajadora",
                "Ya hay otra cuidadora con familia numerosa en fechas coincidentes para este empleador.");
    EXPECT_FALSE(QZBENVAL(QZDEF("HNOMINA"), v, "HNOMINA"));
    // The clashing worker is still there, but without BenFam on the payslip the large-family rule
    // is not applied.
    payroll::setValue(QZDEF("HNOMINA"), v, "BenFam", false);
    EXPECT_TRUE(QZBENVAL(QZDEF("HNOMINA"), v, "HNOMINA"));
}

TEST_F(WorkerCardTest, RecordValuesAtEndOfFileAreEmpty) {
    addWorker("0001");
    runtime::WorkArea& workers = runtime::Database::require("HTRABAJA");
    // One past the last record is the end of file, where QZREGISTRO returns the empty values of
    // the table's fields.
    workers.goTo(workers.lastRec() + 1);
    ASSERT_TRUE(workers.eof());
    EXPECT_EQ(QZREGISTRO("HTRABAJA"), payroll::emptyValues(QZDEF("HTRABAJA")));
}

}  // namespace
}  // namespace payroll_tests
