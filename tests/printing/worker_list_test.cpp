// The printed list of workers: its header and six-line block laid out as print items, five
// blocks a page, the worker table's order followed and its record put back, and nothing printed
// without workers.
#include "printing/WorkerList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "datastore/TablePreparation.h"
#include "kit/services/MessageScript.h"
#include "kit/services/RecordingPrinter.h"
#include "printing/ModuleState.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"
#include "tests/support/Records.h"

using namespace printing;
using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using test_support::addRecord;
using test_support::Fields;

namespace {

class WorkerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        Database::setDeletedHidden(true);
        runtime::Clock::setFixedToday(QDate(2026, 5, 4));
        kit::MessageScript boxes;
        ASSERT_TRUE(datastore::QZPREPARAFICHEROS());
        printing::resetModuleState();
        addRecord("HEMPRESA", {{"NumCliente", "0001"}, {"Nombre", "GARCÍA LUZ"}, {"Nif", "012345678Z"}});
        Database::require("HTRABAJA").setOrder("NOMBRETRA");  // as the list opens
    }
    void TearDown() override {
        Database::closeAll();
        runtime::Clock::reset();
        QDir::setCurrent(previous_);
    }
    static uint32_t addWorker(const char* number, const char* name, const char* dni, const char* relation,
                              const Fields& more = {}) {
        Fields fields = {{"NumTrabaja", number}, {"NombreTra", name}, {"DniTra", dni}, {"ClaveTra", relation},
                         {"Jornada", "C"},       {"Contrato", "I"},   {"Modo", "M"}};
        fields.insert(fields.end(), more.begin(), more.end());
        return addRecord("HTRABAJA", fields);
    }
    // The texts the recorded job drew, in order.
    static QStringList texts(const kit::RecordingPrinter& printer) {
        QStringList out;
        for (const QString& call : printer.calls("text")) out << call.mid(call.indexOf(u'"') + 1).chopped(1);
        return out;
    }
    QTemporaryDir dir_;
    QString previous_;
};

TEST_F(WorkerListTest, TheHeaderAndABlockAreLaidOutAsTheirTablesSay) {
    addWorker("0007", "  López Díaz, Ana ", "012345678Z", "00010007",
              {{"NafTra", "281234567840"},
               {"NaciTra", Date(1980, 2, 29)},
               {"MovilTra", "600111222"},
               {"Correo", "ana@example.org"},
               {"SgTra", "CL"},
               {"DomiTra", "MAYOR"},
               {"NumDoTra", "12,2 3 B"},
               {"CposTra", "28001"},
               {"LocaTra", "MADRID"},
               {"ProvinTra", "MADRID"},
               {"Antiguedad", Date(2020, 1, 1)},
               {"CateTra", "LIMPIEZA"},
               {"Jornada", "P"},
               {"HorasSem", Decimal(20)},
               {"Contrato", "F"},
               {"Modo", "H"},
               {"SalarioFij", Decimal(0)},
               {"PrecioHora", Decimal::fromString(u"9.5")},
               {"HorasMes", Decimal::fromString(u"86.67")},
               {"IrpfTra", Decimal(2)},
               {"NumPagas", Decimal(14)},
               {"PagasEx", Decimal::fromString(u"1234.5")},
               {"Prorrata", true},
               {"ValEspecie", Decimal(0)},
               {"Interna", false},
               {"FamNum", true}});
    Database::require("HTRABAJA").goTop();
    PrintPage page;
    QZLTCAB(page);
    EXPECT_EQ(QZLTREG(page, 160), 250.0);
    struct Expected {
        char kind;
        double x, y, width, height;
        QString text;
        double size;
        char align;
    };
    const Expected expected[] = {
        {'T', 30, 20, 782, 14, "LISTADO DE TRABAJADORAS", 10, 'C'},
        {'T', 30, 38, 782, 10, "Fecha: 04-05-2026", 8, 'C'},
        {'L', 30, 54, 782, 0, "", 8, 'L'},
        {'T', 36, 160, 330, 11, "Núm.: 0007  López Díaz, Ana", 10, 'L'},
        {'T', 380, 160, 220, 11, "Empleador: GARCÍA LUZ", 10, 'L'},
        {'T', 620, 160, 192, 11, "DNI/NIE: 012345678Z", 10, 'L'},
        {'T', 36, 174, 180, 10, "N. afiliación S.S.: 281234567840", 8, 'L'},
        {'T', 230, 174, 120, 10, "Nacimiento: 29-02-1980", 8, 'L'},
        {'T', 370, 174, 110, 10, "Móvil: 600111222", 8, 'L'},
        {'T', 490, 174, 322, 10, "Correo: ana@example.org", 8, 'L'},
        {'T', 36, 187, 420, 10, "Domicilio: CL MAYOR 12,2 3 B", 8, 'L'},
        {'T', 470, 187, 200, 10, "C.P./localidad: 28001 MADRID", 8, 'L'},
        {'T', 690, 187, 122, 10, "Provincia: MADRID", 8, 'L'},
        {'T', 36, 200, 120, 10, "Alta: 01-01-2020", 8, 'L'},
        {'T', 170, 200, 120, 10, "Baja: ", 8, 'L'},
        {'T', 300, 200, 160, 10, "Categoría: LIMPIEZA", 8, 'L'},
        {'T', 470, 200, 150, 10, "Contrato: Fijo discontinuo", 8, 'L'},
        {'T', 640, 200, 172, 10, "Jornada: Parcial (20,00 h/sem)", 8, 'L'},
        {'T', 36, 213, 150, 10, "Salario: Por horas", 8, 'L'},
        {'T', 190, 213, 140, 10, "Mensual: 0,00", 8, 'L'},
        {'T', 340, 213, 130, 10, "Precio hora: 9,50", 8, 'L'},
        {'T', 480, 213, 130, 10, "Horas/mes: 86,67", 8, 'L'},
        {'T', 620, 213, 192, 10, "% IRPF: 2,00", 8, 'L'},
        {'T', 36, 226, 150, 10, "Pagas al año: 14", 8, 'L'},
        {'T', 190, 226, 150, 10, "Importe paga: 1.234,50", 8, 'L'},
        {'T', 350, 226, 130, 10, "Prorrateadas: Sí", 8, 'L'},
        {'T', 490, 226, 130, 10, "Especie: 0,00", 8, 'L'},
        {'T', 630, 226, 90, 10, "Interna: No", 8, 'L'},
        {'T', 730, 226, 82, 10, "F. numerosa: Sí", 8, 'L'},
        {'L', 36, 240, 776, 0, "", 8, 'L'},
    };
    ASSERT_EQ(page.size(), std::size(expected));
    for (size_t i = 0; i < page.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        const PrintItem& item = page[i];
        EXPECT_EQ(item.kind, QChar(expected[i].kind));
        EXPECT_EQ(item.x, expected[i].x);
        EXPECT_EQ(item.y, expected[i].y);
        EXPECT_EQ(item.width, expected[i].width);
        EXPECT_EQ(item.height, expected[i].height);
        EXPECT_EQ(item.text, expected[i].text);
        if (item.kind == u'T') {
            EXPECT_EQ(item.size, expected[i].size);
            EXPECT_EQ(item.align, QChar(expected[i].align));
        }
    }
}

