// The withholding summary list on prepared tables: its header, worker and totals lines, the
// page break after 47 workers, workers unpaid in the period, periods without payslips, the job
// it runs, and the payslip table's position put back.
#include "printing/WithholdingList.h"

#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "tests/support/Printers.h"
#include "tests/support/WithholdingData.h"

using namespace printing;
using namespace test_support;

namespace {

const QString kYear = QStringLiteral("2026");
const QString kNif = QString::fromLatin1(kEmployerNif);

// "x y w size align text" of every text item of a page, and the other items as "kind x y w h".
QStringList itemsOf(const PrintPage& page) {
    QStringList items;
    for (const PrintItem& item : page)
        items << (item.kind == u'T' ? QStringLiteral("%1 %2 %3 %4 %5 %6")
                                          .arg(item.x)
                                          .arg(item.y)
                                          .arg(item.width)
                                          .arg(item.size)
                                          .arg(item.align)
                                          .arg(item.text)
                                    : QStringLiteral("%1 %2 %3 %4 %5")
                                          .arg(item.kind)
                                          .arg(item.x)
                                          .arg(item.y)
                                          .arg(item.width)
                                          .arg(item.height));
    return items;
}

// The texts of the items at one y.
QStringList textsAt(const PrintPage& page, double y) {
    QStringList texts;
    for (const PrintItem& item : page)
        if (item.kind == u'T' && item.y == y) texts << item.text;
    return texts;
}

class WithholdingList : public WithholdingData {
protected:
    void SetUp() override {
        WithholdingData::SetUp();
        addEmployer();
    }
};

TEST_F(WithholdingList, HeaderWorkerLinesAndTotals) {
    // Marta's first payslip of the year (January) gives her name, though the list is of April.
    addPayslip("00010002", "202601", "023456789D", "Ruiz Gil, Marta", "500.00", "5.00", "30.00", 31);
    addPayslip("00010001", "202604", "X01234567L", "Pérez, Lucía", "1100.00", "22.00", "62.09", 30);
    addPayslip("00010002", "202604", "023456789D", "Ruiz, Marta (nuevo)", "800.00", "8.00", "40.10", 15);
    addPayslip("00010003", "202605", "X01234567L", "Pérez, Lucía", "300.50", "3.01", "10.00", 10);
    addPayslip("00010001", "202607", "X01234567L", "Pérez, Lucía", "9999.00", "99.00", "99.00", 30);
    const std::optional<PrintedDocument> list = withholdingListDocument(kYear, "2", kNif);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->title, QStringLiteral("Listado trabajadoras ejercicio 2026"));
    EXPECT_EQ(list->orientation, kit::PageOrientation::Portrait);
    EXPECT_TRUE(list->boldBigFont);
    EXPECT_EQ(list->messageTitle, QStringLiteral("I.R.P.F."));
    ASSERT_EQ(list->pages.size(), 1u);
    const QStringList expected = {
        "28 24 539 10 L Empleador: 0001 - García López, Ana",
        "28 42 539 10 L Listado Resumen Trabajadores en el SEGUNDO TRIMESTRE del Ejercicio 2026",
        "35 62 75 10 L DNI", "105 62 205 10 L Apellidos y Nombre", "250 62 87 10 R Importe",
        "250 76 87 10 R Abonado", "315 62 87 10 R Importe", "315 76 87 10 R Retenido",
        "408 62 57 10 R Desctos.", "408 76 57 10 R Seg.Soc.", "470 62 37 10 R Días", "470 76 37 10 R Trabaj.",
        "L 28 90 507 0",
        // In document order: Marta (023...) before Lucía (X01...).
        "35 104 75 8 L 023456789D", "105 104 205 8 L Ruiz Gil, Marta", "250 104 87 8 R     800,00",
        "315 104 87 8 R       8,00", "408 104 57 8 R    40,10", "470 104 37 8 R  15",
        "35 118 75 8 L X01234567L", "105 118 205 8 L Pérez, Lucía", "250 118 87 8 R   1.400,50",
        "315 118 87 8 R      25,01", "408 118 57 8 R    72,09", "470 118 37 8 R  40", "L 28 132 507 0",
        "35 144 190 10 L TOTALES", "232 144 105 10 R      2.200,50", "312 144 90 10 R         33,01",
        "395 144 70 10 R     112,19", "467 144 40 10 R     55", "L 28 156 507 0"};
    EXPECT_EQ(itemsOf(list->pages[0]), expected);
}

