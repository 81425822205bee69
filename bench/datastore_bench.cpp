// Data store figures, each against its yardstick in the same run:
// - the index rebuild of the menu over a data folder of 120,000 payslips (the
//   payslips of the driver benchmark, same generator and seed), 500 employers,
//   3,000 workers and the rate tables, against `dbftool reindex` of the same
//   four tables one after the other, the two taking turns;
// - the field upgrade of a worker table of 20,000 records of the older layout
//   against copying that table once (and forcing the copy to disk).
//
// Files go to $NODIRA_BENCH_DIR, else /dev/shm when present, else the temp
// folder; they are removed at the end unless $NODIRA_BENCH_KEEP is set.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "bench/support/BenchFolder.h"
#include "bench/support/BenchMain.h"
#include "bench/support/Must.h"
#include "bench/support/RandomPayslips.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexRebuild.h"
#include "datastore/IndexTags.h"
#include "datastore/StartupUpgrades.h"
#include "dbf/Table.h"
#include "kit/services/MessageScript.h"
#include "runtime/Clock.h"
#include "runtime/Database.h"

namespace fs = std::filesystem;
using runtime::Database;

namespace {

using bench::must;
using bench::num;

constexpr uint32_t kPayslips = 120000;
constexpr uint32_t kEmployers = 500;
constexpr uint32_t kWorkers = 3000;
constexpr uint32_t kOldWorkers = 20000;

std::string benchDir() {
    static const std::string dir = bench::newRunFolder("nodira-datastore-bench");
    return dir;
}

// A folder of its own under the bench folder, made the working folder.
QString enter(const char* name) {
    const QString folder = QString::fromStdString(benchDir()) + "/" + name;
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    return folder;
}

void putWorker(dbf::Table& t, uint32_t i, std::mt19937& rng) {
    must(t.put("NumTrabaja", num(i % 10000, 4)));
    must(t.put("DniTra", num(i * 104729 % 100000000, 9) + "Z"));
    must(t.put("NombreTra", bench::personName(rng)));
    must(t.put("Antiguedad", "2020" + num(1 + rng() % 12, 2) + "01"));
    if (rng() % 3 == 0) must(t.put("FechaB", "2025" + num(1 + rng() % 12, 2) + num(1 + rng() % 28, 2)));
    must(t.put("ClaveTra", num(1 + rng() % kEmployers, 4) + num(i % 10000, 4)));
    must(t.put("SalarioFij", "1134.00"));
}

// A table of the dictionary's structure (or the one given) filled by fill(i) for i = 1..count.
template <typename Fill>
void writeTable(const char* table, const std::vector<dbf::FieldDefinition>& fields, uint32_t count,
                Fill fill) {
    const std::string path = std::string(table) + ".DBF";
    must(dbf::Table::create(path, fields));
    dbf::OpenOptions ex;
    ex.shared = false;
    std::unique_ptr<dbf::Table> t;
    must(dbf::Table::open(path, ex, &t));
    for (uint32_t i = 1; i <= count; ++i) {
        must(t->append());
        fill(*t, i);
    }
    must(t->close());
}

std::vector<dbf::FieldDefinition> structureOf(const char* table) {
    return datastore::driverStructure(datastore::QZESTR(QString::fromLatin1(table)));
}

// The data folder of 120,000 payslips with every index file, made once.
const QString& payslipFolder() {
    static const QString folder = [] {
        const QString made = enter("folder");
        std::mt19937 payslipRng(1001), rng(7);
        writeTable("HNOMINA", structureOf("HNOMINA"), kPayslips,
                   [&](dbf::Table& t, uint32_t) { bench::putPayslip(t, payslipRng); });
        writeTable("HEMPRESA", structureOf("HEMPRESA"), kEmployers, [&](dbf::Table& t, uint32_t i) {
            must(t.put("NumCliente", num(i, 4)));
            must(t.put("Nif", num(i * 7919 % 100000000, 9) + "A"));
            must(t.put("Nombre", bench::personName(rng)));
        });
        writeTable("HTRABAJA", structureOf("HTRABAJA"), kWorkers,
                   [&](dbf::Table& t, uint32_t i) { putWorker(t, i, rng); });
        writeTable("HTABLAS", structureOf("HTABLAS"), 4, [&](dbf::Table& t, uint32_t i) {
            must(t.put("Anyo", std::to_string(2023 + i)));
            must(t.put("FechaR", std::to_string(2023 + i) + "0101"));
        });
        for (const QString& table : datastore::mainTables())
            if (!datastore::QZINDICES(table)) throw std::runtime_error("index build failed");
        Database::create("HNOTAS", datastore::driverStructure(datastore::QZNOTAESTR()));
        return made;
    }();
    return folder;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RebuildFourIndexesAgainstDbftool(benchmark::State& state) {
    QDir::setCurrent(payslipFolder());
    double ours = 0, tool = 0;
    for (auto _ : state) {
        // The menu command, with the tables open shared as in normal work.
        for (const QString& table : datastore::mainTables())
            Database::use(table, table, runtime::ShareMode::Shared);
        auto start = std::chrono::steady_clock::now();
        {
            kit::MessageScript script;
            script.yesNo(
                "Regenerar índices",
                "Regenerar ahora todos los índices sin salir de QZ?\r\nLos demas puestos deben cerrar QZ. "
                "Los DBF no se modifican.",
                true);
            script.info("Regenerar índices", "Todos los índices regenerados. QZ sigue abierto.");
            datastore::QZPIDEREINDEX();
            if (!script.finished() || !script.failures().isEmpty()) {
                std::fprintf(stderr, "%s\n", qPrintable(script.shown().join('\n')));
                state.SkipWithError("the rebuild did not end as expected");
            }
        }
        const double rebuild = secondsSince(start);
        ours += rebuild;
        Database::closeAll();
        // The driver's tool on the same four tables, one after the other.
        start = std::chrono::steady_clock::now();
        for (const QString& table : datastore::mainTables()) {
            QProcess tool;
            tool.setStandardOutputFile(QProcess::nullDevice());
            tool.start(QStringLiteral(NODIRA_DBFTOOL), {"reindex", table + ".DBF"});
            if (!tool.waitForFinished(-1) || tool.exitCode() != 0)
                state.SkipWithError("dbftool reindex failed");
        }
        tool += secondsSince(start);
        state.SetIterationTime(rebuild);
    }
    state.counters["dbftool_ms"] = 1000 * tool / double(state.iterations());
    state.counters["ratio"] = ours / tool;
}

// The worker table of the older layout (31 fields), one record in twenty deleted.
const QString& oldWorkerTable() {
    static const QString file = [] {
        const QString folder = enter("old");
        std::vector<dbf::FieldDefinition> fields = structureOf("HTRABAJA");
        fields.pop_back();
        std::mt19937 rng(3003);
        writeTable("HTRABAJA", fields, kOldWorkers, [&](dbf::Table& t, uint32_t i) {
            putWorker(t, i, rng);
            if (i % 20 == 0) must(t.deleteRecord());
        });
        return folder + "/HTRABAJA.DBF";
    }();
    return file;
}

void syncFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fdatasync(fd) != 0) std::abort();
    ::close(fd);
}