TEST_F(WorkerListTest, FiveBlocksAPageInTheListsOrderAndTheRecordPutBack) {
    addWorker("0001", "FUENTES, ANA", "055555555K", "00010001");
    addWorker("0002", "ABAD, EVA", "066666666Q", "00010002");
    const uint32_t selected = addWorker("0003", "DÍAZ, LUZ", "011111111H", "");  // no employer
    addWorker("0004", "CANO, PAZ", "044444444A", "00010004", {{"HorasSem", Decimal(0)}});
    addWorker("0005", "BRAVO, SOL", "033333333P", "00010005");
    addWorker("0006", "ELÍAS, MAR", "022222222J", "00010006");
    runtime::WorkArea& workers = Database::require("HTRABAJA");
    workers.goTo(selected);
    Database::select("HEMPRESA");

    kit::RecordingPrinter printer;
    QZLISTTRA();
    EXPECT_EQ(printer.calls().first(), "start Listado de trabajadoras");
    EXPECT_TRUE(printer.calls().contains("orientation 2"));  // landscape
    EXPECT_EQ(printer.calls("startPage").size(), 2);
    const QStringList drawn = texts(printer);
    QStringList names;
    for (const QString& t : drawn)
        if (t.startsWith("Núm.: ")) names << t;
    EXPECT_EQ(names,
              (QStringList{"Núm.: 0002  ABAD, EVA", "Núm.: 0005  BRAVO, SOL", "Núm.: 0004  CANO, PAZ",
                           "Núm.: 0003  DÍAZ, LUZ", "Núm.: 0006  ELÍAS, MAR", "Núm.: 0001  FUENTES, ANA"}));
    // The sixth starts the second page, under the header again.
    const qsizetype secondPage =
        printer.calls().indexOf("startPage", 1 + printer.calls().indexOf("startPage"));
    const QStringList onSecond = printer.calls().mid(secondPage);
    EXPECT_TRUE(onSecond[1].contains("\"LISTADO DE TRABAJADORAS\""));
    EXPECT_EQ(onSecond.filter("Núm.: ").size(), 1);
    EXPECT_TRUE(onSecond.filter("Núm.: ")[0].contains("FUENTES"));
    EXPECT_TRUE(drawn.contains("Empleador: "));                           // DÍAZ has no employer
    EXPECT_TRUE(drawn.contains("Jornada: Completa"));                     // HorasSem 0: no hours
    EXPECT_EQ(workers.recNo(), selected);                                 // the record put back
    EXPECT_EQ(workers.order(), QStringLiteral("NOMBRETRA"));              // the order left as it was
    EXPECT_EQ(Database::current()->alias(), QStringLiteral("HEMPRESA"));  // and the selected area

    // Sorted by document, the list follows.
    workers.setOrder("DNITRA");
    printer.clear();
    QZLISTTRA();
    names.clear();
    for (const QString& t : texts(printer))
        if (t.startsWith("DNI/NIE: ")) names << t.mid(9);
    EXPECT_EQ(names, (QStringList{"011111111H", "022222222J", "033333333P", "044444444A", "055555555K",
                                  "066666666Q"}));
}

TEST_F(WorkerListTest, WithoutWorkersNothingIsPrinted) {
    kit::RecordingPrinter printer;
    kit::MessageScript script;
    script.info(QStringLiteral("Listado"), QStringLiteral("No hay trabajadoras que listar."));
    QZLISTTRA();
    EXPECT_TRUE(printer.calls().isEmpty());
}

}  // namespace