TEST_F(WithholdingList, TheFortyEighthWorkerStartsPageTwoUnderTheHeader) {
    for (int n = 1; n <= 48; ++n) {
        const QString relation = QStringLiteral("0001%1").arg(n, 4, 10, QLatin1Char('0'));
        const QString document = QStringLiteral("%1A").arg(n, 9, 10, QLatin1Char('0'));
        addPayslip(relation.toLatin1().constData(), "202603", document.toLatin1().constData(),
                   QStringLiteral("Trabajadora %1").arg(n).toUtf8().constData(), "100.00", "1.00", "6.00",
                   30);
    }
    const std::optional<PrintedDocument> list = withholdingListDocument(kYear, "T", kNif);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->pages.size(), 2u);
    const PrintPage& first = list->pages[0];
    EXPECT_EQ(textsAt(first, 748).value(1), QStringLiteral("Trabajadora 47"));  // the 47th line, y 748
    EXPECT_TRUE(textsAt(first, 762).isEmpty());
    const PrintPage& second = list->pages[1];
    EXPECT_EQ(textsAt(second, 24), QStringList{"Empleador: 0001 - García López, Ana"});
    EXPECT_EQ(textsAt(second, 42), QStringList{"Listado Resumen Trabajadores en el Ejercicio 2026"});
    EXPECT_EQ(textsAt(second, 104).value(1), QStringLiteral("Trabajadora 48"));
    EXPECT_EQ(textsAt(second, 130),
              (QStringList{"TOTALES", "     4.800,00", "        48,00", "    288,00", " 1.440"}));
}

TEST_F(WithholdingList, TotalsAfterAFullPageGoToANewPage) {
    for (int n = 1; n <= 47; ++n) {
        const QString relation = QStringLiteral("0001%1").arg(n, 4, 10, QLatin1Char('0'));
        const QString document = QStringLiteral("%1A").arg(n, 9, 10, QLatin1Char('0'));
        addPayslip(relation.toLatin1().constData(), "202603", document.toLatin1().constData(), "Trabajadora",
                   "100.00");
    }
    const std::optional<PrintedDocument> list = withholdingListDocument(kYear, "03", kNif);
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->pages.size(), 2u);
    EXPECT_EQ(textsAt(list->pages[1], 24), QStringList{"Empleador: 0001 - García López, Ana"});
    EXPECT_EQ(textsAt(list->pages[1], 116).value(0),
              QStringLiteral("TOTALES"));  // rule at 104, totals at 116
}

TEST_F(WithholdingList, AWorkerUnpaidInThePeriodHasNoLineButCountsInTheTotals) {
    addPayslip("00010001", "202603", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "60.00", 31);
    addPayslip("00010002", "202603", "023456789D", "Ruiz, Marta", "0.00", "3.00", "4.00", 5);
    addPayslip("00010002", "202602", "023456789D", "Ruiz, Marta", "700.00", "7.00", "7.00", 28);
    const std::optional<PrintedDocument> list = withholdingListDocument(kYear, "03", kNif);
    ASSERT_TRUE(list.has_value());
    const PrintPage& page = list->pages[0];
    EXPECT_EQ(textsAt(page, 104).value(0), QStringLiteral("X01234567L"));  // the only line, y 104
    EXPECT_TRUE(textsAt(page, 118).isEmpty());
    EXPECT_EQ(textsAt(page, 130),
              (QStringList{"TOTALES", "     1.000,00", "        23,00", "     64,00", "    36"}));
    EXPECT_EQ(textsAt(list->pages[0], 42),
              QStringList{"Listado Resumen Trabajadores en el mes de MARZO del Ejercicio 2026"});
}

