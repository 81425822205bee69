// Pictures of the four record forms, every tab page, for the documentation:
// run with NODIRA_SCREENSHOT_DIR set (under a real X server for true fonts).
#include "tests/records/screens/RecordsTestSupport.h"

#include "kit/services/MessageScript.h"
#include "records/screens/RecordForm.h"

#include <QApplication>

using namespace records;

namespace records_tests {
namespace {

class RecordScreenshots : public RecordsTest {
protected:
    void SetUp() override {
        folder_ = qEnvironmentVariable("NODIRA_SCREENSHOT_DIR");
        if (folder_.isEmpty()) GTEST_SKIP() << "set NODIRA_SCREENSHOT_DIR to save records-*.png";
        RecordsTest::SetUp();
        QDir().mkpath(folder_);
        addOfficialRateTable("2026");
        addRecord(QStringLiteral("HEMPRESA"), {{"NumCliente", "0001"},
                                               {"Nombre", "García López, Ana"},
                                               {"Nif", "012345678Z"},
                                               {"Naf", "28123456742"},
                                               {"Telefono", "912345678"},
                                               {"Correo", "ana.garcia@example.org"},
                                               {"SgDomi", "CL"},
                                               {"Domicilio", "Mayor"},
                                               {"NumDomi", "12, 3º B"},
                                               {"Cpostal", "28013"},
                                               {"Localidad", "Madrid"},
                                               {"Provincia", "Madrid"}});
        addRecord(QStringLiteral("HTRABAJA"), {{"NumTrabaja", "0001"},
                                               {"DniTra", "X01234567L"},
                                               {"NombreTra", "Lucía Pérez Ñúñez"},
                                               {"NaciTra", Date(1980, 5, 17)},
                                               {"NafTra", "281234567840"},
                                               {"SgTra", "AV"},
                                               {"DomiTra", "de la Constitución"},
                                               {"NumDoTra", "7"},
                                               {"CposTra", "28045"},
                                               {"LocaTra", "Madrid"},
                                               {"ProvinTra", "Madrid"},
                                               {"MovilTra", "612345678"},
                                               {"Correo", "lucia@example.org"},
                                               {"CateTra", "Cuidadora"},
                                               {"Antiguedad", Date(2020, 1, 1)},
                                               {"Contrato", "I"},
                                               {"Jornada", "C"},
                                               {"Modo", "M"},
                                               {"SalarioFij", Decimal(1000)},
                                               {"NumPagas", Decimal(2)},
                                               {"PagasEx", Decimal(500)},
                                               {"IrpfTra", Decimal(2)},
                                               {"ClaveTra", "00010001"}});
        addRecord(QStringLiteral("HNOMINA"), {{"AnMesNum", "2026030001"},
                                              {"NumTra", "0001"},
                                              {"Dni", "X01234567L"},
                                              {"Nombre", "Lucía Pérez Ñúñez"},
                                              {"Contrato", "I"},
                                              {"Modo", "M"},
                                              {"Salario", Decimal(1000)},
                                              {"PorIRPF", Decimal(2)},
                                              {"ClaveNom", "00010001"},
                                              {"AnMes", "202603"},
                                              {"Anotacion", "Marzo"}});
    }

    void shoot(const QString& table, const QString& title, const QString& stem) {
        runtime::Database::require(table).goTo(1);
        int pages = 0;
        InDialog body([&](kit::Dialog& dialog) {
            kit::Folder& folder = kit::Folder::of(dialog, 103);
            pages = folder.pageCount();
            for (int i = 0; i < pages; ++i) {
                folder.setCurrentPage(i);
                kit::DialogDriver::settle();
                QApplication::processEvents();
                const QString file =
                    QDir(folder_).filePath(QStringLiteral("records-%1-%2.png").arg(stem).arg(i + 1));
                EXPECT_TRUE(dialog.grab().save(file)) << file.toStdString();
            }
            dialog.end(false);
        });
        kit::MessageScript script;
        QZFICHA(table, false, title);
        EXPECT_GT(pages, 0) << stem.toStdString();
    }

    QString folder_;
};

TEST_F(RecordScreenshots, EveryFormAndPage) {
    shoot(QStringLiteral("HEMPRESA"), QStringLiteral("Ficha del empleador"), QStringLiteral("employer"));
    shoot(QStringLiteral("HTRABAJA"), QStringLiteral("Ficha de la trabajadora"), QStringLiteral("worker"));
    shoot(QStringLiteral("HNOMINA"), QStringLiteral("Nómina de Lucía Pérez Ñúñez"),
          QStringLiteral("payslip"));
    shoot(QStringLiteral("HTABLAS"), QStringLiteral("Tabla por año"), QStringLiteral("ratetable"));
}

}  // namespace
}  // namespace records_tests
