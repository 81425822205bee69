// The period rules: month dates of a registration, input checks, the
// contribution period with its sub-periods, and benefit percentages.
#include "PayrollTestSupport.h"

#include "kit/services/MessageScript.h"
#include "payroll/PeriodRules.h"
#include "runtime/RuntimeError.h"

using namespace payroll;

namespace payroll_tests {
namespace {

// The February rows cover the full leap-year rule: 2028 is divisible by 4 and has 29 days, while
// 2100 is divisible by 100 but not by 400 and has 28. December checks the month that ends together
// with its year.
TEST(LastDayOfMonth, HandlesEveryMonthLength) {
    EXPECT_EQ(QZULTDIA(2026, 2), Date(2026, 2, 28));
    EXPECT_EQ(QZULTDIA(2028, 2), Date(2028, 2, 29));
    EXPECT_EQ(QZULTDIA(2100, 2), Date(2100, 2, 28));
    EXPECT_EQ(QZULTDIA(2026, 4), Date(2026, 4, 30));
    EXPECT_EQ(QZULTDIA(2026, 12), Date(2026, 12, 31));
}

// An empty leave date means the registration is still open, as in WholeMonth. An empty hire date
// is an input error.
struct MonthDatesCase {
    const char* name;
    const char* month;
    Date hire;
    Date leave;
    Date from;  // empty: refused with `refusal`
    Date to;
    const char* refusal;
};

class MonthDatesOfRegistration : public ::testing::TestWithParam<MonthDatesCase> {};

// The result is the overlap of the registration with the month: the later of hire date and first
// day, up to the earlier of leave date and last day. Without an overlap, or with bad input, there
// is a stop box and no dates.
TEST_P(MonthDatesOfRegistration, GivesTheDaysOrRefuses) {
    const MonthDatesCase& c = GetParam();
    kit::MessageScript script;
    // The box is announced before the call that shows it, and only for refused cases; accepted
    // ones must run without a message.
    if (c.from.isEmpty()) script.stop(QStringLiteral("Nómina"), QString::fromUtf8(c.refusal));
    const std::optional<MonthDates> dates = QZFECHASNOM(QString::fromLatin1(c.month), c.hire, c.leave);
    if (c.from.isEmpty()) {
        EXPECT_FALSE(dates.has_value());
        // Leaves before the checks below, which read through the optional and need it to hold a
        // value.
        return;
    }
    ASSERT_TRUE(dates.has_value());
    EXPECT_EQ(dates->from, c.from);
    EXPECT_EQ(dates->to, c.to);
    // Both ends count: 16 to 31 March gives 31 - 16 + 1 = 16 days, and hiring and leaving on the
    // same day gives 1.
    EXPECT_EQ(dates->days, c.to - c.from + 1);
}

const char* const kBadMonth = "Año/mes de nómina incoherente.";
const char* const kBadDates = "Indique una fecha de alta válida; la baja no puede ser anterior.";
// For dates that are valid in themselves but do not touch the month, such as a leave on 28
// February for 202603. A leave before the hire date gets the previous text instead.
const char* const kNoDays =
    "La trabajadora no tiene días de alta en este mes. No se genera ni calcula la nómina.";

// The refused rows change one thing at a time. YearBefore1900 has a hire date in 1890, so the
// month text alone is at fault. The last argument turns the name of each row into the test name,
// so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, MonthDatesOfRegistration,
    ::testing::Values(
        MonthDatesCase{"WholeMonth", "202603", Date(2020, 1, 1), Date(), Date(2026, 3, 1), Date(2026, 3, 31),
                       ""},
        MonthDatesCase{"HiredInside", "202603", Date(2026, 3, 16), Date(), Date(2026, 3, 16),
                       Date(2026, 3, 31), ""},
        MonthDatesCase{"LeftInside", "202602", Date(2020, 1, 1), Date(2026, 2, 3), Date(2026, 2, 1),
                       Date(2026, 2, 3), ""},
        MonthDatesCase{"HiredAndLeftSameDay", "202602", Date(2026, 2, 9), Date(2026, 2, 9), Date(2026, 2, 9),
                       Date(2026, 2, 9), ""},
        MonthDatesCase{"LeftAfterTheMonth", "202602", Date(2020, 1, 1), Date(2026, 5, 3), Date(2026, 2, 1),
                       Date(2026, 2, 28), ""},
        MonthDatesCase{"ShortText", "20263", Date(2020, 1, 1), Date(), Date(), Date(), kBadMonth},
        MonthDatesCase{"MonthThirteen", "202613", Date(2020, 1, 1), Date(), Date(), Date(), kBadMonth},
        MonthDatesCase{"MonthZero", "202600", Date(2020, 1, 1), Date(), Date(), Date(), kBadMonth},
        MonthDatesCase{"YearBefore1900", "189912", Date(1890, 1, 1), Date(), Date(), Date(), kBadMonth},
        MonthDatesCase{"NotDigits", "2026AB", Date(2020, 1, 1), Date(), Date(), Date(), kBadMonth},
        MonthDatesCase{"NoHireDate", "202603", Date(), Date(), Date(), Date(), kBadDates},
        MonthDatesCase{"LeaveBeforeHire", "202603", Date(2026, 3, 10), Date(2026, 3, 9), Date(), Date(),
                       kBadDates},
        MonthDatesCase{"LeftBeforeTheMonth", "202603", Date(2020, 1, 1), Date(2026, 2, 28), Date(), Date(),
                       kNoDays},
        MonthDatesCase{"HiredAfterTheMonth", "202603", Date(2026, 4, 1), Date(), Date(), Date(), kNoDays}),
    [](const auto& info) { return std::string(info.param.name); });

// Payslip values for the pure rules.
Values entered(Fields overrides) {
    // The payslip without overrides is accepted by the Complete case below, so a refusal there
    // comes from the fields a case changes.
    return payslipFor("202603", "0001", std::move(overrides));
}

struct EntryCase {
    const char* name;
    Fields payslip;
    const char* refusal;  // empty: accepted
};

class EnteredValues : public ::testing::TestWithParam<EntryCase> {};

// Checking stops at the first fault. SalaryCheckedBeforeKind has a negative Salario and a
// non-numeric Especie, and only the message about Salario may appear.
TEST_P(EnteredValues, AreCheckedInOrder) {
    const EntryCase& c = GetParam();
    kit::MessageScript script;
    const bool accepted = *c.refusal == '\0';
    if (!accepted) script.stop(QStringLiteral("Nómina"), QString::fromUtf8(c.refusal));
    EXPECT_EQ(QZNOMENTRADAS(entered(c.payslip)), accepted);
}

// The rows sit on the limits: IRPF of exactly 100 passes and -0.01 does not, and 0.01 hours are
// enough for hourly pay. Type matters as well as value, since the text "4" is refused where a
// number is due, and the mode letter must be a capital.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnteredValues,
    ::testing::Values(
        EntryCase{"Complete", {}, ""}, EntryCase{"IrpfOfHundred", {{"PorIRPF", Decimal(100)}}, ""},
        EntryCase{"HourlyWithHours", {{"Modo", "H"}, {"HorasMes", dec("0.01")}}, ""},
        EntryCase{"SalaryNotANumber", {{"Salario", Value()}}, "Complete el importe numérico: Salario"},
        EntryCase{"HoursNotANumber", {{"HorasMes", "4"}}, "Complete el importe numérico: HorasMes"},
        EntryCase{"NegativeExtraPay", {{"PagaE", dec("-0.01")}}, "El importe no puede ser negativo: PagaE"},
        EntryCase{"SalaryCheckedBeforeKind",
                  {{"Salario", dec("-1")}, {"Especie", Value()}},
                  "El importe no puede ser negativo: Salario"},
        EntryCase{"IrpfNotANumber", {{"PorIRPF", Value()}}, "Complete el porcentaje numérico de IRPF."},
        EntryCase{"NegativeIrpf", {{"PorIRPF", dec("-0.01")}}, "IRPF debe estar entre 0 y 100%."},
        EntryCase{"ContractNotText", {{"Contrato", Value()}}, "Complete contrato y modo salarial."},
        EntryCase{"LowerCaseMode", {{"Modo", "m"}}, "Contrato I/T/F y modo salarial M/H deben ser válidos."},
        EntryCase{"HourlyWithoutHours", {{"Modo", "H"}}, "Con salario por horas indique las horas del mes."}),
    [](const auto& info) { return std::string(info.param.name); });

