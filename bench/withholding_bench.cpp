// The withholding window and the yearly summary list on the 120,000-payslip table of the driver
// benchmark (500 employers, 3,000 workers, three years of random payslips, the same generator
// and seed), into which one employer with 48 workers paid every month of 2025 is mixed: 576
// payslips of her year. Opening her window (totals, the other-NIF check, the template, the list,
// up to the first paint) and her yearly list up to its preview's first paint are both read through
// the tag IRPF scoped on her year; a walk of the whole table is measured beside them for scale.
// The data folder is generated once and kept in the temp folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTableView>
#include <QTemporaryDir>

#include <random>
#include <stdexcept>

#include "bench/support/BenchMain.h"
#include "bench/support/GeneratedFolder.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "kit/AppFonts.h"
#include "kit/Application.h"
#include "kit/Dialog.h"
#include "kit/PagePrinter.h"
#include "kit/Printers.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/TempFolder.h"
#include "printing/WithholdingList.h"
#include "printing/screens/Preview.h"
#include "printing/screens/WithholdingWindow.h"
#include "runtime/Database.h"

namespace {

using runtime::Database;
using runtime::Decimal;
using runtime::WorkArea;

constexpr int kPayslips = 120000;
constexpr int kEmployerWorkers = 48;
constexpr int kEmployerPayslips = kEmployerWorkers * 12;
const QString kEmployerNumber = QStringLiteral("0501");  // the generator's employers are 0001 to 0500
const QString kEmployerNif = QStringLiteral("B87654321 ");
const QString kYear = QStringLiteral("2025");

QString digits(uint32_t value, int width) {
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

void append(WorkArea& area) {
    if (!area.append()) throw std::runtime_error("append refused");
}

// One payslip as the driver benchmark makes it (random employer, worker and month of 2024-2026).
void randomPayslip(WorkArea& area, std::mt19937& rng) {
    const uint32_t employer = 1 + rng() % 500, worker = 1 + rng() % 3000, month = rng() % 36;
    const QString anMes = QString::number(2024 + month / 12) + digits(month % 12 + 1, 2);
    append(area);
    area.fieldPut(QStringLiteral("AnMesNum"), anMes + digits(employer, 4));
    area.fieldPut(QStringLiteral("NifEmpre"), digits(employer * 7919 % 100000000, 9) + QLatin1Char('A'));
    area.fieldPut(QStringLiteral("NumTra"), digits(worker, 4));
    area.fieldPut(QStringLiteral("Dni"), digits(worker * 104729 % 100000000, 9) + QLatin1Char('Z'));
    area.fieldPut(QStringLiteral("Nombre"), QStringLiteral("TRABAJADORA %1").arg(worker));
    area.fieldPut(QStringLiteral("ClaveNom"), digits(employer, 4) + digits(worker, 4));
    area.fieldPut(QStringLiteral("AnMes"), anMes);
    area.fieldPut(QStringLiteral("TDias"), 30);
    area.fieldPut(QStringLiteral("TotDev"), Decimal::fromString(u"1134.00"));
    area.fieldPut(QStringLiteral("TotTra"), Decimal::fromString(u"70.36"));
    area.fieldPut(QStringLiteral("ImpIRPF"), Decimal::fromString(u"22.68"));
}

void employerPayslip(WorkArea& area, int worker, int month) {
    const QString anMes = kYear + digits(uint32_t(month), 2);
    append(area);
    area.fieldPut(QStringLiteral("AnMesNum"), anMes + kEmployerNumber);
    area.fieldPut(QStringLiteral("NifEmpre"), kEmployerNif);
    area.fieldPut(QStringLiteral("NumTra"), digits(uint32_t(9000 + worker), 4));
    area.fieldPut(QStringLiteral("Dni"), QStringLiteral("Y0%1T").arg(digits(uint32_t(1000 + worker), 7)));
    area.fieldPut(QStringLiteral("Nombre"), QStringLiteral("EMPLEADA DE HOGAR %1").arg(worker));
    area.fieldPut(QStringLiteral("ClaveNom"), kEmployerNumber + digits(uint32_t(9000 + worker), 4));
    area.fieldPut(QStringLiteral("AnMes"), anMes);
    area.fieldPut(QStringLiteral("TDias"), 30);
    area.fieldPut(QStringLiteral("TotDev"), Decimal(1000 + worker));
    area.fieldPut(QStringLiteral("TotTra"), Decimal::fromString(u"64.50"));
    area.fieldPut(QStringLiteral("ImpIRPF"), Decimal(20));
}

// The folder's tables, written in the working folder.
void generate() {
    bench::writeTable(QStringLiteral("HEMPRESA"), [](WorkArea& area) {
        for (uint32_t e = 1; e <= 500; ++e) {
            append(area);
            area.fieldPut(QStringLiteral("NumCliente"), digits(e, 4));
            area.fieldPut(QStringLiteral("Nif"), digits(e * 7919 % 100000000, 9) + QLatin1Char('A'));
            area.fieldPut(QStringLiteral("Nombre"), QStringLiteral("EMPLEADOR %1").arg(e));
        }
        append(area);
        area.fieldPut(QStringLiteral("NumCliente"), kEmployerNumber);
        area.fieldPut(QStringLiteral("Nif"), kEmployerNif);
        area.fieldPut(QStringLiteral("Nombre"), QStringLiteral("HOGAR DE PRUEBA"));
        area.fieldPut(QStringLiteral("Localidad"), QStringLiteral("Madrid"));
    });
    bench::writeTable(QStringLiteral("HTRABAJA"), [](WorkArea& area) {
        for (int w = 1; w <= kEmployerWorkers; ++w) {
            append(area);
            area.fieldPut(QStringLiteral("NumTrabaja"), digits(uint32_t(9000 + w), 4));
            area.fieldPut(QStringLiteral("ClaveTra"), kEmployerNumber + digits(uint32_t(9000 + w), 4));
            area.fieldPut(QStringLiteral("DniTra"),
                          QStringLiteral("Y0%1T").arg(digits(uint32_t(1000 + w), 7)));
            area.fieldPut(QStringLiteral("NombreTra"), QStringLiteral("EMPLEADA DE HOGAR %1").arg(w));
        }
    });
    bench::writeTable(QStringLiteral("HNOMINA"), [](WorkArea& area) {
        // The employer's payslips spread evenly among the random ones, as months of real use would be.
        std::mt19937 rng(1001);
        const int spacing = kPayslips / kEmployerPayslips;
        int mixed = 0;
        for (int n = 0; n < kPayslips; ++n) {
            if (n % spacing == 0 && mixed < kEmployerPayslips) {
                employerPayslip(area, mixed % kEmployerWorkers + 1, mixed / kEmployerWorkers + 1);
                ++mixed;
            } else {
                randomPayslip(area, rng);
            }
        }
    });
}

// The data folder open as the program has it, with the employer and one of her payslips selected.
struct Folder {
    QTemporaryDir pages;
    std::unique_ptr<kit::TempFolderOverride> temp;
    std::unique_ptr<kit::NoPrintersScope> virtualDevice;

    Folder() {
        QDir::setCurrent(bench::keptFolder(QStringLiteral("nodira-withholding-bench-120000"), generate));
        Database::setDeletedHidden(true);
        if (!datastore::QZPREPARAFICHEROS()) std::abort();
        const QString library = QCoreApplication::applicationDirPath() + QStringLiteral("/../QZ.DLL");
        if (kit::ResourceLibrary::load(library) == 0) std::abort();
        FontNormal = kit::uiFont(14, false);
        FontBold = kit::uiFont(14, true);
        temp = std::make_unique<kit::TempFolderOverride>(pages.path());
        virtualDevice = std::make_unique<kit::NoPrintersScope>();  // the same A4 device on every machine
        WorkArea& employers = Database::require(QStringLiteral("HEMPRESA"));
        employers.setOrder(QStringLiteral("NUMCLIENTE"));
        if (!employers.seek(kEmployerNumber)) std::abort();
        selectPayslip();
    }
    // The panel's state: the employer's first worker's payslips, on her newest of the year.
    static void selectPayslip() {
        WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
        payslips.setOrder(QStringLiteral("CLAVENOM2"));
        payslips.setScope(kEmployerNumber + QStringLiteral("9001"));
        payslips.goTop();
        if (payslips.eof()) std::abort();
    }
    static Folder& get() {
        static Folder folder;
        return folder;
    }
};

// QZIRPF up to the window's first paint (the window is then closed, outside the measure).
void BM_OpenWithholdingWindow(benchmark::State& state) {
    Folder::get();
    int listed = 0;
    for (auto _ : state) {
        Folder::selectPayslip();
        QElapsedTimer clock;
        double shown = 0;
        kit::Dialog::setHook([&](kit::Dialog& window) {
            kit::Dialog::setHook(nullptr);
            window.grab();  // the first paint: texts, buttons and the list's rows on screen
            shown = double(clock.nsecsElapsed()) / 1e9;
            listed = qobject_cast<QTableView*>(window.widget(203))->model()->rowCount();
            window.end(false);
        });
        clock.start();
        printing::QZIRPF();
        state.SetIterationTime(shown);
    }
    state.counters["payslips_listed"] = listed;
}
BENCHMARK(BM_OpenWithholdingWindow)->UseManualTime()->Unit(benchmark::kMillisecond);

// The yearly summary list (48 workers, two pages) up to its preview's first paint.
void BM_YearlyListToPreview(benchmark::State& state) {
    Folder::get();
    WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    payslips.setOrder(QStringLiteral("IRPF"));
    payslips.setScope(kYear + kEmployerNif);
    payslips.goTop();
    int pages = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        double shown = 0;
        kit::setPreviewHook([&](kit::PagePrinter& job) {
            printing::TPreview preview(job);
            job.preview = &preview;
            preview.window()->showMaximized();
            preview.PaintMeta();
            preview.window()->grab();
            shown = double(clock.nsecsElapsed()) / 1e9;
            pages = preview.pageCount();
            preview.Close();
            job.preview = nullptr;
        });
        clock.start();
        printing::QZLISTIRPF(kYear, QStringLiteral("T"), kEmployerNif);
        kit::setPreviewHook({});
        state.SetIterationTime(shown);
    }
    state.counters["pages"] = pages;
    state.counters["payslips_in_scope"] = double(payslips.keyCount());
    payslips.clearScope();
}
BENCHMARK(BM_YearlyListToPreview)->UseManualTime()->Unit(benchmark::kMillisecond);

// For scale: reading TotDev of every payslip in record order, as a scan would.
void BM_ScanOfTheWholeTable(benchmark::State& state) {
    Folder::get();
    WorkArea& payslips = Database::require(QStringLiteral("HNOMINA"));
    const runtime::PositionGuard keep(payslips);
    payslips.setOrder({});
    for (auto _ : state) {
        Decimal sum;
        for (payslips.goTop(); !payslips.eof(); payslips.skip())
            sum += payslips.fieldGet(QStringLiteral("TotDev")).number();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["payslips"] = double(payslips.lastRec());
}
BENCHMARK(BM_ScanOfTheWholeTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    Database::closeAll();
    return 0;
}
