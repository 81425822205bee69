// The payslip calculation against real tables in a temporary data folder:
// the worked examples, month lengths, partial months, hourly pay, brackets,
// rate-table choice by date in force, refusals and exact rounding.
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/PayslipCalc.h"

using namespace payroll;

namespace payroll_tests {
namespace {

using Expected = std::vector<std::pair<const char*, Value>>;

void expectFields(const Values& payslip, const Expected& expected) {
    for (const auto& [name, value] : expected)
        EXPECT_EQ(field(payslip, name), value)
            << name << " is " << field(payslip, name).typeLetter() << " "
            << (field(payslip, name).isNumeric()     ? field(payslip, name).number().toString().toStdString()
                : field(payslip, name).isCharacter() ? field(payslip, name).text().toStdString()
                                                     : std::string());
}

class CalculationTest : public DataFolderTest {};

TEST_F(CalculationTest, WholeMonthOf2026PermanentContract) {
    addRateTable("2026");
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"TotDev", dec("1000")},
                     {"BaseMes", dec("970")},
                     {"BaseCC", dec("970")},
                     {"CuotaCCE", dec("228.92")},
                     {"CuotaCCT", dec("45.59")},
                     {"CuotaDeE", dec("53.35")},
                     {"CuotaDeT", dec("15.04")},
                     {"CuotaFoE", dec("1.94")},
                     {"CuotaMEIE", dec("7.28")},
                     {"CuotaMEIT", dec("1.46")},
                     {"CuotaProE", dec("14.55")},
                     {"TotEmp", dec("306.04")},
                     {"TotTra", dec("62.09")},
                     {"ImpIRPF", dec("20.00")},
                     {"Liquido", dec("917.91")},
                     {"BenPctCC", dec("20")},
                     {"BenPctDe", dec("80")},
                     {"BenPctFo", dec("80")},
                     {"BenImpCC", dec("45.78")},
                     {"BenImpDe", dec("42.68")},
                     {"BenImpFo", dec("1.55")},
                     {"BenTotal", dec("90.01")},
                     {"EmpNeto", dec("216.03")},
                     {"CotDias", dec("30")},
                     {"BenDias", dec("30")},
                     {"TDias", dec("31")},
                     {"TiposOK", true},
                     {"BenOK", true},
                     {"BenGen", true},
                     {"BenFam", false},
                     {"BenSin", false},
                     {"BenConf", true},
                     {"TipoDeE", dec("5.50")},
                     {"TipoDeT", dec("1.55")},
                     {"TipoMEIE", dec("0.75")},
                     {"RetMes", dec("1000")},
                     {"FechaTab", Date(2026, 1, 1)},
                     {"CotDesde", Date(2026, 3, 1)},
                     {"CotHasta", Date(2026, 3, 31)},
                     {"BenDesde", Date(2026, 3, 1)},
                     {"BenHasta", Date(2026, 3, 31)},
                     {"CotTramos", "20260301-20260331:30 B"}});
}

TEST_F(CalculationTest, TemporaryContractWithLargeFamilyUsesTemporaryRatesAndFamilyReduction) {
    addRateTable("2026");
    addWorker("0001", {{"FamNum", true}, {"Contrato", "T"}});
    Values v = payslipFor("202603", "0001", {{"Contrato", "T"}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"CuotaDeE", dec("64.99")},
                     {"CuotaDeT", dec("15.52")},
                     {"TipoDeE", dec("6.70")},
                     {"TipoDeT", dec("1.60")},
                     {"TotEmp", dec("317.68")},
                     {"TotTra", dec("62.57")},
                     {"Liquido", dec("917.43")},
                     {"BenPctCC", dec("45")},
                     {"BenImpCC", dec("103.01")},
                     {"BenImpDe", dec("51.99")},
                     {"BenImpFo", dec("1.55")},
                     {"BenTotal", dec("156.55")},
                     {"EmpNeto", dec("161.13")},
                     {"BenFam", true},
                     {"BenGen", false}});
}

// Month lengths: a whole month always counts 30 days, the last sub-period
// taking the difference.
struct MonthCase {
    const char* month;
    int calendarDays;
    const char* subPeriods;
};

class WholeMonthLength : public DataFolderTest, public ::testing::WithParamInterface<MonthCase> {};

