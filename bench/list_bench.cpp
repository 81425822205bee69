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

#include <cstdio>
#include <stdexcept>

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
    const int employers = (kWorkers + kWorkersPerEmployer - 1) / kWorkersPerEmployer;
    writeTable(QStringLiteral("HEMPRESA"), [employers](runtime::WorkArea& area) {
        for (int e = 1; e <= employers; ++e) {
            if (!area.append()) throw std::runtime_error("append refused");
            area.fieldPut(QStringLiteral("NumCliente"), number4(e));
            area.fieldPut(QStringLiteral("Nombre"), personName(e * 31));
        }
        area.commit();
    });
    writeTable(QStringLiteral("HTRABAJA"), [](runtime::WorkArea& area) {
        for (int w = 1; w <= kWorkers; ++w) {
            if (!area.append()) throw std::runtime_error("append refused");
            const QString number = number4(w);
            area.fieldPut(QStringLiteral("NumTrabaja"), number);
            area.fieldPut(QStringLiteral("NombreTra"), personName(w * 17));
            area.fieldPut(
                QStringLiteral("DniTra"),
                QString::number(10000000 + (w * 7919) % 89999999).rightJustified(9, QLatin1Char('0')) +
                    QStringLiteral("T"));
            area.fieldPut(QStringLiteral("ClaveTra"), number4(1 + (w - 1) / kWorkersPerEmployer) + number);
            area.fieldPut(QStringLiteral("Antiguedad"), runtime::Date(2024, 1, 1));
            area.fieldPut(QStringLiteral("LocaTra"), QStringLiteral("Madrid"));
        }
        area.commit();
    });
    writeTable(QStringLiteral("HNOMINA"), [](runtime::WorkArea&) {});
    writeTable(QStringLiteral("HTABLAS"), [](runtime::WorkArea& area) {
        const datastore::Dictionary dict = QZDEF(QStringLiteral("HTABLAS"));
        for (int year = 2027 - kRateYears; year < 2027; ++year) {
            const payroll::Values values = payroll::officialTableValues(QStringLiteral("2026"));
            if (!area.append()) throw std::runtime_error("append refused");
            for (size_t i = 0; i < dict.size(); ++i) area.fieldPut(dict[i].name, values[i]);
            area.fieldPut(QStringLiteral("Anyo"), QString::number(year));
            area.fieldPut(QStringLiteral("FechaR"), runtime::Date(year, 1, 1));
        }
        area.commit();
    });
    QFile(QStringLiteral("GENERADO.OK")).open(QIODevice::WriteOnly);
}

// The panel on the generated folder, built once for all benchmarks.
struct Panel {
    std::unique_ptr<kit::MainWindow> window;

    Panel() {
        const QString folder = QDir::tempPath() + QStringLiteral("/nodira-list-bench-5000");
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

void BM_WorkerListOpen(benchmark::State& state) {
    Panel::get();
    for (auto _ : state) {
        shell::moduleState().panelCommands->workersList();
        paint();
        state.PauseTiming();
        closeList();
        state.ResumeTiming();
    }
    shell::moduleState().panelCommands->workersList();
    state.counters["rows"] = openList().browse().rowCount();
    closeList();
}
BENCHMARK(BM_WorkerListOpen)->Unit(benchmark::kMillisecond);

void BM_RateListOpen(benchmark::State& state) {
    Panel::get();
    for (auto _ : state) {
        shell::moduleState().panelCommands->ratesList();
        paint();
        state.PauseTiming();
        closeList();
        state.ResumeTiming();
    }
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