// The period walk on values as QZAUTONOM leaves them.
Values withPeriod(Date from, Date to, Fields extra = {}) {
    // By default the benefit runs over the same dates as the contribution period, with all three
    // benefit options on, so a test states only what differs.
    Fields fields{{"CotDesde", from}, {"CotHasta", to}, {"BenDesde", from}, {"BenHasta", to},
                  {"BenGen", true},   {"BenDes", true}, {"BenFog", true},   {"RetMes", Decimal(1200)}};
    // Added after the defaults, so a field may appear twice in the list. The later one has to win:
    // the first test below passes a second BenDesde and gets its benefit from 10 March.
    for (auto& f : extra) fields.push_back(f);
    return entered(fields);
}

// A whole month counts as 30 days. 1 to 9 March gives 9 days without benefit (S) and 10 to 31
// March gives 22 with it (B), 31 in total, so the last sub-period gives up one and ends at 21.
TEST(ContributionPeriod, BenefitStartingInsideTheMonthSplitsTheWholeMonth) {
    const Values v = withPeriod(Date(2026, 3, 1), Date(2026, 3, 31), {{"BenDesde", Date(2026, 3, 10)}});
    kit::MessageScript script;
    const auto period = QZCOTPERIODO(QZDEF("HNOMINA"), v, Date(2026, 3, 1), Date(2026, 3, 31));
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->subPeriods, "20260301-20260309:9 S; 20260310-20260331:21 B");
    EXPECT_EQ(period->contributionDays, 30);
    EXPECT_EQ(period->benefitDays, 21);
    EXPECT_EQ(period->referencePay, Decimal(1000));  // whole month: Salario + PagaE + Especie
}