TEST_P(WholeMonthLength, CountsThirtyContributionDays) {
    const MonthCase& c = GetParam();
    addRateTable("2026");
    addRateTable("2026", {{"Anyo", "2028"}, {"FechaR", Date(2028, 1, 1)}});
    addWorker("0001");
    Values v = payslipFor(c.month);
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"TDias", Decimal(c.calendarDays)},
                     {"CotDias", dec("30")},
                     {"BenDias", dec("30")},
                     {"BaseCC", dec("970")},
                     {"CotTramos", c.subPeriods}});
}

INSTANTIATE_TEST_SUITE_P(Months, WholeMonthLength,
                         ::testing::Values(MonthCase{"202602", 28, "20260201-20260228:30 B"},
                                           MonthCase{"202802", 29, "20280201-20280229:30 B"},
                                           MonthCase{"202604", 30, "20260401-20260430:30 B"},
                                           MonthCase{"202612", 31, "20261201-20261231:30 B"}));

// Registration inside the month: the calendar days count, and the base comes
// from the monthly reference pay.
struct PartialCase {
    const char* name;
    Date hire;
    Date leave;
    const char* month;
    int days;
    const char* baseCC;
    const char* subPeriods;
};

class PartialMonth : public DataFolderTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialMonth, ProratesTheMonthlyBase) {
    const PartialCase& c = GetParam();
    addRateTable("2026");
    addWorker("0001", {{"Antiguedad", c.hire}, {"FechaB", c.leave}});
    Values v = payslipFor(c.month, "0001", {{"Salario", dec("533.33")}, {"RetMes", Decimal(1000)}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"TDias", Decimal(c.days)},
                     {"CotDias", Decimal(c.days)},
                     {"BenDias", Decimal(c.days)},
                     {"BaseMes", dec("970")},
                     {"BaseCC", dec(c.baseCC)},
                     {"RetMes", dec("1000")},
                     {"TotDev", dec("533.33")},
                     {"CotTramos", c.subPeriods}});
}

