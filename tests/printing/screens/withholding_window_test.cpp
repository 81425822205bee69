// The withholding window through the real template "IRPF2": the totals and the payslip list it
// shows, the year it is opened for, its buttons, the refusals and mends, a missing template or
// control, and the state it leaves when it closes.
#include "tests/printing/screens/WithholdingScreenTest.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "kit/controls/Button.h"
#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "tests/support/Printers.h"

using namespace printing;
using namespace test_support;

namespace printing_tests {
namespace {

const QString kTitle = QStringLiteral("I.R.P.F.");

// The first 25 characters of a name as the field holds it (blank padded).
QString padded(const char* name) {
    return QString::fromUtf8(name).leftJustified(25);
}

class WithholdingWindow : public WithholdingScreenTest {
protected:
    // Lucía paid in January, April and May, Marta in April, all of 2026; one payslip of 2025.
    void addFourPayslips() {
        addEmployer();
        addPayslip("00010001", "202601", "X01234567L", "Pérez, Lucía", "1000.00", "20.00");
        addPayslip("00010001", "202604", "X01234567L", "Pérez, Lucía", "1100.00", "22.00");
        addPayslip("00010001", "202605", "X01234567L", "Pérez, Lucía", "1200.00", "24.00");
        addPayslip("00010002", "202604", "023456789D", "Ruiz, Marta", "800.00", "8.00");
        addPayslip("00010002", "202504", "023456789D", "Ruiz, Marta", "9000.00", "90.00");
    }
    static QStringList periodTexts(kit::Dialog& window, int firstId) {
        return {text(window, firstId), text(window, firstId + 1), text(window, firstId + 2)};
    }
};

TEST_F(WithholdingWindow, WithoutAnEmployerItSaysSoAndOpensNothing) {
    kit::MessageScript script;
    script.info(kTitle, QStringLiteral("No hay ningún empleador seleccionado."));
    EXPECT_FALSE(inWindow([](kit::Dialog&) {}));
    EXPECT_EQ(resyncs_, 0);
}

TEST_F(WithholdingWindow, TotalsAndPayslipsOfTheEmployersYear) {
    addFourPayslips();
    panelPositions("00010001", 2);
    QString title, year, label;
    QStringList q1, q2, q3, q4, all, january, april, may, december;
    bool boldQuarter = false, boldMonth = true;
    std::vector<QStringList> rows;
    TablePosition duringWindow;
    EXPECT_TRUE(inWindow([&](kit::Dialog& window) {
        title = window.windowTitle();
        year = text(window, 201);
        label = text(window, 202);
        q1 = periodTexts(window, 110), q2 = periodTexts(window, 210), q3 = periodTexts(window, 310);
        q4 = periodTexts(window, 410), all = periodTexts(window, 510);
        january = periodTexts(window, 1110), april = periodTexts(window, 4110),
        may = periodTexts(window, 5110);
        december = periodTexts(window, 12110);
        boldQuarter = window.widget(211)->font().bold();
        boldMonth = window.widget(4111)->font().bold();
        for (int r = 0; r < list(window)->model()->rowCount(); ++r) rows.push_back(row(window, r));
        duringWindow = positionOf(kPayslips);
    }));
    EXPECT_EQ(title, QStringLiteral("Listados y certificado de retenciones I.R.P.F."));
    EXPECT_EQ(year, QStringLiteral("2026"));
    EXPECT_EQ(label, QStringLiteral("0001-García López, Ana"));
    EXPECT_EQ(q1, (QStringList{"1", "  1.000,00", "     20,00"}));
    EXPECT_EQ(q2, (QStringList{"2", "  3.100,00", "     54,00"}));
    EXPECT_EQ(q3, (QStringList{"0", "      0,00", "      0,00"}));
    EXPECT_EQ(q4, (QStringList{"0", "      0,00", "      0,00"}));
    EXPECT_EQ(all, (QStringList{"2", "  4.100,00", "     74,00"}));
    EXPECT_EQ(january, (QStringList{"1", "  1.000,00", "     20,00"}));
    EXPECT_EQ(april, (QStringList{"2", "  1.900,00", "     30,00"}));
    EXPECT_EQ(may, (QStringList{"1", "  1.200,00", "     24,00"}));
    EXPECT_EQ(december, (QStringList{"0", "      0,00", "      0,00"}));
    EXPECT_TRUE(boldQuarter);
    EXPECT_FALSE(boldMonth);
    // By document, then by month.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0],
              (QStringList{"Abril", padded("Ruiz, Marta"), " 023456789D ", "     800,00 ", "       8,00 "}));
    EXPECT_EQ(rows[1],
              (QStringList{"Enero", padded("Pérez, Lucía"), " X01234567L ", "   1.000,00 ", "      20,00 "}));
    EXPECT_EQ(rows[3].value(0), QStringLiteral("Mayo"));
    // While open: the tag IRPF on the employer's year, at its first payslip.
    EXPECT_EQ(duringWindow.order, QStringLiteral("IRPF"));
    EXPECT_EQ(duringWindow.top, QStringLiteral("2026012345678Z"));
    EXPECT_EQ(duringWindow.bottom, QStringLiteral("2026012345678Z"));
    EXPECT_EQ(duringWindow.record, 4u);
    // Closed: no scope of the window left, the panel re-synchronised once.
    EXPECT_EQ(resyncs_, 1);
    EXPECT_EQ(afterClose_.top, std::nullopt);
    EXPECT_EQ(afterClose_.bottom, std::nullopt);
    EXPECT_EQ(runtime::Database::selected(), runtime::Database::area(kEmployers)->number());
}

TEST_F(WithholdingWindow, TwoRegistrationsAreOneWorkerAndADamagedMonthCountsNowhere) {
    addEmployer();
    addPayslip("00010001", "202604", "X01234567L", "Pérez, Lucía", "1100.00", "22.00");
    addPayslip("00010003", "202604", "X01234567L", "Pérez, Lucía", "300.50", "3.01");
    addPayslip("00010001", "2026  ", "X01234567L", "Pérez, Lucía", "777.00", "7.00");
    panelPositions("00010001", 1);
    QStringList q2, all, april;
    std::vector<QStringList> rows;
    inWindow([&](kit::Dialog& window) {
        q2 = periodTexts(window, 210), all = periodTexts(window, 510), april = periodTexts(window, 4110);
        for (int r = 0; r < list(window)->model()->rowCount(); ++r) rows.push_back(row(window, r));
    });
    EXPECT_EQ(q2, (QStringList{"1", "  1.400,50", "     25,01"}));
    EXPECT_EQ(all, q2);
    EXPECT_EQ(april, q2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0],
              (QStringList{"", padded("Pérez, Lucía"), " X01234567L ", "     777,00 ", "       7,00 "}));
}

