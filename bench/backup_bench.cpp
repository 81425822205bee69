// The backup and the restore of a data folder of 120,000 payslips (about
// 90 MB, filled as the driver benchmark fills its payslip table), each side by
// side with Info-ZIP doing the same work: for the backup `zip -6 -j` of the
// nine files, `unzip` into a folder and `cmp` of each file; for the restore
// `unzip` and `dbftool reindex` of the four main tables. The ratios are
// printed at the end.
//
// Files go to $NODIRA_BENCH_DIR, else /dev/shm when present, else the temp folder.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "backup/Backup.h"
#include "backup/Restore.h"
#include "bench/support/BenchFolder.h"
#include "bench/support/BenchMain.h"
#include "bench/support/RandomPayslips.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/TablePreparation.h"
#include "dbf/Table.h"
#include "kit/services/Choosers.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"

namespace {

using runtime::Database;

constexpr uint32_t kPayslips = 120000;
constexpr int kWorkers = 3000;
constexpr int kEmployers = 500;

const QStringList kFiles = {"HEMPRESA.DBF", "HEMPRESA.CDX", "HTRABAJA.DBF", "HTRABAJA.CDX", "HNOMINA.DBF",
                            "HNOMINA.CDX",  "HTABLAS.DBF",  "HTABLAS.CDX",  "HNOTAS.DBF"};

std::map<std::string, double> secondsOf;

void must(bool ok, const char* step) {
    if (!ok) throw std::runtime_error(step);
}

QString benchRoot() {
    static QString root = [] {
        const QString base = QString::fromLocal8Bit(bench::benchBase().c_str());
        QDir(base).mkpath(QStringLiteral("nodira-backup-bench"));
        return base + QStringLiteral("/nodira-backup-bench");
    }();
    return root;
}

QString dataFolder() {
    return benchRoot() + QStringLiteral("/data");
}
QString targetFolder() {
    return benchRoot() + QStringLiteral("/target");
}
QString archive() {
    return targetFolder() + QStringLiteral("/Qz") + QDate::currentDate().toString("yyyyMMdd") +
           QStringLiteral(".zip");
}

// The payslip table filled as the driver benchmark fills its own.
void fillPayslips() {
    dbf::OpenOptions exclusive;
    exclusive.shared = false;
    exclusive.autoOpenIndex = false;
    std::unique_ptr<dbf::Table> t;
    bench::must(dbf::Table::open("HNOMINA.DBF", exclusive, &t));
    std::mt19937 rng(1001);
    for (uint32_t i = 0; i < kPayslips; ++i) {
        bench::must(t->append());
        bench::putPayslip(*t, rng);
    }
    bench::must(t->close());
}

void fillSmallTables() {
    Database::use("HEMPRESA", "HEMPRESA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& e = Database::require("HEMPRESA");
    for (int i = 1; i <= kEmployers; ++i) {
        must(e.append(), "append");
        e.fieldPut("NumCliente", runtime::Value(QString::fromStdString(bench::num(uint32_t(i), 4))));
        e.fieldPut("Nombre", runtime::Value(QStringLiteral("EMPLEADOR %1").arg(i)));
    }
    Database::use("HTRABAJA", "HTRABAJA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& w = Database::require("HTRABAJA");
    for (int i = 1; i <= kWorkers; ++i) {
        must(w.append(), "append");
        w.fieldPut("NumTrabaja", runtime::Value(QString::fromStdString(bench::num(uint32_t(i), 4))));
        w.fieldPut("NombreTra", runtime::Value(QStringLiteral("TRABAJADORA %1").arg(i)));
    }
    Database::closeAll();
}

// The data folder, made once, with every index file built, open as after start-up.
void prepareDataFolder() {
    static bool made = false;
    if (made) return;
    made = true;
    QDir(dataFolder()).removeRecursively();
    QDir(targetFolder()).removeRecursively();
    QDir().mkpath(dataFolder());
    QDir().mkpath(targetFolder());
    QDir::setCurrent(dataFolder());
    {
        kit::MessageScript script;
        must(datastore::QZPREPARAFICHEROS(), "table preparation");
    }
    Database::closeAll();
    fillPayslips();
    fillSmallTables();
    for (const QString& table : datastore::mainTables()) {
        QFile::remove(table + ".CDX");
        must(datastore::QZINDICES(table), "indexes");
    }
    for (const QString& table : datastore::mainTables())
        must(Database::use(table, table, runtime::ShareMode::Shared) != 0, "open");
}

qint64 folderBytes() {
    qint64 bytes = 0;
    for (const QString& file : kFiles) bytes += QFile(dataFolder() + "/" + file).size();
    return bytes;
}

int shell(const QString& command) {
    return std::system(command.toLocal8Bit().constData());
}

void record(benchmark::State& state, const char* name, double seconds) {
    secondsOf[name] = seconds / double(state.iterations());
    state.counters["MB"] = double(folderBytes()) / 1e6;
}

void BM_BackupProgram(benchmark::State& state) {
    prepareDataFolder();
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(archive());
        const auto start = std::chrono::steady_clock::now();
        kit::MessageScript script;
        script.wait("Copia de seguridad", "Copiando y verificando los ficheros de datos...");
        script.info("Copia de seguridad",
                    "Copia hecha: " + archive() + "\r\n9 ficheros de datos verificados en el zip.");
        kit::ChooserScript chooser;
        chooser.answer(targetFolder());
        backup::QZCOPIAZIP();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!script.finished()) state.SkipWithError("the backup failed");
    }
    record(state, "backup", seconds);
    state.counters["zip_MB"] = double(QFile(archive()).size()) / 1e6;
}

void BM_BackupInfoZip(benchmark::State& state) {
    prepareDataFolder();
    Database::commitAll();
    const QString zip = benchRoot() + "/infozip.zip", out = benchRoot() + "/infozip-out";
    QString files, compare;
    for (const QString& f : kFiles) {
        files += " '" + dataFolder() + "/" + f + "'";
        compare += " && cmp -s '" + dataFolder() + "/" + f + "' '" + out + "/" + f + "'";
    }
    double seconds = 0;
    for (auto _ : state) {
        QFile::remove(zip);
        QDir(out).removeRecursively();
        const auto start = std::chrono::steady_clock::now();
        const int rc = shell("zip -6 -j -q '" + zip + "'" + files + " && unzip -q '" + zip + "' -d '" + out +
                             "'" + compare);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) state.SkipWithError("Info-ZIP failed");
    }
    record(state, "backup_infozip", seconds);
    state.counters["zip_MB"] = double(QFile(zip).size()) / 1e6;
}