INSTANTIATE_TEST_SUITE_P(
    Registrations, PartialMonth,
    ::testing::Values(PartialCase{"HiredOnThe16th", Date(2026, 3, 16), Date(), "202603", 16, "517.33",
                                  "20260316-20260331:16 B"},
                      PartialCase{"LeftOnThe10th", Date(2020, 1, 1), Date(2026, 3, 10), "202603", 10,
                                  "323.33", "20260301-20260310:10 B"},
                      PartialCase{"HiredAndLeftInside", Date(2026, 2, 5), Date(2026, 2, 20), "202602", 16,
                                  "517.33", "20260205-20260220:16 B"},
                      PartialCase{"LeftOnTheLastDayOf30", Date(2026, 4, 2), Date(2026, 4, 30), "202604", 29,
                                  "937.67", "20260402-20260430:29 B"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bracket: the first limit not below the reference pay gives its base; a
// pay above bracket 7 is its own base.
struct BracketCase {
    const char* salary;
    const char* baseMes;
};

class Bracket : public DataFolderTest, public ::testing::WithParamInterface<BracketCase> {};

TEST_P(Bracket, GivesTheBaseOfTheFirstLimitNotBelowThePay) {
    addRateTable("2026");
    addWorker("0001");
    Values v = payslipFor("202603", "0001", {{"Salario", dec(GetParam().salary)}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    EXPECT_EQ(field(v, "BaseMes"), Value(dec(GetParam().baseMes)));
    EXPECT_EQ(field(v, "BaseCC"), Value(dec(GetParam().baseMes)));
}

INSTANTIATE_TEST_SUITE_P(Limits, Bracket,
                         ::testing::Values(BracketCase{"0.01", "306"}, BracketCase{"329", "306"},
                                           BracketCase{"329.01", "436"}, BracketCase{"1061", "970"},
                                           BracketCase{"1061.01", "1151"}, BracketCase{"1424.40", "1424.40"},
                                           BracketCase{"1424.41", "1424.41"}, BracketCase{"1500", "1500"}));

TEST_F(CalculationTest, HourlyPayKeepsThePayslipsReferencePay) {
    addRateTable("2026");
    addWorker("0001", {{"Modo", "H"}, {"SalarioFij", Decimal(0)}, {"PrecioHora", dec("9.55")}});
    Values v = payslipFor(
        "202603", "0001",
        {{"Modo", "H"}, {"HorasMes", Decimal(80)}, {"Salario", dec("764")}, {"RetMes", dec("764")}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"RetMes", dec("764")}, {"BaseMes", dec("785")}, {"TotDev", dec("764")}});
}

TEST_F(CalculationTest, MonthlyCardAlwaysRecomputesTheReferencePay) {
    addRateTable("2026");
    addWorker("0001", {{"PagasEx", dec("100.50")}, {"Prorrata", true}, {"ValEspecie", dec("20")}});
    addWorker("0002", {{"PagasEx", dec("100.50")}, {"Prorrata", false}, {"ValEspecie", dec("20")}});
    Values prorated = payslipFor("202603", "0001", {{"RetMes", dec("5")}});
    Values notProrated = payslipFor("202603", "0002", {{"RetMes", dec("5")}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(prorated));
    ASSERT_TRUE(QZCALCULA(notProrated));
    EXPECT_EQ(field(prorated, "RetMes"), Value(dec("1120.50")));
    EXPECT_EQ(field(notProrated, "RetMes"), Value(dec("1020")));
}

// Refusals: each shows its message and leaves every value as it was.
struct RefusalCase {
    const char* name;
    Fields card;
    Fields payslip;
    const char* title;
    const char* text;
};

class Refusal : public DataFolderTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, ShowsItsMessageAndChangesNothing) {
    const RefusalCase& c = GetParam();
    addRateTable("2026");
    addWorker("0001", c.card);
    const Values before = payslipFor("202603", "0001", c.payslip);
    Values v = before;
    kit::MessageScript script;
    script.stop(QString::fromUtf8(c.title), QString::fromUtf8(c.text));
    EXPECT_FALSE(QZCALCULA(v));
    EXPECT_EQ(v, before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    ::testing::Values(
        RefusalCase{"HoursMissingForHourlyPay",
                    {},
                    {{"Modo", "H"}, {"HorasMes", Decimal(0)}},
                    "Nómina",
                    "Con salario por horas indique las horas del mes."},
        RefusalCase{"NegativeSalary",
                    {},
                    {{"Salario", dec("-1")}},
                    "Nómina",
                    "El importe no puede ser negativo: Salario"},
        RefusalCase{"IrpfAboveHundred",
                    {},
                    {{"PorIRPF", dec("100.01")}},
                    "Nómina",
                    "IRPF debe estar entre 0 y 100%."},
        RefusalCase{"BadContract",
                    {},
                    {{"Contrato", "X"}},
                    "Nómina",
                    "Contrato I/T/F y modo salarial M/H deben ser válidos."},
        RefusalCase{"OtherDocument",
                    {},
                    {{"Dni", "99999999R"}},
                    "Nómina",
                    "El documento de la ficha no coincide con la nómina. No se calcula."},
        RefusalCase{"NoCardForRelation",
                    {},
                    {{"ClaveNom", "00019999"}},
                    "Nómina",
                    "No hay una única ficha de trabajadora para esta nómina. Revise su relación, sin cambiar "
                    "históricos."},
        RefusalCase{"HiredAfterTheMonth",
                    {{"Antiguedad", Date(2026, 4, 1)}},
                    {},
                    "Nómina",
                    "La trabajadora no tiene días de alta en este mes. No se genera ni calcula la nómina."},
        RefusalCase{"LeftBeforeHired",
                    {{"FechaB", Date(2019, 12, 31)}},
                    {},
                    "Nómina",
                    "Indique una fecha de alta válida; la baja no puede ser anterior."},
        RefusalCase{"PartialMonthWithoutReferencePay",
                    {{"Antiguedad", Date(2026, 3, 16)}, {"Modo", "H"}, {"SalarioFij", Decimal(0)}},
                    {{"Modo", "H"}, {"HorasMes", Decimal(40)}, {"Salario", dec("382")}},
                    "Períodos",
                    "Indique retribución mensual de referencia con pagas y especie, no el devengo parcial."},
        RefusalCase{"TotalDoesNotFitItsField",
                    {},
                    {{"Salario", dec("99999.99")}, {"PagaE", dec("1")}},
                    "Calcular",
                    "El valor no cabe en el campo TotDev: 100000,99."},
        RefusalCase{"ReferencePayDoesNotFitItsField",
                    {{"SalarioFij", dec("9999.99")}, {"PagasEx", dec("99999.99")}, {"Prorrata", true}},
                    {},
                    "Calcular",
                    "El valor no cabe en el campo RetMes: 109999,98."}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Inputs, Refusal,
                         ::testing::Values(RefusalCase{"IrpfOfHundredCannotBeStored",
                                                       {},
                                                       {{"PorIRPF", Decimal(100)}},
                                                       "Calcular",
                                                       "El valor no cabe en el campo PorIRPF: 100,00."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CalculationTest, MissingYearIsRefused) {
    addRateTable("2025");
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.stop("Calcular",
                "No hay tabla en HTABLAS para el año 2026.\r\nGrábela en Datos de... / Tablas por año.");
    EXPECT_FALSE(QZCALCULA(v));
}

TEST_F(CalculationTest, DeletedTableIsNotFound) {
    deleteRecord("HTABLAS", addRateTable("2026"));
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.stop("Calcular",
                "No hay tabla en HTABLAS para el año 2026.\r\nGrábela en Datos de... / Tablas por año.");
    EXPECT_FALSE(QZCALCULA(v));
    // Also while deleted records are visible.
    runtime::Database::setDeletedHidden(false);
    script.stop("Calcular",
                "No hay tabla en HTABLAS para el año 2026.\r\nGrábela en Datos de... / Tablas por año.");
    EXPECT_FALSE(QZCALCULA(v));
    runtime::Database::setDeletedHidden(true);
}

TEST_F(CalculationTest, TableWithoutDateServesUntilADatedOneComesIntoForce) {
    addRateTable("2026", {{"FechaR", Date(2026, 7, 1)}, {"TipoProfE", dec("2")}});
    addRateTable("2026", {{"FechaR", Date()}});
    addWorker("0001");
    kit::MessageScript script;
    Values june = payslipFor("202606");
    ASSERT_TRUE(QZCALCULA(june));
    EXPECT_EQ(field(june, "TipoProfE"), Value(dec("1.50")));
    EXPECT_EQ(field(june, "FechaTab"), Value(Date()));
    Values july = payslipFor("202607");
    ASSERT_TRUE(QZCALCULA(july));
    EXPECT_EQ(field(july, "TipoProfE"), Value(dec("2")));
    EXPECT_EQ(field(july, "CuotaProE"), Value(dec("19.40")));
    EXPECT_EQ(field(july, "FechaTab"), Value(Date(2026, 7, 1)));
}

TEST_F(CalculationTest, EqualDatesInForceTakeTheHighestRecordNumber) {
    addRateTable("2026", {{"TipoProfE", dec("1")}});
    addRateTable("2026", {{"TipoProfE", dec("3")}});
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    EXPECT_EQ(field(v, "TipoProfE"), Value(dec("3")));
}

TEST_F(CalculationTest, TableComingIntoForceInsideThePeriodIsRefusedUnlessTheWorkerStartsThatDay) {
    addRateTable("2026");
    const uint32_t july = addRateTable("2026", {{"FechaR", Date(2026, 7, 15)}, {"TipoProfE", dec("2")}});
    addWorker("0001");
    addWorker("0002", {{"Antiguedad", Date(2026, 7, 15)}});
    kit::MessageScript script;
    script.stop(
        "Períodos",
        "La tabla cambia durante el período. No se mezclan tipos/bases distintos sin desglose específico.");
    Values whole = payslipFor("202607");
    EXPECT_FALSE(QZCALCULA(whole));
    Values hired = payslipFor("202607", "0002", {{"RetMes", Decimal(1000)}});
    ASSERT_TRUE(QZCALCULA(hired));
    EXPECT_EQ(field(hired, "TipoProfE"), Value(dec("2")));
    // The rate table is left ordered by ANYO on the chosen record.
    runtime::WorkArea& tables = runtime::Database::require("HTABLAS");
    EXPECT_EQ(tables.order(), "ANYO");
    EXPECT_EQ(tables.recNo(), july);
}

TEST_F(CalculationTest, ZeroRatesAreAnAlertAndTheCalculationGoesOn) {
    addRateTable("2026", {{"TipoFoE", Decimal(0)}, {"TipoMEIT", Decimal(0)}});
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.alert(
        "Calcular",
        "Tipos a 0 en HTABLAS del año 2026: FOGASA; MEI empleada;\r\nSe calculan a 0. Revise la tabla.");
    ASSERT_TRUE(QZCALCULA(v));
    expectFields(v, {{"CuotaFoE", dec("0")},
                     {"CuotaMEIT", dec("0")},
                     {"BenImpFo", dec("0")},
                     {"TotEmp", dec("304.10")},
                     {"TotTra", dec("60.63")}});
}

TEST_F(CalculationTest, InvalidChosenTableIsRefusedWithTheValidationMessage) {
    addRateTable("2026", {{"B3", dec("-1")}});
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.stop("Tabla del año", "Los límites y bases no pueden ser negativos.");
    EXPECT_FALSE(QZCALCULA(v));
}

TEST_F(CalculationTest, UnconfirmedBenefitPercentagesAreRefused) {
    addRateTable("2026", {{"BenTabOK", false}});
    addWorker("0001");
    Values v = payslipFor("202603");
    kit::MessageScript script;
    script.stop("Beneficios", "Confirme los porcentajes de beneficios de la tabla antes de calcular.");
    EXPECT_FALSE(QZCALCULA(v));
}

// Amounts whose exact value ends in 5 in the third decimal, where the binary
// product lies a hair below the half and would round down.
struct RoundingCase {
    const char* salary;
    const char* field;
    const char* tableField;
    const char* rate;
    const char* expected;
};

class ExactRounding : public DataFolderTest, public ::testing::WithParamInterface<RoundingCase> {};

TEST_P(ExactRounding, RoundsHalvesAwayFromZeroOnTheDecimalValue) {
    const RoundingCase& c = GetParam();
    addRateTable("2026", {{c.tableField, dec(c.rate)}});
    addWorker("0001");
    Values v = payslipFor("202603", "0001", {{"Salario", dec(c.salary)}});
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    EXPECT_EQ(field(v, c.field), Value(dec(c.expected)))
        << field(v, c.field).number().toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cents, ExactRounding,
    ::testing::Values(RoundingCase{"1000", "CuotaDeT", "TipoDeT", "1.55", "15.04"},      // 15.035
                      RoundingCase{"1000", "CuotaMEIE", "TipoMEIE", "0.75", "7.28"},     // 7.275
                      RoundingCase{"1000", "CuotaMEIT", "TipoMEIT", "0.15", "1.46"},     // 1.455
                      RoundingCase{"1500.50", "CuotaMEIT", "TipoMEIT", "0.13", "1.95"},  // 1.95065
                      RoundingCase{"1450.50", "CuotaMEIT", "TipoMEIT", "0.15", "2.18"},  // 2.17575
                      RoundingCase{"1450.50", "ImpIRPF", "TipoMEIT", "0.15", "29.01"},   // 2 % of 1450.50
                      RoundingCase{"1502.50", "CuotaFoE", "TipoFoE", "0.20", "3.01"}));  // 3.005

TEST_F(CalculationTest, LargeFamilyCheckIsOnThePayslipsOwnCardWhateverWorkerIsSelected) {
    addRateTable("2026");
    addWorker("0001", {{"FamNum", true}});
    // Two large-family workers of another employer that overlap each other.
    const uint32_t selected =
        addRecord("HTRABAJA", {{"ClaveTra", "00020002"}, {"Antiguedad", Date(2025, 1, 1)}, {"FamNum", true}});
    addRecord("HTRABAJA", {{"ClaveTra", "00020003"}, {"Antiguedad", Date(2025, 1, 1)}, {"FamNum", true}});
    runtime::Database::require("HTRABAJA").goTo(selected);
    Values v = payslipFor("202603");
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    EXPECT_EQ(field(v, "BenPctCC"), Value(dec("45")));
    EXPECT_EQ(runtime::Database::require("HTRABAJA").recNo(), selected);
}

TEST_F(CalculationTest, WorkerSelectionAndWorkAreaArePutBack) {
    addRateTable("2026");
    addWorker("0001");
    const uint32_t other = addWorker("0002");
    runtime::WorkArea& workers = runtime::Database::require("HTRABAJA");
    workers.goTo(other);
    runtime::Database::select("HNOMINA");
    const int selected = runtime::Database::selected();
    Values v = payslipFor("202603");
    kit::MessageScript script;
    ASSERT_TRUE(QZCALCULA(v));
    EXPECT_EQ(workers.recNo(), other);
    EXPECT_EQ(runtime::Database::selected(), selected);
}

}  // namespace
}  // namespace payroll_tests