TEST_F(WithholdingWindow, AnEmployerWithoutPayslipsInTheYear) {
    addEmployer();
    addPayslip("00010001", "202504", "X01234567L", "Pérez, Lucía", "1100.00", "22.00");
    runtime::Clock::setFixedToday(QDate(2026, 3, 5));
    panelPositions("00010001", 1);
    runtime::Database::require(kPayslips).setScope(QStringLiteral("XXXXXXXX"));  // no payslip selected
    runtime::Database::require(kPayslips).goTop();
    kit::RecordingPrinter printer;
    QStringList all;
    int rows = -1;
    inWindow([&](kit::Dialog& window) {
        all = periodTexts(window, 510);
        rows = list(window)->model()->rowCount();
        kit::MessageScript script;
        script.info(kTitle, QStringLiteral("No hay ninguna nómina seleccionada."));
        script.info(kTitle, QStringLiteral("No hay nóminas de ese periodo para este empleador."));
        kit::DialogDriver drive(window);
        drive.click(109);
        drive.click(155);
    });
    EXPECT_EQ(all, (QStringList{"0", "      0,00", "      0,00"}));
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(printer.calls().isEmpty());
}

TEST_F(WithholdingWindow, TheYearIsThatOfTheSelectedPayslip) {
    addFourPayslips();
    runtime::Clock::setFixedToday(QDate(2027, 1, 15));
    panelPositions("00010002", 5);  // Marta's payslip of April 2025
    QString year, tip;
    QStringList all;
    inWindow([&](kit::Dialog& window) {
        year = text(window, 201);
        all = periodTexts(window, 510);
        tip = window.widget(155)->toolTip();
    });
    EXPECT_EQ(year, QStringLiteral("2025"));
    EXPECT_EQ(all, (QStringList{"1", "  9.000,00", "     90,00"}));
    EXPECT_EQ(tip, QStringLiteral("Listado resumen trabajadoras Ejercicio 2025"));
}