TEST_F(WithholdingList, ADamagedMonthIsInTheYearlyListOnly) {
    addPayslip("00010001", "2026  ", "X01234567L", "Pérez, Lucía", "250.00", "5.00", "0", 10);
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 31);
    const std::optional<PrintedDocument> year = withholdingListDocument(kYear, "T", kNif);
    ASSERT_TRUE(year.has_value());
    EXPECT_EQ(textsAt(year->pages[0], 104).value(2), QStringLiteral("  1.250,00"));
    const std::optional<PrintedDocument> quarter = withholdingListDocument(kYear, "1", kNif);
    ASSERT_TRUE(quarter.has_value());
    EXPECT_EQ(textsAt(quarter->pages[0], 104).value(2), QStringLiteral("  1.000,00"));
}

TEST_F(WithholdingList, APeriodWithoutPayslipsSaysSoAndPrintsNothing) {
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00");
    addPayslip("00010001", "202604", "X01234567L", "Pérez, Lucía", "1000.00", "0", "0", 30, "B12345678");
    kit::RecordingPrinter printer;
    for (const char* period : {"2", "02", "4"}) {
        kit::MessageScript script;
        script.info(QStringLiteral("I.R.P.F."),
                    QStringLiteral("No hay nóminas de ese periodo para este empleador."));
        QZLISTIRPF(kYear, QString::fromLatin1(period), kNif);
    }
    kit::MessageScript script;
    script.info(QStringLiteral("I.R.P.F."),
                QStringLiteral("No hay nóminas de ese periodo para este empleador."));
    QZLISTIRPF(QStringLiteral("2025"), QStringLiteral("T"), kNif);
    EXPECT_TRUE(printer.calls().isEmpty());
}

TEST_F(WithholdingList, PrintsThroughTheJobAndPutsEveryPositionBack) {
    addCard("00010001", "X01234567L", "Pérez, Lucía");
    addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00");
    const uint32_t selected =
        addPayslip("00010001", "202602", "X01234567L", "Pérez, Lucía", "1000.00", "20.00");
    panelPositions("00010001", selected);
    const TablePosition payslips = positionOf(kPayslips), workers = positionOf(kWorkers);

    kit::RecordingPrinter printer;
    TablePosition duringPreview;
    printer.onEnd([&](kit::PrintJob&) { duringPreview = positionOf(kPayslips); });
    QZLISTIRPF(kYear, QStringLiteral("T"), kNif);
    EXPECT_EQ(printer.calls().value(0), QStringLiteral("start Listado trabajadoras ejercicio 2026"));
    EXPECT_TRUE(printer.calls().contains(QStringLiteral("font Arial 83 bold")));
    EXPECT_EQ(printer.calls("startPage").size(), 1);
    EXPECT_EQ(duringPreview, payslips);  // read and put back before the job started
    EXPECT_EQ(positionOf(kPayslips), payslips);
    EXPECT_EQ(positionOf(kWorkers), workers);

    // The same inside the window: the payslips in the window's order and scope.
    runtime::WorkArea& area = runtime::Database::require(kPayslips);
    area.setOrder(QStringLiteral("IRPF"));
    area.setScope(kYear + kNif);
    area.goTo(selected);
    const TablePosition window = positionOf(kPayslips);
    printer.clear();
    QZLISTIRPF(kYear, QStringLiteral("01"), kNif);
    EXPECT_EQ(positionOf(kPayslips), window);
    printer.setNoDevice(true);
    kit::MessageScript script;
    script.stop(
        QStringLiteral("I.R.P.F."),
        QStringLiteral("No se ha podido abrir el dispositivo para la vista previa. Revise la impresora "
                       "instalada."));
    QZLISTIRPF(kYear, QStringLiteral("T"), kNif);
    EXPECT_EQ(positionOf(kPayslips), window);
}

}  // namespace