// The correction to 30 goes to the last sub-period whatever its kind. Here 27 + 1 = 28 and the two
// missing days turn the final S into 3, so the benefit days stay at 27.
TEST(ContributionPeriod, BenefitEndingInsideTheMonthLeavesTheLastSubPeriodWithoutBenefit) {
    const Values v = withPeriod(Date(2026, 2, 1), Date(2026, 2, 28), {{"BenHasta", Date(2026, 2, 27)}});
    kit::MessageScript script;
    const auto period = QZCOTPERIODO(QZDEF("HNOMINA"), v, Date(2026, 2, 1), Date(2026, 2, 28));
    ASSERT_TRUE(period.has_value());
    // The 28-day month gains two days on its last sub-period.
    EXPECT_EQ(period->subPeriods, "20260201-20260227:27 B; 20260228-20260228:3 S");
    EXPECT_EQ(period->contributionDays, 30);
    EXPECT_EQ(period->benefitDays, 27);
}

// 30 + 1 = 31, and the surplus day comes off the last sub-period, leaving 0. The sub-period is
// still listed, so code reading the text must accept a count of zero.
TEST(ContributionPeriod, LastSubPeriodOfOneDayInA31DayMonthEndsWithZeroDays) {
    const Values v = withPeriod(Date(2026, 1, 1), Date(2026, 1, 31), {{"BenHasta", Date(2026, 1, 30)}});
    kit::MessageScript script;
    const auto period = QZCOTPERIODO(QZDEF("HNOMINA"), v, Date(2026, 1, 1), Date(2026, 1, 31));
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->subPeriods, "20260101-20260130:30 B; 20260131-20260131:0 S");
    EXPECT_EQ(period->contributionDays, 30);
    EXPECT_EQ(period->benefitDays, 30);
}

// The benefit dates still cover the whole period, but with the three options off they have no
// effect and no split is made. A partial period keeps its calendar days, 20 - 5 + 1 = 16, without
// the correction to 30.
TEST(ContributionPeriod, WithoutBenefitOptionsNoDayHasBenefit) {
    const Values v = withPeriod(Date(2026, 3, 5), Date(2026, 3, 20),
                                {{"BenGen", false}, {"BenDes", false}, {"BenFog", false}});
    kit::MessageScript script;
    const auto period = QZCOTPERIODO(QZDEF("HNOMINA"), v, Date(2026, 3, 1), Date(2026, 3, 31));
    ASSERT_TRUE(period.has_value());
    EXPECT_EQ(period->subPeriods, "20260305-20260320:16 S");
    EXPECT_EQ(period->contributionDays, 16);
    EXPECT_EQ(period->benefitDays, 0);
    EXPECT_EQ(period->referencePay, Decimal(1200));  // partial: RetMes
}