TEST_F(WithholdingWindow, TheCertificateIsOfTheRowMovedToInTheList) {
    addFourPayslips();
    panelPositions("00010002", 4);  // Marta's April payslip selected in the panel
    kit::RecordingPrinter printer;
    QString date;
    inWindow([&](kit::Dialog& window) {
        date = qobject_cast<QLineEdit*>(window.widget(108))->text();
        clickRow(window, 2);  // Lucía's April payslip
        kit::DialogDriver(window).click(109);
    });
    runtime::Clock::reset();
    EXPECT_EQ(date, runtime::Date::fromQDate(runtime::Clock::today()).toText());
    EXPECT_EQ(printer.calls().value(0), QStringLiteral("start Certificado de retenciones I.R.P.F."));
    const QStringList texts = printer.calls("text");
    EXPECT_EQ(texts.filter(QStringLiteral("\"Pérez, Lucía\"")).size(), 1);
    EXPECT_TRUE(texts.filter(QStringLiteral("Ruiz")).isEmpty());
    EXPECT_EQ(texts.filter(QStringLiteral("\"  3.300,00\"")).size(), 1);  // her three payslips of 2026
}

TEST_F(WithholdingWindow, AnEmptyCertificateDateIsRefusedWithTheFocusOnTheDate) {
    addFourPayslips();
    panelPositions("00010001", 1);
    kit::RecordingPrinter printer;
    int focused = 0;
    inWindow([&](kit::Dialog& window) {
        kit::DialogDriver drive(window);
        drive.focus(108);
        qobject_cast<QLineEdit*>(window.widget(108))->selectAll();
        drive.key(Qt::Key_Backspace);
        kit::MessageScript script;
        script.info(kTitle, QStringLiteral("Indique la fecha del certificado."));
        drive.click(109);
        kit::DialogDriver::settle();
        focused = drive.focusedId();
    });
    EXPECT_EQ(focused, 108);
    EXPECT_TRUE(printer.calls().isEmpty());
}

TEST_F(WithholdingWindow, PayslipsWithAnotherNifAreAnnouncedBeforeTheWindowShows) {
    addFourPayslips();
    addPayslip("00010001", "202602", "X01234567L", "Pérez, Lucía", "1000.00", "20.00", "0", 30, "B12345678");
    addPayslip("00010002", "202602", "023456789D", "Ruiz, Marta", "800.00", "8.00", "0", 30, "B12345678");
    panelPositions("00010001", 1);
    kit::MessageScript script;
    script.info(kTitle,
                QStringLiteral("Hay 2 nómina(s) de 2026 de este empleador con otro NIF (B12345678). No se "
                               "incluyen en estos totales."));
    QStringList all;
    int shownBefore = -1;
    inWindow([&](kit::Dialog& window) {
        shownBefore = int(script.shown().size());
        all = periodTexts(window, 510);
    });
    EXPECT_EQ(shownBefore, 1);
    EXPECT_EQ(all, (QStringList{"2", "  4.100,00", "     74,00"}));
}

