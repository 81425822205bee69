// The batch payroll on temporary data folders prepared as at start-up: one
// relation or all, regeneration, every stop with its text and the staged
// checks (the month prompt is tested with the screens).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "payroll/BatchPayroll.h"
#include "payroll/OfficialTables.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/payroll/PayrollTestSupport.h"
#include "tests/support/HeldTable.h"

using namespace datastore;
using namespace payroll;

using payroll_tests::addRecord;
using payroll_tests::dec;
using payroll_tests::Fields;
using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

namespace {

// Runs QZNOMLOTE on DBF files in a temporary folder, and QZPIDEMES, the prompt that asks for the
// month, on a dialog driven by a hook. A batch test writes worker cards, scripts the boxes in the
// order they must appear, runs the month and reads the payslips back from HNOMINA by record
// number. Stops are checked on the bytes of the table, which have to be committed before the first
// reading. The prompt tests change the dialog hook, the clock and the loaded resources, which are
// shared by the whole process and so are put back.
const QString kNoDays = QStringLiteral("No hay relaciones con días de alta en el mes elegido.");

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BatchPayrollTest : public payroll_tests::PreparedFolderTest {
public:
    uint32_t worker(const char* number, const char* name, Fields extra = {}) {
        return payroll_tests::addBatchWorker(number, name, std::move(extra));
    }
    static void waitBox(kit::MessageScript& s, const char* mmyyyy) {
        s.wait("Nóminas", QStringLiteral("Calculando las nóminas de ") + mmyyyy + QStringLiteral("..."));
    }
    Value payslipField(uint32_t recno, const char* field) {
        runtime::WorkArea& p = Database::require("HNOMINA");
        p.goTo(recno);
        return p.fieldGet(QString::fromLatin1(field));
    }
};

TEST_F(BatchPayrollTest, OneRelationForAWholeMonthAppendsOneCalculatedPayslip) {
    worker("0001", "ANA PÉREZ");
    kit::MessageScript script;
    waitBox(script, "03/2026");
    script.info("Nóminas", "1 nómina(s) calculadas.");
    // A key limits the batch to one relation; an empty key runs all of them.
    ASSERT_TRUE(QZNOMLOTE("202603", "00010001"));
    runtime::WorkArea& p = Database::require("HNOMINA");
    // The batch needs HNOMINA in exclusive mode and must hand it back shared, or other stations
    // would stay locked out.
    EXPECT_TRUE(p.table().isShared());
    ASSERT_EQ(p.lastRec(), 1u);
    // The number is the month followed by the worker's number: 202603 and 0001.
    EXPECT_EQ(payslipField(1, "AnMesNum").text(), QStringLiteral("2026030001"));
    EXPECT_EQ(payslipField(1, "NifEmpre").text(), QStringLiteral("012345678Z"));
    EXPECT_EQ(payslipField(1, "TotDev").number(), Decimal(1000));
    EXPECT_EQ(payslipField(1, "Liquido").number(), dec("917.91"));
    EXPECT_EQ(payslipField(1, "EmpNeto").number(), dec("216.03"));
    EXPECT_TRUE(payslipField(1, "TiposOK").logical());
    // A finished batch leaves no working folder and no QZ_NOM_LOTE.JSON behind.
    EXPECT_TRUE(QDir("RECUPERACION").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists("QZ_NOM_LOTE.JSON"));
    p.setOrder("CLAVENOM");
    // The order's key is the relation followed by the month, 00010001 and 202603. Finding it shows
    // that the new payslip is in the index and not only in the table.
    EXPECT_TRUE(p.seek("00010001202603"));
    EXPECT_TRUE(p.table().checkIndexes().isOk());
}

TEST_F(BatchPayrollTest, PartialMonthsAndHourlyPayComeFromTheCard) {
    // Hired on the 16th, she has 16 days in March, from the 16th to the 31st. The salary is shared
    // over 30 days and not over 31: 1000 * 16 / 30 = 533.33. RetMes keeps the whole 1000.
    worker("0001", "ANA", {{"Antiguedad", Date(2026, 3, 16)}});
    // Hourly pay ignores the fixed 1000 of the default card: 9.55 * 40 = 382.00.
    worker("0002", "EVA", {{"Modo", "H"}, {"PrecioHora", dec("9.55")}, {"HorasMes", Decimal(40)}});
    kit::MessageScript script;
    waitBox(script, "03/2026");
    script.info("Nóminas", "2 nómina(s) calculadas.");
    ASSERT_TRUE(QZNOMLOTE("202603", ""));
    EXPECT_EQ(payslipField(1, "Salario").number(), dec("533.33"));
    EXPECT_EQ(payslipField(1, "RetMes").number(), Decimal(1000));
    EXPECT_EQ(payslipField(1, "TDias").number(), Decimal(16));
    EXPECT_EQ(payslipField(2, "Salario").number(), dec("382.00"));
    EXPECT_EQ(payslipField(2, "HorasMes").number(), Decimal(40));
    // The wait box counted the cards walked, up to all of them.
    EXPECT_EQ(script.progressReported(), (std::vector<int>{0, 1, 2}));
}

TEST_F(BatchPayrollTest, AnExistingPayslipIsRegeneratedOnlyAfterYes) {
    worker("0001", "ANA PÉREZ");
    {
        kit::MessageScript script;
        waitBox(script, "03/2026");
        script.info("Nóminas", "1 nómina(s) calculadas.");
        ASSERT_TRUE(QZNOMLOTE("202603", "00010001"));
    }
    const QString listed = QStringLiteral(
        "Esa nómina ya existe; para generarla de nuevo hay que eliminarla previamente.\r\nMes/año: "
        "03/2026\r\n"
        "GARCÍA LUZ (0001) / ANA PÉREZ [00010001]\r\n");
    const QString question = QStringLiteral(
        "¿Quiere eliminar automáticamente las nóminas indicadas de este mes/año y generarlas de nuevo?\r\n"
        "No se cambia ningún otro mes ni relación.");
    Database::commitAll();
    const QByteArray before = readAll("HNOMINA.DBF");
    {
        kit::MessageScript script;
        script.info("Nóminas existentes", listed).yesNo("Eliminar y regenerar", question, false);
        script.stop("Nóminas", "Operación cancelada. No se ha eliminado ni escrito nada.");
        EXPECT_FALSE(QZNOMLOTE("202603", "00010001"));
    }
    EXPECT_EQ(readAll("HNOMINA.DBF").mid(32), before.mid(32));
    {
        kit::MessageScript script;
        script.info("Nóminas existentes", listed).yesNo("Eliminar y regenerar", question, true);
        waitBox(script, "03/2026");
        script.info("Nóminas", "1 nómina(s) calculadas.");
        EXPECT_TRUE(QZNOMLOTE("202603", "00010001"));
    }
    EXPECT_EQ(Database::require("HNOMINA").lastRec(), 1u);
}

TEST_F(BatchPayrollTest, ADeletedPayslipStaysDeletedAndIsNotListed) {
    worker("0001", "ANA");
    const uint32_t old =
        addRecord("HNOMINA", {{"AnMesNum", "2026030001"}, {"AnMes", "202603"}, {"ClaveNom", "00010001"}});
    payroll_tests::deleteRecord("HNOMINA", old);
    kit::MessageScript script;
    waitBox(script, "03/2026");
    script.info("Nóminas", "1 nómina(s) calculadas.");
    ASSERT_TRUE(QZNOMLOTE("202603", "00010001"));
    runtime::WorkArea& p = Database::require("HNOMINA");
    ASSERT_EQ(p.lastRec(), 2u);
    p.goTo(1);
    EXPECT_TRUE(p.deleted());
    p.goTo(2);
    EXPECT_FALSE(p.deleted());
}

// One batch that must fail: the cards it starts from, the relation asked for and the boxes
// expected, with the closing one last.
struct StopCase {
    const char* what;
    std::function<void(BatchPayrollTest&)> setup;
    QString key;
    // Each entry is split at the bars, so neither a title nor a text may contain one.
    QStringList boxes;  // "kind|title|text" before the closing stop
    QString closing;
};

TEST_F(BatchPayrollTest, EveryStopLeavesThePayslipTableAsItWas) {
    const StopCase cases[] = {
        {"leave before hire, even outside the month",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA ");
             t.worker("0002", "EVA", {{"Antiguedad", Date(2025, 5, 1)}, {"FechaB", Date(2025, 4, 1)}});
         },
         "",
         {},
         "Fecha de alta/baja incoherente en EVA. No se ha guardado el lote."},
        {"no registration date",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"Antiguedad", Date()}});
         },
         "",
         {},
         "Fecha de alta/baja incoherente en ANA. No se ha guardado el lote."},
        {"two cards of one relation: the first cannot be calculated",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA");
             t.worker("0001", "ANA OTRA");
         },
         "",
         {"stop|Nómina|No hay una única ficha de trabajadora para esta nómina. Revise su relación, sin "
          "cambiar "
          "históricos."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
        {"two large-family workers of one employer at the same time",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"FamNum", true}});
             t.worker("0002", "EVA", {{"FamNum", true}});
         },
         "",
         {"stop|Trabajadora|Ya hay otra cuidadora con familia numerosa en fechas coincidentes para este "
          "empleador."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
        {"left before the month",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"FechaB", Date(2026, 2, 28)}});
         },
         "00010001",
         {},
         kNoDays},
        {"a worker without employer, all relations",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"ClaveTra", ""}});
         },
         "",
         {"stop|Nóminas|La trabajadora no tiene una relación válida con su empleador."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
        {"no employer record",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"ClaveTra", "00090001"}});
         },
         "",
         {"stop|Nóminas|No hay un único empleador para esta relación."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
        {"bad card amounts",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"IrpfTra", Decimal(-1)}});
         },
         "",
         {"stop|Nóminas|Revise salario, pagas, especie e IRPF de la ficha."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
        {"hourly card without hours",
         [](BatchPayrollTest& t) {
             t.worker("0001", "ANA", {{"Modo", "H"}, {"PrecioHora", Decimal(9)}});
         },
         "",
         {"stop|Nóminas|Con salario por horas la ficha necesita precio hora y horas al mes."},
         "No se puede calcular ANA. No se ha guardado ninguna nómina."},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        {
            runtime::WorkArea& w = Database::require("HTRABAJA");
            for (uint32_t n = 1; n <= w.lastRec(); ++n) payroll_tests::deleteRecord("HTRABAJA", n);
        }
        c.setup(*this);
        Database::commitAll();
        const QByteArray before = readAll("HNOMINA.DBF");
        kit::MessageScript script;
        waitBox(script, "03/2026");
        for (const QString& box : c.boxes) {
            const QStringList parts = box.split(QLatin1Char('|'));
            script.stop(parts[1], parts[2]);
        }
        script.stop("Nóminas", c.closing);
        EXPECT_FALSE(QZNOMLOTE("202603", c.key));
        EXPECT_EQ(readAll("HNOMINA.DBF").mid(32), before.mid(32));
        EXPECT_TRUE(Database::require("HNOMINA").table().isShared());
    }
}

