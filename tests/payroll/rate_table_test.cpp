// Rate-table records: validation, effective rates, and the built-in official
// years with their addition to HTABLAS.
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/OfficialTables.h"
#include "payroll/RateTable.h"

#include <QFile>

using namespace payroll;

namespace payroll_tests {
namespace {

// The official figures exactly as published, field by field.
struct Figure {
    // Must be a field name of HTABLAS, because expectOfficial looks the value up by it and prints
    // it when a comparison fails.
    const char* field;
    // Amounts are held as text and turned into decimals by dec, so 1381.20 is compared as a
    // decimal and not through a binary fraction.
    const char* y2025;
    const char* y2026;
};

// Between the two years only the limits and bases of brackets 1 to 7, SMI, SMIHora and the two
// TipoMEI rates differ. Bracket 8 is zero in both, which validation accepts as an unused bracket.
// A further year needs a column in Figure as well as a choice in expectOfficial.
const Figure kFigures[] = {
    {"L1", "319", "329"},
    {"B1", "296", "306"},
    {"L2", "495", "510"},
    {"B2", "423", "436"},
    {"L3", "672", "693"},
    {"B3", "584", "602"},
    {"L4", "850", "877"},
    {"B4", "761", "785"},
    {"L5", "1029", "1061"},
    {"B5", "941", "970"},
    {"L6", "1204", "1242"},
    {"B6", "1116", "1151"},
    {"L7", "1381.20", "1424.40"},
    {"B7", "1381.20", "1424.40"},
    {"L8", "0", "0"},
    {"B8", "0", "0"},
    {"SMI", "1184", "1221"},
    {"SMIHora", "9.26", "9.55"},
    {"TipoCC", "23.60", "23.60"},
    {"TipoCCT", "4.70", "4.70"},
    {"TipoDeE", "5.50", "5.50"},
    {"TipoDeT", "1.55", "1.55"},
    {"TipoDeEE", "6.70", "6.70"},
    {"TipoDeTE", "1.60", "1.60"},
    {"TipoFoE", "0.20", "0.20"},
    {"TipoMEIE", "0.67", "0.75"},
    {"TipoMEIT", "0.13", "0.15"},
    {"TipoProfE", "1.50", "1.50"},
    {"ReduFamNum", "45", "45"},
    {"BenCC", "20", "20"},
    {"BenDe", "80", "80"},
    {"BenFo", "80", "80"},
};

// Compares a whole record with one column of kFigures, plus the year, a start date of 1 January
// and the BenTabOK mark. Any year other than "2025" is compared with the 2026 column, so pass only
// those two.
void expectOfficial(const Values& record, const char* year) {
    const Dictionary dict = QZDEF("HTABLAS");
    const bool is2025 = QByteArray(year) == "2025";
    EXPECT_EQ(payroll::valueOf(dict, record, "Anyo"), Value(year));
    EXPECT_EQ(payroll::valueOf(dict, record, "FechaR"), Value(Date(QByteArray(year).toInt(), 1, 1)));
    EXPECT_EQ(payroll::valueOf(dict, record, "BenTabOK"), Value(true));
    for (const Figure& f : kFigures)
        EXPECT_EQ(payroll::valueOf(dict, record, f.field), Value(dec(is2025 ? f.y2025 : f.y2026)))
            << year << " " << f.field;
}

// Adds to the data folder fixture a way to read a stored record and the import log, the two places
// where QZTABLASOFICIALES leaves its results.
class OfficialTablesTest : public DataFolderTest {
protected:
    // Moves the table's record pointer and leaves it on recno, so check the pointer before calling
    // this.
    Values recordAt(uint32_t recno) {
        runtime::Database::require("HTABLAS").goTo(recno);
        return QZREGISTRO("HTABLAS");
    }
    // A log that was never created reads as empty, which lets a test check that nothing was
    // logged. The relative name is resolved in the current working folder.
    QByteArray log() {
        QFile file("qz_import.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(OfficialTablesTest, EmptyTableGetsBothYearsStoredExactlyAndLogged) {
    kit::MessageScript script;
    EXPECT_TRUE(QZTABLASOFICIALES());
    runtime::WorkArea& tables = runtime::Database::require("HTABLAS");
    ASSERT_EQ(tables.lastRec(), 2u);
    expectOfficial(recordAt(1), "2025");
    expectOfficial(recordAt(2), "2026");
    const QList<QByteArray> lines = log().split('\n');
    // Two lines, each ending in a line feed, split into three pieces, the last one empty. The
    // carriage return before each line feed stays at the end of its piece.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].endsWith(" Tabla oficial anadida: 2025 (sin sustituir registros previos)\r"));
    EXPECT_TRUE(lines[1].endsWith(" Tabla oficial anadida: 2026 (sin sustituir registros previos)\r"));
    // A second start adds nothing.
    EXPECT_TRUE(QZTABLASOFICIALES());
    // The years stored by the first call are found again, so the record count and the log both
    // stay at two.
    EXPECT_EQ(tables.lastRec(), 2u);
    EXPECT_EQ(log().count('\n'), 2);
}

// A year counts as present even when its record is deleted, so a table the user removed does not
// come back. A present year is also left with its own figures, however far they are from the
// official ones.
TEST_F(OfficialTablesTest, DeletedYearIsNotAddedAgainAndOtherValuesStay) {
    deleteRecord("HTABLAS", addRateTable("2025"));
    // An SMI of 1 and a blank FechaR differ from the official record, so overwriting would show.
    addRateTable("2026", {{"SMI", Decimal(1)}, {"FechaR", Date()}});
    runtime::WorkArea& tables = runtime::Database::require("HTABLAS");
    tables.goTo(1);
    kit::MessageScript script;
    EXPECT_TRUE(QZTABLASOFICIALES());
    EXPECT_EQ(tables.lastRec(), 2u);
    EXPECT_EQ(tables.recNo(), 1u);  // the pointer is put back
    EXPECT_TRUE(runtime::Database::deletedHidden());
    // Read only after the pointer check above, because recordAt moves the pointer to record 2.
    EXPECT_EQ(recordAt(2)[QZPOS(QZDEF("HTABLAS"), "SMI") - 1], Value(Decimal(1)));
    EXPECT_TRUE(log().isEmpty());
}

// Starts with a 2025 record whose TipoCC is 20 instead of the official 23.60. It must keep that
// rate while 2026 is appended behind it as record 2.
TEST_F(OfficialTablesTest, OnlyTheMissingYearIsAdded) {
    addRateTable("2025", {{"TipoCC", dec("20")}});
    kit::MessageScript script;
    EXPECT_TRUE(QZTABLASOFICIALES());
    ASSERT_EQ(runtime::Database::require("HTABLAS").lastRec(), 2u);
    EXPECT_EQ(recordAt(1)[QZPOS(QZDEF("HTABLAS"), "TipoCC") - 1], Value(dec("20")));
    expectOfficial(recordAt(2), "2026");
}

TEST_F(OfficialTablesTest, ScopeLeftOnTheTableHidesNoYear) {
    addRateTable("2025");
    runtime::WorkArea& tables = runtime::Database::require("HTABLAS");
    tables.setOrder("ANYO");
    // With this scope the 2025 record is out of view. A search that respected it would take 2025
    // for missing and add it again, giving three records.
    tables.setScope("2026");
    kit::MessageScript script;
    EXPECT_TRUE(QZTABLASOFICIALES());
    EXPECT_EQ(tables.lastRec(), 2u);  // only 2026 added
    tables.clearScope();
}

// Adding the years needs the table lock. When it is held through another opening, the function
// reports it, returns false and adds nothing, and a later call can still complete the work.
TEST_F(OfficialTablesTest, LockHeldElsewhereIsReportedAndNothingIsAdded) {
    // A second opening of the same file stands for another workstation.
    ASSERT_NE(runtime::Database::use("HTABLAS", "OTRO", runtime::ShareMode::Shared), 0);
    // The lock is taken through the second alias, so the HTABLAS opening meets it as a foreign
    // one.
    ASSERT_TRUE(runtime::Database::require("OTRO").flock());
    kit::MessageScript script;
    script.stop("Tablas oficiales",
                "No puedo bloquear HTABLAS para añadir los años oficiales. Se reintentara al arrancar.");
    EXPECT_FALSE(QZTABLASOFICIALES());
    EXPECT_EQ(runtime::Database::require("HTABLAS").lastRec(), 0u);
    // Once the lock is released the same call succeeds and adds both years, so the failed attempt
    // left nothing behind that blocks a retry.
    runtime::Database::require("OTRO").unlock();
    EXPECT_TRUE(QZTABLASOFICIALES());
    EXPECT_EQ(runtime::Database::require("HTABLAS").lastRec(), 2u);
}

TEST_F(OfficialTablesTest, FieldOfTheCurrentTableAndZeroForAFieldItLacks) {
    addRateTable("2025");
    addRateTable("2026");
    // QZTAB reads whichever record is current. On record 2 TipoMEIE is 0.75, while record 1 would
    // give 0.67.
    runtime::Database::require("HTABLAS").goTo(2);
    EXPECT_EQ(QZTAB("TipoMEIE"), Value(dec("0.75")));
    // The field name is matched without regard to case.
    EXPECT_EQ(QZTAB("tipomeit"), Value(dec("0.15")));
    EXPECT_EQ(QZTAB("NoExiste"), Value(0));
}

// The built-in figures must pass the same checks as typed ones. A year without built-in figures
// gives an empty set of values, not a record of zeros.
TEST(OfficialFigures, BuiltInTablesPassTheirOwnValidation) {
    kit::MessageScript script;
    EXPECT_TRUE(QZTABLAVAL(officialTableValues("2025")));
    EXPECT_TRUE(QZTABLAVAL(officialTableValues("2026")));
    EXPECT_TRUE(officialTableValues("2027").empty());
}

// Validation: the first failing field's message.
struct ValidationCase {
    // Used as the suffix of the test name, so it must be unique in the list and hold only
    // characters GoogleTest accepts there.
    const char* name;
    // Applied on top of the official 2026 table, so each case states only what it departs from.
    Fields changes;
    const char* refusal;  // empty: valid
};

// Needs no data folder, since validation works on values in memory.
class RateTableValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(RateTableValidation, RefusesWithTheFirstFailingFieldsMessage) {
    const ValidationCase& c = GetParam();
    Values table = officialTableValues("2026");
    for (const auto& [name, value] : c.changes) payroll::setValue(QZDEF("HTABLAS"), table, name, value);
    kit::MessageScript script;
    const bool valid = *c.refusal == '\0';
    // The expected message is scripted before the call, because the refusal is shown from inside
    // QZTABLAVAL.
    if (!valid) script.stop("Tabla del año", QString::fromUtf8(c.refusal));
    EXPECT_EQ(QZTABLAVAL(table), valid);
}

// The cases also fix the order of the checks. BenDe at 100 is a valid percentage but too wide for
// its field, while TipoCC at 100.01 is reported as out of range, not as too wide. TipoMEIT is
// reported before BenFo although the case lists BenFo first. Limits must strictly grow: L5 at 877
// equals L4 and is refused. Unused brackets are skipped in that comparison, so with bracket 4 at
// zero an L5 of 600 is held against L3, which is 693.
INSTANTIATE_TEST_SUITE_P(
    Cases, RateTableValidation,
    ::testing::Values(
        ValidationCase{"RateJustBelowHundred", {{"TipoCC", dec("99.99")}}, ""},
        ValidationCase{"RateOfHundredDoesNotFitItsField",
                       {{"BenDe", Decimal(100)}},
                       "El valor no cabe en el campo BenDe: 100,00."},
        ValidationCase{"LimitTooWideForItsField",
                       {{"L8", dec("100000")}, {"B8", dec("100000")}},
                       "El valor no cabe en el campo L8: 100000,00."},
        ValidationCase{
            "RateAboveHundred", {{"TipoCC", dec("100.01")}}, "Porcentaje fuera de 0 a 100: TipoCC"},
        ValidationCase{
            "NegativeReduction", {{"ReduFamNum", dec("-0.01")}}, "Porcentaje fuera de 0 a 100: ReduFamNum"},
        ValidationCase{"FirstFieldInOrderWins",
                       {{"BenFo", dec("101")}, {"TipoMEIT", dec("-1")}},
                       "Porcentaje fuera de 0 a 100: TipoMEIT"},
        ValidationCase{"NegativeBase", {{"B4", dec("-1")}}, "Los límites y bases no pueden ser negativos."},
        ValidationCase{"NegativeLimit", {{"L8", dec("-1")}}, "Los límites y bases no pueden ser negativos."},
        ValidationCase{"LimitWithoutBase",
                       {{"B3", Decimal(0)}},
                       "Tramo 3: indique la base de cotización de un tramo con límite."},
        ValidationCase{"EighthBracketInUse", {{"L8", Decimal(2000)}, {"B8", Decimal(2000)}}, ""},
        ValidationCase{"EighthLimitWithoutBase",
                       {{"L8", Decimal(2000)}},
                       "Tramo 8: indique la base de cotización de un tramo con límite."},
        ValidationCase{"LimitsOutOfOrder",
                       {{"L5", Decimal(800)}},
                       "Tramo 5: los límites de los tramos deben ser crecientes."},
        ValidationCase{"EqualLimits",
                       {{"L5", Decimal(877)}},
                       "Tramo 5: los límites de los tramos deben ser crecientes."},
        ValidationCase{"UnusedBracketInTheMiddle", {{"L4", Decimal(0)}, {"B4", Decimal(0)}}, ""},
        ValidationCase{"LimitBelowOneBeforeTheGap",
                       {{"L4", Decimal(0)}, {"B4", Decimal(0)}, {"L5", Decimal(600)}},
                       "Tramo 5: los límites de los tramos deben ser crecientes."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EffectiveRates, OfThe2026TableAsTheFormShowsThem) {
    const Values table = officialTableValues("2026");
    const Dictionary dict = QZDEF("HTABLAS");
    // Row 1 is 23.60 less 20 %. Rows 3, 4 and 5 keep a fifth after an 80 % reduction: 5.50 gives
    // 1.10, 6.70 gives 1.34 and 0.20 gives 0.04. Rows 2 and 6 show TipoMEIE and TipoProfE
    // unreduced. Row 7 is 23.60 less the 45 % of ReduFamNum.
    const char* expected[7] = {"18,88", "0,75", "1,10", "1,34", "0,04", "1,50", "12,98"};
    for (int row = 1; row <= 7; ++row)
        EXPECT_EQ(QZRTIPOVALOR(QZTABEFECTIVO(table, dict, row)), QString::fromLatin1(expected[row - 1]))
            << row;
}

TEST(EffectiveRates, RoundHalvesAwayFromZero) {
    Values table = officialTableValues("2026");
    const Dictionary dict = QZDEF("HTABLAS");
    payroll::setValue(dict, table, "TipoFoE", dec("0.25"));
    payroll::setValue(dict, table, "BenFo", dec("90"));  // 0.025
    EXPECT_EQ(QZTABEFECTIVO(table, dict, 5), dec("0.03"));
    payroll::setValue(dict, table, "TipoCC", dec("23.65"));
    payroll::setValue(dict, table, "BenCC", dec("50"));  // 11.825
    EXPECT_EQ(QZTABEFECTIVO(table, dict, 1), dec("11.83"));
    EXPECT_EQ(QZRTIPOVALOR(dec("0")), "0,00");
}

}  // namespace
}  // namespace payroll_tests
