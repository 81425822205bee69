// The withholding window's figures on prepared tables: the totals by quarter, year and month,
// the payslips of the employer number made with another NIF, the list's cells, the periods and
// the pictures, each read putting back the payslip table's position.
#include "printing/WithholdingTotals.h"

#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "printing/WithholdingPeriods.h"
#include "runtime/Clock.h"
#include "tests/support/Printers.h"
#include "tests/support/WithholdingData.h"

using namespace printing;
using namespace test_support;

namespace {

using runtime::Decimal;

class WithholdingTotals : public WithholdingData {};

void expectEntry(const IrpfEntry& entry, int workers, const char* pay, const char* withholding) {
    EXPECT_EQ(entry.workers, workers);
    EXPECT_EQ(entry.pay, dec(pay));
    EXPECT_EQ(entry.withholding, dec(withholding));
}

TEST_F(WithholdingTotals, QuartersYearAndMonthsCountDocumentsAndAddTheirAmounts) {
    addEmployer();
    // Worker A in January, April and May; worker B in April; A's second registration (same
    // document, another relation) in May and July; a payslip with a damaged month; another year.
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00");
    addPayslip("00010001", "202604", "X01234567L", "Pérez, Lucía", "1100.00", "22.00");
    addPayslip("00010001", "202605", "X01234567L", "Pérez, Lucía", "1200.00", "24.00");
    addPayslip("00010002", "202604", "023456789D", "Ruiz, Marta", "800.00", "0.00");
    addPayslip("00010003", "202605", "X01234567L", "Pérez, Lucía", "300.50", "3.01");
    addPayslip("00010003", "202607", "X01234567L", "Pérez, Lucía", "300.50", "3.01");
    addPayslip("00010002", "2026  ", "023456789D", "Ruiz, Marta", "999.99", "9.99");
    addPayslip("00010002", "202504", "023456789D", "Ruiz, Marta", "5000.00", "50.00");
    const uint32_t selected = addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "0", "0");
    panelPositions("00010001", selected);
    const TablePosition before = positionOf(kPayslips);

    const IrpfTotals totals = QZIRPFTOT(QStringLiteral("2026"), QString::fromLatin1(kEmployerNif));
    expectEntry(totals.quarters[0], 1, "1000.00", "20.00");
    expectEntry(totals.quarters[1], 2, "3400.50", "49.01");  // one person over two registrations
    expectEntry(totals.quarters[2], 1, "300.50", "3.01");
    expectEntry(totals.quarters[3], 0, "0", "0");
    expectEntry(totals.year, 2, "4701.00", "72.02");  // the quarters' workers add up to more
    expectEntry(totals.months[0], 1, "1000.00", "20.00");
    expectEntry(totals.months[3], 2, "1900.00", "22.00");
    expectEntry(totals.months[4], 1, "1500.50", "27.01");
    expectEntry(totals.months[6], 1, "300.50", "3.01");
    expectEntry(totals.months[11], 0, "0", "0");
    EXPECT_EQ(positionOf(kPayslips), before);

    const IrpfTotals none = QZIRPFTOT(QStringLiteral("2024"), QString::fromLatin1(kEmployerNif));
    expectEntry(none.year, 0, "0", "0");
    EXPECT_EQ(positionOf(kPayslips), before);
}

TEST_F(WithholdingTotals, PayslipsOfTheEmployerNumberWithAnotherNifAreFoundMonthByMonth) {
    addEmployer();
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 30, "B12345678");
    addPayslip("00010001", "202602", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 30, "B12345678");
    addPayslip("00010002", "202612", "023456789D", "Ruiz, Marta", "1000.00", "20.00", "0", 30, "");
    addPayslip("00010001", "202603", "X01234567L", "Pérez, Lucía", "1000.00", "20.00");
    addPayslip("00020001", "202603", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 30, "B99999999");
    addPayslip("00010001", "202503", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 30, "B99999999");
    panelPositions("00010001", 4);
    const TablePosition before = positionOf(kPayslips);

    const OtherNifPayslips others = payslipsWithOtherNif(QStringLiteral("2026"), QStringLiteral("0001"),
                                                         QString::fromLatin1(kEmployerNif));
    EXPECT_EQ(others.count, 3);
    EXPECT_EQ(others.nifs, (QStringList{"B12345678", "sin NIF"}));
    EXPECT_EQ(positionOf(kPayslips), before);
    {
        kit::MessageScript script;
        script.info(
            QStringLiteral("I.R.P.F."),
            QStringLiteral("Hay 3 nómina(s) de 2026 de este empleador con otro NIF (B12345678, sin NIF). "
                           "No se incluyen en estos totales."));
        announceOtherNif(QStringLiteral("2026"), others);
    }
    kit::MessageScript quiet;  // none: nothing shown
    const OtherNifPayslips none = payslipsWithOtherNif(QStringLiteral("2025"), QStringLiteral("0002"),
                                                       QString::fromLatin1(kEmployerNif));
    EXPECT_EQ(none.count, 0);
    announceOtherNif(QStringLiteral("2025"), none);
}