TEST_F(BatchPayrollTest, AYearWithoutRateTableStopsAtTheFirstWorker) {
    worker("0001", "ANA");
    kit::MessageScript script;
    waitBox(script, "03/2024");
    script.stop("Calcular",
                "No hay tabla en HTABLAS para el año 2024.\r\nGrábela en Datos de... / Tablas por año.");
    script.stop("Nóminas", "No se puede calcular ANA. No se ha guardado ninguna nómina.");
    EXPECT_FALSE(QZNOMLOTE("202403", ""));
    EXPECT_EQ(Database::require("HNOMINA").lastRec(), 0u);
}

TEST_F(BatchPayrollTest, ATableHeldElsewhereStopsBeforeAnythingIsRead) {
    worker("0001", "ANA");
    Database::closeAll();
    {
        test_support::HeldTable other("HNOMINA", runtime::ShareMode::Shared);
        ASSERT_TRUE(other.held());
        for (const QString& t : mainTables()) ASSERT_NE(Database::use(t, t, runtime::ShareMode::Shared), 0);
        kit::MessageScript script;
        // The opening's runtime error: a sharing violation (32) on the held table.
        script.stop("Nóminas",
                    "Apertura exclusiva de HNOMINA.DBF: Error de apertura\r\nFichero: HNOMINA.DBF\r\n"
                    "Error SO: 32 / subcodigo: 1001");
        EXPECT_FALSE(QZNOMLOTE("202603", ""));
    }
    for (const QString& t : mainTables())
        EXPECT_TRUE(Database::area(t) && Database::area(t)->table().isShared());
}

}  // namespace