// 2 to 31 March has 30 calendar days and is still partial, since a whole month is judged by its
// dates and not by the count. Zero reference pay is refused only for a partial period, while a
// negative one is refused for a whole month too.
TEST(ContributionPeriod, RefusesAPartialPeriodWithoutReferencePayAndNegativePay) {
    kit::MessageScript script;
    script.stop("Períodos",
                "Indique retribución mensual de referencia con pagas y especie, no el devengo parcial.");
    EXPECT_FALSE(QZCOTPERIODO(QZDEF("HNOMINA"),
                              withPeriod(Date(2026, 3, 2), Date(2026, 3, 31), {{"RetMes", Decimal(0)}}),
                              Date(2026, 3, 1), Date(2026, 3, 31)));
    script.stop("Períodos", "Retribución de referencia y devengos no pueden ser negativos.");
    EXPECT_FALSE(QZCOTPERIODO(QZDEF("HNOMINA"),
                              withPeriod(Date(2026, 3, 1), Date(2026, 3, 31), {{"RetMes", dec("-1")}}),
                              Date(2026, 3, 1), Date(2026, 3, 31)));
    // A whole month needs no reference pay.
    EXPECT_TRUE(QZCOTPERIODO(QZDEF("HNOMINA"),
                             withPeriod(Date(2026, 3, 1), Date(2026, 3, 31), {{"RetMes", Decimal(0)}}),
                             Date(2026, 3, 1), Date(2026, 3, 31)));
}

// An empty start date, or an end before the start, is treated as a mistake in the calling code: it
// throws instead of showing a box, and no message is announced to the script.
TEST(ContributionPeriod, PeriodNotSetIsAnArgumentError) {
    kit::MessageScript script;
    EXPECT_THROW(QZCOTPERIODO(QZDEF("HNOMINA"), withPeriod(Date(), Date(2026, 3, 31)), Date(2026, 3, 1),
                              Date(2026, 3, 31)),
                 runtime::RuntimeError);
    EXPECT_THROW(QZCOTPERIODO(QZDEF("HNOMINA"), withPeriod(Date(2026, 3, 5), Date(2026, 3, 4)),
                              Date(2026, 3, 1), Date(2026, 3, 31)),
                 runtime::RuntimeError);
}

// The family option replaces the general percentage and is not added to it: with both set, common
// contingencies give 45, not 20 + 45. A percentage whose own option is off comes out as 0, as
// unemployment does in that same call.
TEST(BenefitPercentagesOfTheMonth, FollowTheOptions) {
    Values table = officialTableValues("2026");
    kit::MessageScript script;
    auto general = benefitPercentages(entered({{"BenGen", true}, {"BenDes", true}, {"BenFog", true}}), table);
    ASSERT_TRUE(general);
    EXPECT_EQ(general->commonContingencies, Decimal(20));
    EXPECT_EQ(general->unemployment, Decimal(80));
    EXPECT_EQ(general->fogasa, Decimal(80));
    auto family = benefitPercentages(entered({{"BenGen", true}, {"BenFam", true}}), table);
    ASSERT_TRUE(family);
    EXPECT_EQ(family->commonContingencies, Decimal(45));
    EXPECT_EQ(family->unemployment, Decimal(0));
    // Withdraws the confirmation of the table for the rest of the test, so the calls that expect
    // real percentages have to come before it.
    payroll::setValue(QZDEF("HTABLAS"), table, "BenTabOK", false);
    auto none = benefitPercentages(entered({}), table);  // no benefit: no confirmation needed
    ASSERT_TRUE(none);
    EXPECT_EQ(none->commonContingencies, Decimal(0));
    // One benefit option is enough to require a confirmed table, so BenFog alone turns the result
    // into a refusal with this box.
    script.stop("Beneficios", "Confirme los porcentajes de beneficios de la tabla antes de calcular.");
    EXPECT_FALSE(benefitPercentages(entered({{"BenFog", true}}), table));
}

}  // namespace
}  // namespace payroll_tests
