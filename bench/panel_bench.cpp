// The main panel with a large data folder: 2,000 employers, 6,000 workers and
// 120,000 payslips. A selection change in the employer or the worker list
// re-scopes the lists below it, rebuilds the payslip rows and repaints the
// three lists. The data folder is generated once and kept in the temp folder.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>

#include <cstdio>

#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "kit/AppFonts.h"
#include "kit/Application.h"
#include "kit/Fonts.h"
#include "kit/MainWindow.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/Nodira.h"
#include "shell/PanelState.h"
#include "shell/PanelSync.h"

using namespace datastore;
using namespace shell;

namespace {

using runtime::Database;
using runtime::Decimal;

constexpr int kEmployers = 2000;
constexpr int kWorkersPerEmployer = 3;
constexpr int kPayslipsPerWorker = 20;  // 2,000 x 3 x 20 = 120,000

const char* kSurnames[] = {"García", "Fernández", "López",   "Martínez", "Sánchez",   "Pérez",
                           "Gómez",  "Martín",    "Jiménez", "Ruiz",     "Hernández", "Díaz",
                           "Moreno", "Muñoz",     "Álvarez", "Romero"};
const char* kNames[] = {"Ana",    "María", "Lucía", "Carmen", "Josefa",
                        "Isabel", "Laura", "Pilar", "Elena",  "Rosa"};

QString number4(int n) {
    return QString::number(n).rightJustified(4, QLatin1Char('0'));
}

QString personName(int n) {
    return QString::fromUtf8(kSurnames[n % 16]) + QStringLiteral(" ") +
           QString::fromUtf8(kSurnames[(n / 16) % 16]) + QStringLiteral(", ") +
           QString::fromUtf8(kNames[(n / 7) % 10]) + QStringLiteral(" ") + QString::number(n);
}

// Tables are written without index files; table preparation then builds them.
void writeTable(const QString& table, const std::function<void(runtime::WorkArea&)>& fill) {
    Database::create(table + QStringLiteral(".DBF"), driverStructure(QZESTR(table)));
    Database::use(table + QStringLiteral(".DBF"), table, runtime::ShareMode::Exclusive);
    fill(Database::require(table));
    Database::close(table);
}

void generate(const QString& folder) {
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    writeTable(QStringLiteral("HEMPRESA"), [](runtime::WorkArea& area) {
        for (int e = 1; e <= kEmployers; ++e) {
            if (!area.append()) throw std::runtime_error("append refused");
            area.fieldPut(QStringLiteral("NumCliente"), number4(e));
            area.fieldPut(QStringLiteral("Nombre"), personName(e * 31));
            area.fieldPut(QStringLiteral("Localidad"), QStringLiteral("Madrid"));
        }
        area.commit();
    });
    writeTable(QStringLiteral("HTRABAJA"), [](runtime::WorkArea& area) {
        int worker = 0;
        for (int e = 1; e <= kEmployers; ++e)
            for (int w = 0; w < kWorkersPerEmployer; ++w) {
                ++worker;
                if (!area.append()) throw std::runtime_error("append refused");
                area.fieldPut(QStringLiteral("NumTrabaja"), number4(worker % 10000));
                area.fieldPut(QStringLiteral("NombreTra"), personName(worker * 17));
                area.fieldPut(QStringLiteral("ClaveTra"), number4(e) + number4(worker % 10000));
                area.fieldPut(QStringLiteral("Antiguedad"), runtime::Date(2024, 1, 1));
            }
        area.commit();
    });
    writeTable(QStringLiteral("HNOMINA"), [](runtime::WorkArea& area) {
        int worker = 0;
        for (int e = 1; e <= kEmployers; ++e)
            for (int w = 0; w < kWorkersPerEmployer; ++w) {
                ++worker;
                const QString relation = number4(e) + number4(worker % 10000);
                for (int p = 0; p < kPayslipsPerWorker; ++p) {
                    const int year = 2025 + p / 12, month = 1 + p % 12;
                    const QString anMes =
                        QString::number(year) + QString::number(month).rightJustified(2, '0');
                    if (!area.append()) throw std::runtime_error("append refused");
                    area.fieldPut(QStringLiteral("AnMesNum"), anMes + number4(e));
                    area.fieldPut(QStringLiteral("ClaveNom"), relation);
                    area.fieldPut(QStringLiteral("AnMes"), anMes);
                    area.fieldPut(QStringLiteral("NumTra"), number4(worker % 10000));
                    area.fieldPut(QStringLiteral("TDias"), 30);
                    area.fieldPut(QStringLiteral("TotDev"), Decimal::fromString(u"1234.56"));
                    area.fieldPut(QStringLiteral("TotTra"), Decimal::fromString(u"80.12"));
                    area.fieldPut(QStringLiteral("ImpIRPF"), Decimal::fromString(u"12.00"));
                    area.fieldPut(QStringLiteral("Liquido"), Decimal::fromString(u"1142.44"));
                }
            }
        area.commit();
    });
    QFile(QStringLiteral("GENERADO.OK")).open(QIODevice::WriteOnly);
}

// The panel on the generated folder, built once for all benchmarks.
struct Panel {
    std::unique_ptr<kit::MainWindow> window;

