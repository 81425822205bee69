// The main panel with a large data folder: 2,000 employers, 6,000 workers and
// 120,000 payslips. A selection change in the employer or the worker list
// re-scopes the lists below it, rebuilds the payslip rows and repaints the
// three lists. The data folder is generated once and kept in the temp folder.
// Start-up to the painted panel, and the panel alone, on that folder and on an
// empty one.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableView>

#include <spawn.h>
#include <sys/wait.h>

#include <string_view>

#include "bench/support/BenchMain.h"
#include "bench/support/GeneratedFolder.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/ModuleState.h"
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
#include "shell/Preparation.h"
#include "shell/StartupSteps.h"

using namespace datastore;
using namespace shell;

namespace {

using bench::number4;
using runtime::Database;
using runtime::Decimal;

constexpr int kEmployers = 2000;
// 2,000 x 3 gives 6,000 workers, below 10,000, so the four-digit worker numbers stay unique.
constexpr int kWorkersPerEmployer = 3;
constexpr int kPayslipsPerWorker = 20;  // 2,000 x 3 x 20 = 120,000

// The folder's tables, written in the working folder.
void generate() {
    bench::writeTable(QStringLiteral("HEMPRESA"), [](runtime::WorkArea& area) {
        for (int e = 1; e <= kEmployers; ++e) {
            if (!area.append()) throw std::runtime_error("append refused");
            area.fieldPut(QStringLiteral("NumCliente"), number4(e));
            area.fieldPut(QStringLiteral("Nombre"), bench::numberedName(e * 31));
            area.fieldPut(QStringLiteral("Localidad"), QStringLiteral("Madrid"));
        }
    });
    bench::writeTable(QStringLiteral("HTRABAJA"), [](runtime::WorkArea& area) {
        int worker = 0;
        for (int e = 1; e <= kEmployers; ++e)
            for (int w = 0; w < kWorkersPerEmployer; ++w) {
                ++worker;
                if (!area.append()) throw std::runtime_error("append refused");
                area.fieldPut(QStringLiteral("NumTrabaja"), number4(worker % 10000));
                area.fieldPut(QStringLiteral("NombreTra"), bench::numberedName(worker * 17));
                area.fieldPut(QStringLiteral("ClaveTra"), number4(e) + number4(worker % 10000));
                area.fieldPut(QStringLiteral("Antiguedad"), runtime::Date(2024, 1, 1));
            }
    });
    bench::writeTable(QStringLiteral("HNOMINA"), [](runtime::WorkArea& area) {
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
    });
}

// The generated folder of 120,000 payslips (made the first time).
QString largeFolder() {
    return bench::keptFolder(QStringLiteral("nodira-panel-bench-120000"), generate);
}

// A main window with the panel built on it and painted, as start-up leaves it.
std::unique_ptr<kit::MainWindow> showPanel() {
    FontNormal = kit::fontByPixels(QStringLiteral("Segoe UI"), 14);
    FontBold = kit::fontByPixels(QStringLiteral("Segoe UI"), 14, true);
    auto window = std::make_unique<kit::MainWindow>(AppTitle);
    shell::moduleState().MainWindow = window.get();
    window->resize(1000, 600);
    window->show();
    QApplication::processEvents();
    QZPRINCIPAL();
    QApplication::processEvents();
    return window;
}

// The panel on the generated folder, built once for all benchmarks.
struct Panel {
    std::unique_ptr<kit::MainWindow> window;

    Panel() {
        QDir::setCurrent(largeFolder());
        Database::setDeletedHidden(true);
        if (!QZPREPARAFICHEROS()) std::abort();
        window = showPanel();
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

// Start-up as MAIN makes it up to the painted panel, without its event loop:
// the tables prepared (unless asked not to), the main window with its menu
// shown, the panel and the day's note painted.
std::unique_ptr<kit::MainWindow> startToPanel(shell::StartupSteps& steps, bool withPreparation) {
    if (withPreparation) {
        Database::closeAll();
        steps.readSiblingFolder();
        if (!steps.startupReindex() || !steps.prepareTables()) std::abort();
    }
    FontNormal = kit::uiFont(14, false);
    FontBold = kit::uiFont(14, true);
    FontBand = kit::uiFont(22, true);
    auto window = std::make_unique<kit::MainWindow>(AppTitle);
    window->setBackground(QColor(240, 242, 245));
    window->resize(1000, 600);
    window->setMenuBar(steps.menu());
    shell::moduleState().MainWindow = window.get();
    window->show();
    QApplication::processEvents();
    steps.mainPanel();
    steps.todaysNote();
    QApplication::processEvents();
    return window;
}

// The data folder of a start-up benchmark: arg 1 the 120,000 payslips, arg 0
// an empty folder (its tables made by the first start).
QString startupFolder(const benchmark::State& state) {
    if (state.range(0) != 0) return largeFolder();
    const QString folder = QDir::tempPath() + QStringLiteral("/nodira-panel-bench-empty");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Start-up in this process, repeated (arg as startupFolder), or the main
// window and the panel alone on tables already open. Run before the other
// benchmarks; each leaves no window and no table behind.
void startup(benchmark::State& state, bool withPreparation) {
    QDir::setCurrent(startupFolder(state));
    Database::setDeletedHidden(true);
    shell::installProgramPreparation();
    shell::StartupSteps& steps = *shell::moduleState().startupSteps;
    if (!QZPREPARAFICHEROS()) std::abort();
    for (auto _ : state) {
        auto window = startToPanel(steps, withPreparation);
        state.PauseTiming();
        window.reset();
        shell::moduleState().MainWindow = nullptr;
        state.ResumeTiming();
    }
    Database::closeAll();
    datastore::resetModuleState();
}

void BM_StartupToPanel(benchmark::State& state) {
    startup(state, true);
}
BENCHMARK(BM_StartupToPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PanelAlone(benchmark::State& state) {
    startup(state, false);
}
BENCHMARK(BM_PanelAlone)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The start-up a clerk waits for: a new process of this program, from its
// start (Qt, fonts, the tables) to the painted panel, and its exit.
int startOnceChild(int argc, char** argv) {
    kit::Application app(argc, argv);
    QDir::setCurrent(QString::fromLocal8Bit(argv[2]));
    Database::setDeletedHidden(true);
    shell::installProgramPreparation();
    auto window = startToPanel(*shell::moduleState().startupSteps, true);
    window.reset();
    shell::moduleState().MainWindow = nullptr;
    Database::closeAll();
    return 0;
}

bool runChild(const QString& folder) {
    const QByteArray path = folder.toLocal8Bit();
    char self[] = "/proc/self/exe", mode[] = "--start-once";
    char* args[] = {self, mode, const_cast<char*>(path.constData()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, self, nullptr, nullptr, args, environ) != 0) return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ProcessStartToPanel(benchmark::State& state) {
    const QString folder = startupFolder(state);
    if (!runChild(folder)) state.SkipWithError("the first start failed");  // makes the empty folder's tables
    for (auto _ : state)
        if (!runChild(folder)) {
            state.SkipWithError("a start failed");
            break;
        }
}
BENCHMARK(BM_ProcessStartToPanel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    bench::offscreenUnlessChosen();
    if (argc == 3 && std::string_view(argv[1]) == "--start-once") return startOnceChild(argc, argv);
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    Panel::get().window.reset();
    shell::moduleState().MainWindow = nullptr;
    Database::closeAll();
    return 0;
}