void BM_RestoreProgram(benchmark::State& state) {
    prepareDataFolder();
    if (!QFile::exists(archive())) {
        state.SkipWithError("run BM_BackupProgram first");
        return;
    }
    // Its boxes (the question, the wait box, the closing box naming the
    // recovery folder of the moment) are answered by a presenter that says yes.
    struct SayYes : kit::MessagePresenter {
        bool yesNo(const QString&, const QString&) override { return true; }
        void show(kit::BoxKind, const QString&, const QString&) override {}
        std::unique_ptr<kit::WaitWindow> openWait(const QString&, const QString&, int) override { return {}; }
        void beep() override {}
        bool errorDialog(const QString&) override { return false; }
    } yes;
    kit::MessagePresenter* previous = kit::installMessagePresenter(&yes);
    double seconds = 0;
    for (auto _ : state) {
        QDir(dataFolder() + "/RECUPERACION").removeRecursively();
        const auto start = std::chrono::steady_clock::now();
        kit::ChooserScript chooser;
        chooser.answer(archive());
        const bool restored = backup::QZRESTAURA();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!restored) state.SkipWithError("the restore failed");
    }
    kit::installMessagePresenter(previous);
    record(state, "restore", seconds);
}

void BM_RestoreInfoZip(benchmark::State& state) {
    prepareDataFolder();
    const QString out = benchRoot() + "/infozip-restore";
    const QString dbftool = QCoreApplication::applicationDirPath() + "/../dbftool";
    QString reindex;
    for (const QString& table : datastore::mainTables())
        reindex += " && '" + dbftool + "' reindex '" + out + "/" + table + ".DBF' >/dev/null";
    double seconds = 0;
    for (auto _ : state) {
        QDir(out).removeRecursively();
        const auto start = std::chrono::steady_clock::now();
        const int rc = shell("unzip -q '" + archive() + "' -d '" + out + "'" + reindex);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) state.SkipWithError("unzip or dbftool failed");
    }
    record(state, "restore_infozip", seconds);
}

BENCHMARK(BM_BackupProgram)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BackupInfoZip)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreProgram)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RestoreInfoZip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    Database::closeAll();
    if (secondsOf.count("backup") && secondsOf.count("backup_infozip"))
        std::printf("backup / Info-ZIP: %.2f (target <= 1.5)\n",
                    secondsOf["backup"] / secondsOf["backup_infozip"]);
    if (secondsOf.count("restore") && secondsOf.count("restore_infozip"))
        std::printf("restore / unzip + dbftool reindex: %.2f (target <= 1.5)\n",
                    secondsOf["restore"] / secondsOf["restore_infozip"]);
    bench::removeUnlessKept(benchRoot().toStdString());
    return 0;
}
