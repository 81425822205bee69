// The wage receipt of one payslip: from the panel's command to its preview painted, and saving
// it as a PDF from the preview (the kit's writer replaying the page into Qt's PDF writer).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>

#include "bench/support/BenchMain.h"
#include "datastore/TablePreparation.h"
#include "kit/Application.h"
#include "kit/PagePrinter.h"
#include "kit/Printers.h"
#include "kit/services/TempFolder.h"
#include "printing/screens/Preview.h"
#include "printing/screens/SavingAndSending.h"
#include "runtime/Database.h"
#include "shell/PanelCommands.h"

namespace {

using runtime::Database;
using runtime::Decimal;
using runtime::Value;

void add(const QString& table, const std::vector<std::pair<const char*, Value>>& fields) {
    runtime::WorkArea& area = Database::require(table);
    if (!area.append()) std::abort();
    for (const auto& [name, value] : fields) area.fieldPut(QString::fromLatin1(name), value);
    area.commit();
    area.unlock();
}

Decimal dec(const char* text) {
    return Decimal::fromString(QString::fromLatin1(text));
}

// A data folder with the tables open as the panel has them, on the payslip of the receipt.
struct Setting {
    QTemporaryDir data, temp;
    kit::TempFolderOverride tempOverride{temp.path()};
    kit::NoPrintersScope noPrinters;
    Setting() {
        QDir::setCurrent(data.path());
        Database::setDeletedHidden(true);
        if (!datastore::QZPREPARAFICHEROS()) std::abort();
        add("HEMPRESA", {{"NumCliente", "0001"},
                         {"Nif", "012345678Z"},
                         {"Nombre", "RUIZ GIL, LUIS"},
                         {"Correo", "luis@example.com"}});
        add("HTRABAJA", {{"NumTrabaja", "0001"},
                         {"DniTra", "X01234567L"},
                         {"NombreTra", "GARCÍA LÓPEZ, ANA"},
                         {"ClaveTra", "00010001"},
                         {"CateTra", "Empleada hogar"}});
        add("HNOMINA", {{"AnMesNum", "2025050001"},
                        {"NifEmpre", "012345678Z"},
                        {"NumTra", "0001"},
                        {"Dni", "X01234567L"},
                        {"Nombre", "GARCÍA LÓPEZ, ANA"},
                        {"TDias", 31},
                        {"Salario", dec("1184")},
                        {"PagaE", dec("197.33")},
                        {"TotDev", dec("1381.33")},
                        {"BaseCC", dec("1381.33")},
                        {"CuotaCCT", dec("64.92")},
                        {"TotTra", dec("88.13")},
                        {"ImpIRPF", dec("27.63")},
                        {"Liquido", dec("1265.57")},
                        {"ClaveNom", "00010001"},
                        {"AnMes", "202505"},
                        {"TiposOK", true},
                        {"BenOK", true}});
        Database::require("HNOMINA").goTop();
    }
    ~Setting() { Database::closeAll(); }
};

// The preview opened, laid out and painted, then closed.
void paintAndClose(kit::PagePrinter& job) {
    printing::TPreview preview(job);
    preview.window()->showMaximized();
    preview.PaintMeta();
    preview.window()->grab();
    preview.Close();
}

void BM_ReceiptFromPanelCommandToPreviewPainted(benchmark::State& state) {
    Setting setting;
    shell::PanelCommands commands;
    kit::setPreviewHook(paintAndClose);
    for (auto _ : state) commands.receipt();
    kit::setPreviewHook({});
}
BENCHMARK(BM_ReceiptFromPanelCommandToPreviewPainted)->Unit(benchmark::kMillisecond);

void BM_SaveReceiptAsPdf(benchmark::State& state) {
    Setting setting;
    printing::SavingAndSending outputs;
    const QString pdf = setting.data.filePath("recibo.pdf");
    kit::setPreviewHook([&](kit::PagePrinter& job) {
        printing::TPreview preview(job);
        for (auto _ : state) benchmark::DoNotOptimize(outputs.FWSAVEPREVIEWTOPDF(preview, pdf, false));
        preview.Close();
    });
    shell::PanelCommands().receipt();
    kit::setPreviewHook({});
}
BENCHMARK(BM_SaveReceiptAsPdf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    return 0;
}