TEST_F(WithholdingWindow, ButtonsPrintTheirListsAndSalirAndEscClose) {
    addFourPayslips();
    panelPositions("00010001", 1);
    kit::RecordingPrinter printer;
    QStringList tips, captions;
    bool closedBySalir = false;
    inWindow([&](kit::Dialog& window) {
        for (int id : {109, 155, 601, 604, 6601, 6603, 6612}) tips << window.widget(id)->toolTip();
        for (int id : {101, 109}) captions << qobject_cast<QAbstractButton*>(window.widget(id))->text();
        kit::DialogDriver drive(window);
        drive.click(602);
        drive.click(6604);
        drive.click(101);
        kit::DialogDriver::settle();
        closedBySalir = !window.isVisible();
    });
    EXPECT_EQ(tips, (QStringList{"Imprimir el certificado de retenciones de la trabajadora seleccionada",
                                 "Listado resumen trabajadoras Ejercicio 2026",
                                 "Listado resumen trabajadoras PRIMER TRIMESTRE 2026",
                                 "Listado resumen trabajadoras CUARTO TRIMESTRE 2026",
                                 "Listado resumen trabajadoras ENERO/2026",
                                 "Listado resumen trabajadoras MARZO/2026",
                                 "Listado resumen trabajadoras DICIEMBRE/2026"}));
    EXPECT_EQ(captions, (QStringList{"    Salir", "    Certificado de retenciones I.R.P.F."}));
    EXPECT_TRUE(closedBySalir);
    EXPECT_EQ(printer.calls("start "), (QStringList{"start Listado trabajadoras ejercicio 2026",
                                                    "start Listado trabajadoras ejercicio 2026"}));
    const QStringList texts = printer.calls("text");
    EXPECT_EQ(texts.filter(QStringLiteral("en el SEGUNDO TRIMESTRE del Ejercicio 2026")).size(), 1);
    EXPECT_EQ(texts.filter(QStringLiteral("en el mes de ABRIL del Ejercicio 2026")).size(), 1);
    EXPECT_EQ(resyncs_, 1);

    bool closedByEsc = false;
    inWindow([&](kit::Dialog& window) {
        kit::DialogDriver drive(window);
        drive.focus(108);
        drive.key(Qt::Key_Escape);
        kit::DialogDriver::settle();
        closedByEsc = !window.isVisible();
    });
    EXPECT_TRUE(closedByEsc);
    EXPECT_EQ(resyncs_, 2);
}

TEST_F(WithholdingWindow, AMissingTemplateOrControlIsReportedAndCleanedUp) {
    addFourPayslips();
    for (const QString& library : {QString(), QStringLiteral(NODIRA_IRPF2_WITHOUT_6612)}) {
        SCOPED_TRACE(library.isEmpty() ? "no library" : "IRPF2 without control 6612");
        kit::ResourceLibrary::unload();
        if (!library.isEmpty()) {
            ASSERT_NE(kit::ResourceLibrary::load(library), 0u);
        }
        panelPositions("00010001", 1);
        const int before = resyncs_;
        kit::MessageScript script;
        script.stop(kTitle,
                    QStringLiteral("No se ha podido abrir la ventana I.R.P.F.; probablemente falta el "
                                   "recurso IRPF2 en QZ.DLL."));
        EXPECT_FALSE(inWindow([](kit::Dialog&) {}));
        EXPECT_EQ(resyncs_, before + 1);
        EXPECT_EQ(afterClose_.order, QStringLiteral("IRPF"));
        EXPECT_EQ(afterClose_.top, std::nullopt);
        EXPECT_EQ(runtime::Database::selected(), runtime::Database::area(kEmployers)->number());
    }
}

}  // namespace
}  // namespace printing_tests