// The upgrade and one copy of the same table (forced to disk) take turns.
void BM_FieldUpgrade20000WorkersAgainstACopy(benchmark::State& state) {
    const QString old = oldWorkerTable();
    enter("upgrade");
    runtime::Clock::setFixedToday(QDate(2026, 3, 9));
    double ours = 0, copies = 0;
    for (auto _ : state) {
        for (const QString& f : QDir().entryList(QDir::Files)) QFile::remove(f);
        QFile::copy(old, "HTRABAJA.DBF");
        syncFile("HTRABAJA.DBF");
        auto start = std::chrono::steady_clock::now();
        {
            kit::MessageScript script;
            script.info(
                "Datos v39",
                "HTRABAJA.DBF actualizada: nuevo campo 'Horas al mes'.\r\nCopia de la tabla anterior: "
                "HTRABAJA_pre36_20260309_0001.DBF");
            if (!datastore::QZMIGRA36("HTRABAJA")) state.SkipWithError("the upgrade failed");
        }
        const double upgrade = secondsSince(start);
        ours += upgrade;
        start = std::chrono::steady_clock::now();
        fs::copy_file(old.toStdString(), "COPIA.DBF");
        syncFile("COPIA.DBF");
        copies += secondsSince(start);
        state.SetIterationTime(upgrade);
    }
    state.counters["copy_ms"] = 1000 * copies / double(state.iterations());
    state.counters["ratio"] = ours / copies;
    state.counters["bytes"] = double(QFile(old).size());
    runtime::Clock::reset();
}

}  // namespace

BENCHMARK(BM_RebuildFourIndexesAgainstDbftool)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FieldUpgrade20000WorkersAgainstACopy)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    QDir::setCurrent(QDir::tempPath());
    bench::removeUnlessKept(benchDir());
    return 0;
}