    Panel() {
        const QString folder = QDir::tempPath() + QStringLiteral("/nodira-panel-bench-120000");
        if (!QFile::exists(folder + QStringLiteral("/GENERADO.OK"))) {
            QDir(folder).removeRecursively();
            std::fprintf(stderr, "generating %s ...\n", qPrintable(folder));
            generate(folder);
        }
        QDir::setCurrent(folder);
        Database::setDeletedHidden(true);
        if (!QZPREPARAFICHEROS()) std::abort();
        FontNormal = kit::fontByPixels(QStringLiteral("Segoe UI"), 14);
        FontBold = kit::fontByPixels(QStringLiteral("Segoe UI"), 14, true);
        window = std::make_unique<kit::MainWindow>(AppTitle);
        shell::moduleState().MainWindow = window.get();
        window->resize(1000, 600);
        window->show();
        QApplication::processEvents();
        QZPRINCIPAL();
        QApplication::processEvents();
    }
    static Panel& get() {
        static Panel panel;
        return panel;
    }
};

void repaintLists() {
    for (kit::Browse* browse :
         {shell::moduleState().EmployerBrowse.data(), shell::moduleState().WorkerBrowse.data(),
          shell::moduleState().PayslipBrowse.data()})
        browse->view()->viewport()->repaint();
}

// A new employer selected: the change action re-scopes workers and payslips.
void BM_EmployerSelectionChange(benchmark::State& state) {
    Panel::get();
    const int rows[] = {0, kEmployers / 2, kEmployers - 1, 7};
    size_t next = 0;
    for (auto _ : state) {
        shell::moduleState().EmployerBrowse->goToRow(rows[next++ % 4], true);
        repaintLists();
    }
    state.counters["workers"] = shell::moduleState().WorkerBrowse->rowCount();
    state.counters["payslip_rows"] = shell::moduleState().PayslipBrowse->rowCount();
}
BENCHMARK(BM_EmployerSelectionChange)->Unit(benchmark::kMillisecond);

// The same as the screen shows it: the event loop repaints what changed.
void BM_EmployerSelectionChangeAsShown(benchmark::State& state) {
    Panel::get();
    const int rows[] = {0, kEmployers / 2, kEmployers - 1, 7};
    size_t next = 0;
    for (auto _ : state) {
        shell::moduleState().EmployerBrowse->goToRow(rows[next++ % 4], true);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EmployerSelectionChangeAsShown)->Unit(benchmark::kMillisecond);

// The same without painting: what the re-scoping itself costs.
void BM_EmployerSelectionChangeWithoutPaint(benchmark::State& state) {
    Panel::get();
    const int rows[] = {0, kEmployers / 2, kEmployers - 1, 7};
    size_t next = 0;
    for (auto _ : state) shell::moduleState().EmployerBrowse->goToRow(rows[next++ % 4], true);
}
BENCHMARK(BM_EmployerSelectionChangeWithoutPaint)->Unit(benchmark::kMillisecond);

// A new worker selected: the payslips are re-scoped and their rows rebuilt.
void BM_WorkerSelectionChange(benchmark::State& state) {
    Panel::get();
    shell::moduleState().EmployerBrowse->goToRow(kEmployers / 2, true);
    int next = 0;
    for (auto _ : state) {
        shell::moduleState().WorkerBrowse->goToRow(next++ % shell::moduleState().WorkerBrowse->rowCount(),
                                                   true);
        repaintLists();
    }
    state.counters["payslip_rows"] = shell::moduleState().PayslipBrowse->rowCount();
}
BENCHMARK(BM_WorkerSelectionChange)->Unit(benchmark::kMillisecond);

// The whole re-positioning after a panel action (employer list re-read too).
void BM_RestoreAfterAction(benchmark::State& state) {
    Panel::get();
    for (auto _ : state) {
        QZPRREST(Database::require(QStringLiteral("HEMPRESA")).recNo(),
                 Database::require(QStringLiteral("HTRABAJA")).recNo(),
                 Database::require(QStringLiteral("HNOMINA")).recNo());
        repaintLists();
    }
}
BENCHMARK(BM_RestoreAfterAction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    kit::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Panel::get().window.reset();
    shell::moduleState().MainWindow = nullptr;
    Database::closeAll();
    return 0;
}