TEST_F(WithholdingTotals, TheWindowIsOpenedForTheCurrentEmployerInTheYearOfTheCurrentPayslip) {
    addEmployer("0007", "  Hogar Núñez  ");
    addPayslip("00070001", "202511", "X01234567L", "Pérez, Lucía", "1000.00");
    runtime::Clock::setFixedToday(QDate(2026, 3, 5));
    runtime::Database::require(kEmployers).goTo(1);
    runtime::Database::require(kPayslips).goTo(1);
    WithholdingEmployer employer = currentWithholdingEmployer();
    EXPECT_EQ(employer.number, QStringLiteral("0007"));
    EXPECT_EQ(employer.nif, QStringLiteral("012345678Z"));
    EXPECT_EQ(employer.label, QStringLiteral("0007-Hogar Núñez"));
    EXPECT_EQ(employer.year, QStringLiteral("2025"));
    runtime::Database::require(kPayslips).goBottom();
    runtime::Database::require(kPayslips).skip();
    EXPECT_EQ(currentWithholdingEmployer().year, QStringLiteral("2026"));
    runtime::Clock::reset();
}

TEST_F(WithholdingTotals, ListCellsShowTheMonthNameTheNameCutTo25AndUntrimmedAmounts) {
    addPayslip("00010001", "202603", "X01234567L", "Pérez Núñez de la Fuente, María Lucía", "1234.50",
               "24.69");
    addPayslip("00010001", "202613", "X01234567L", "Pérez, Lucía", "0", "0");
    runtime::WorkArea& payslips = runtime::Database::require(kPayslips);
    payslips.goTo(1);
    EXPECT_EQ(withholdingRowCells(payslips), (QStringList{"Marzo", "Pérez Núñez de la Fuente,",
                                                          " X01234567L ", "   1.234,50 ", "      24,69 "}));
    payslips.goTo(2);
    EXPECT_EQ(withholdingRowCells(payslips).first(), QString());
}

TEST(WithholdingPeriods, PeriodsTitlesMonthsAndPictures) {
    struct Case {
        const char* period;
        const char* month;
        bool belongs;
    };
    for (const Case& c :
         {Case{"T", "07", true}, Case{"T", "  ", true}, Case{"1", "03", true}, Case{"1", "04", false},
          Case{"2", "04", true}, Case{"3", "09", true}, Case{"4", "10", true}, Case{"4", "13", false},
          Case{"03", "03", true}, Case{"03", "3 ", false}, Case{"12", "12", true}, Case{"1", "1 ", false}})
        EXPECT_EQ(QZIRPFOK(QString::fromLatin1(c.period), QString::fromLatin1(c.month)), c.belongs)
            << c.period << " / " << c.month;

    const QString year = QStringLiteral("2026");
    EXPECT_EQ(periodTitleLine("T", year), "Listado Resumen Trabajadores en el Ejercicio 2026");
    EXPECT_EQ(periodTitleLine("2", year),
              "Listado Resumen Trabajadores en el SEGUNDO TRIMESTRE del Ejercicio 2026");
    EXPECT_EQ(periodTitleLine("4", year),
              "Listado Resumen Trabajadores en el CUARTO TRIMESTRE del Ejercicio 2026");
    EXPECT_EQ(periodTitleLine("03", year),
              "Listado Resumen Trabajadores en el mes de MARZO del Ejercicio 2026");
    EXPECT_EQ(periodTitleLine("09", year),
              "Listado Resumen Trabajadores en el mes de SEPTIEMBRE del Ejercicio 2026");

    EXPECT_EQ(monthName(1), "Enero");
    EXPECT_EQ(monthName(12), "Diciembre");
    EXPECT_EQ(monthName(13), QString());
    EXPECT_EQ(payslipMonth("2026110001"), 11);
    EXPECT_EQ(payslipMonth("2026000001"), 0);
    EXPECT_EQ(payslipMonth("2026  0001"), 0);

    EXPECT_EQ(pictureText(dec("1234.5"), "@E 999,999.99"), "  1.234,50");
    EXPECT_EQ(pictureText(dec("0"), "@E 999,999.99"), "      0,00");
    EXPECT_EQ(pictureText(dec("-12.3"), "@E 9,999.99"), "  -12,30");
    // Wider than the picture: written in full rather than as asterisks.
    EXPECT_EQ(pictureText(dec("12345.67"), "@E 9,999.99"), "12.345,67");
    EXPECT_EQ(pictureText(dec("1000"), "@E 999"), "1.000");
    EXPECT_EQ(pictureText(dec("365"), "@E 999"), "365");
}

}  // namespace
