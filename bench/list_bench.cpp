// The full-window lists over a large data folder: 5,000 workers of 1,667
// employers and 22 yearly rate tables. Opening a list (from the menu's
// command, painted), one keystroke of the worker list's incremental search
// (sought and painted) and a click on a starred header (the order switched,
// the rows re-read in the tag's order, painted). The data folder is
// generated once and kept in the temp folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>

#include <stdexcept>

#include "bench/support/BenchMain.h"
#include "bench/support/GeneratedFolder.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "kit/AppFonts.h"
#include "kit/Application.h"
#include "kit/Browse.h"
#include "kit/Fonts.h"
#include "kit/MainWindow.h"
#include "payroll/OfficialTables.h"
#include "records/screens/FullList.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/Nodira.h"
#include "shell/PanelCommands.h"

using namespace datastore;

namespace {

using runtime::Database;

constexpr int kWorkers = 5000;
constexpr int kWorkersPerEmployer = 3;
constexpr int kRateYears = 22;

// The folder's tables, written in the working folder.
void generate() {
    const int employers = (kWorkers + kWorkersPerEmployer - 1) / kWorkersPerEmployer;
    bench::writeTable(QStringLiteral("HEMPRESA"), [employers](runtime::WorkArea& area) {
        for (int e = 1; e <= employers; ++e) {
            if (!area.append()) throw std::runtime_error("append refused");
            area.fieldPut(QStringLiteral("NumCliente"), bench::number4(e));
            area.fieldPut(QStringLiteral("Nombre"), bench::numberedName(e * 31));
        }
    });
    bench::writeTable(QStringLiteral("HTRABAJA"), [](runtime::WorkArea& area) {
        for (int w = 1; w <= kWorkers; ++w) {
            if (!area.append()) throw std::runtime_error("append refused");
            const QString number = bench::number4(w);
            area.fieldPut(QStringLiteral("NumTrabaja"), number);
            area.fieldPut(QStringLiteral("NombreTra"), bench::numberedName(w * 17));
            area.fieldPut(
                QStringLiteral("DniTra"),
                QString::number(10000000 + (w * 7919) % 89999999).rightJustified(9, QLatin1Char('0')) +
                    QStringLiteral("T"));
            area.fieldPut(QStringLiteral("ClaveTra"),
                          bench::number4(1 + (w - 1) / kWorkersPerEmployer) + number);
            area.fieldPut(QStringLiteral("Antiguedad"), runtime::Date(2024, 1, 1));
            area.fieldPut(QStringLiteral("LocaTra"), QStringLiteral("Madrid"));
        }
    });
    bench::writeTable(QStringLiteral("HNOMINA"), [](runtime::WorkArea&) {});
    bench::writeTable(QStringLiteral("HTABLAS"), [](runtime::WorkArea& area) {
        const datastore::Dictionary dict = QZDEF(QStringLiteral("HTABLAS"));
        for (int year = 2027 - kRateYears; year < 2027; ++year) {
            const payroll::Values values = payroll::officialTableValues(QStringLiteral("2026"));
            if (!area.append()) throw std::runtime_error("append refused");
            for (size_t i = 0; i < dict.size(); ++i) area.fieldPut(dict[i].name, values[i]);
            area.fieldPut(QStringLiteral("Anyo"), QString::number(year));
            area.fieldPut(QStringLiteral("FechaR"), runtime::Date(year, 1, 1));
        }
    });
}

// The panel on the generated folder, built once for all benchmarks.
struct Panel {
    std::unique_ptr<kit::MainWindow> window;

    Panel() {
        QDir::setCurrent(bench::keptFolder(QStringLiteral("nodira-list-bench-5000"), generate));
        Database::setDeletedHidden(true);
        if (!QZPREPARAFICHEROS()) std::abort();
        FontNormal = kit::fontByPixels(QStringLiteral("Segoe UI"), 14);
        FontBold = kit::fontByPixels(QStringLiteral("Segoe UI"), 14, true);
        FontBand = kit::fontByPixels(QStringLiteral("Segoe UI"), 22, true);
        window = std::make_unique<kit::MainWindow>(shell::AppTitle);
        shell::moduleState().MainWindow = window.get();
        window->resize(1200, 700);
        window->show();
        QApplication::processEvents();
        shell::QZPRINCIPAL();
        QApplication::processEvents();
    }
    static Panel& get() {
        static Panel panel;
        return panel;
    }
};

records::FullList& openList() {
    records::FullList* list = records::openFullList();
    if (!list) throw std::runtime_error("no list open");
    return *list;
}

// What the screen shows after the event: the list painted.
void paint() {
    openList().grid()->viewport()->repaint();
    QApplication::processEvents();
}

void closeList() {
    records::QZBROWSEFIN();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each round opens the list by the menu's command and paints it; closing it
// again stays out of the measure.
void openListEachRound(benchmark::State& state, void (shell::PanelCommands::*command)()) {
    Panel::get();
    for (auto _ : state) {
        (shell::moduleState().panelCommands->*command)();
        paint();
        state.PauseTiming();
        closeList();
        state.ResumeTiming();
    }
}

void BM_WorkerListOpen(benchmark::State& state) {
    openListEachRound(state, &shell::PanelCommands::workersList);
    shell::moduleState().panelCommands->workersList();
    state.counters["rows"] = openList().browse().rowCount();
    closeList();
}
BENCHMARK(BM_WorkerListOpen)->Unit(benchmark::kMillisecond);

void BM_RateListOpen(benchmark::State& state) {
    openListEachRound(state, &shell::PanelCommands::ratesList);
}
BENCHMARK(BM_RateListOpen)->Unit(benchmark::kMillisecond);

// One key into the search box as the user types it: a letter, then Backspace, in turn.
void BM_WorkerSearchKeystroke(benchmark::State& state) {
    Panel::get();
    shell::moduleState().panelCommands->workersList();
    kit::Get& box = *openList().searchBox();
    box.setFocus();
    QApplication::processEvents();
    const QString letters = QStringLiteral("GMRLPAZJ");
    int next = 0, moves = 0;
    for (auto _ : state) {
        const int before = openList().browse().currentRow();
        const bool letter = next % 2 == 0;
        const QChar c = letters[(next / 2) % letters.size()];
        QKeyEvent press(QEvent::KeyPress, letter ? int(c.unicode()) : int(Qt::Key_Backspace), Qt::NoModifier,
                        letter ? QString(c) : QString());
        QApplication::sendEvent(box.edit(), &press);
        paint();
        ++next;
        if (openList().browse().currentRow() != before) ++moves;
    }
    state.counters["moved"] = double(moves) / double(next);  // the share of keys that moved the list
    closeList();
}
BENCHMARK(BM_WorkerSearchKeystroke)->Unit(benchmark::kMillisecond);

// A click on a starred header: name, document and number orders in turn.
void BM_WorkerHeaderClick(benchmark::State& state) {
    Panel::get();
    shell::moduleState().panelCommands->workersList();
    const int columns[] = {2, 0, 1};
    int next = 0;
    for (auto _ : state) {
        openList().QZORDEN(columns[next++ % 3]);
        paint();
    }
    closeList();
}
BENCHMARK(BM_WorkerHeaderClick)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::offscreenUnlessChosen();
    kit::Application app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    Panel::get().window.reset();
    shell::moduleState().MainWindow = nullptr;
    Database::closeAll();
    return 0;
}
