// The batch payroll of one month for 10,000 relations, staged, verified and
// installed, against the time of copying the resulting payslip files once;
// and the batch regenerating the last month of a folder with five years of
// history (120,000 payslips of 2,000 relations), against copying its payslip
// files with a sync plus building their five tags again.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/support/BenchMain.h"
#include "bench/support/GeneratedFolder.h"
#include "datastore/DataDictionary.h"
#include "datastore/IndexTags.h"
#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
#include "dbf/Table.h"
#include "kit/services/MessageScript.h"
#include "payroll/BatchPayroll.h"
#include "payroll/OfficialTables.h"
#include "runtime/Database.h"

using namespace datastore;
using namespace payroll;

namespace {

using runtime::Database;
using runtime::Date;
using runtime::Decimal;
using runtime::Value;

// Worker numbers have four digits, so the loop below uses i % 10000 and relation 10000 becomes
// "0000". Up to this count they stay unique; a larger one would repeat them.
constexpr int kRelations = 10000;
// 10,000 relations over 2,500 employers gives each employer four workers.
constexpr int kEmployers = 2500;

QString number(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The working folder prepared (the official rate tables in) with employers
// and as many workers as relations, the i-th employed by employer
// (i - 1) % employers + 1; the tables are left closed.
void prepareEmployersAndWorkers(int employers, int relations) {
    struct WithOfficialTables : datastore::PreparationSteps {
        void officialTables() override { QZTABLASOFICIALES(); }
    };
    static WithOfficialTables steps;
    datastore::moduleState().preparationSteps = &steps;
    {
        kit::MessageScript script;
        if (!QZPREPARAFICHEROS()) throw std::runtime_error("table preparation failed");
    }
    Database::closeAll();
    Database::use("HEMPRESA", "HEMPRESA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& e = Database::require("HEMPRESA");
    for (int i = 1; i <= employers; ++i) {
        if (!e.append()) throw std::runtime_error("append refused");
        e.fieldPut("NumCliente", Value(number(i)));
        e.fieldPut("Nif", Value(QStringLiteral("%1Z").arg(i, 9, 10, QLatin1Char('0'))));
        e.fieldPut("Nombre", Value(QStringLiteral("EMPLEADOR %1").arg(i)));
    }
    Database::use("HTRABAJA", "HTRABAJA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& w = Database::require("HTRABAJA");
    for (int i = 1; i <= relations; ++i) {
        if (!w.append()) throw std::runtime_error("append refused");
        w.fieldPut("NumTrabaja", Value(number(i % 10000)));
        w.fieldPut("DniTra", Value(QStringLiteral("%1X").arg(i, 9, 10, QLatin1Char('0'))));
        w.fieldPut("NombreTra", Value(QStringLiteral("TRABAJADORA %1").arg(i)));
        w.fieldPut("Antiguedad", Value(Date(2020, 1, 1)));
        w.fieldPut("Contrato", Value("I"));
        w.fieldPut("Jornada", Value("C"));
        w.fieldPut("Modo", Value("M"));
        w.fieldPut("SalarioFij", Value(Decimal(900 + i % 500)));
        w.fieldPut("IrpfTra", Value(Decimal(2)));
        w.fieldPut("ClaveTra", Value(number((i - 1) % employers + 1) + number(i % 10000)));
    }
    Database::closeAll();
}

// A prepared data folder with kEmployers employers and kRelations workers, open shared.
void makeDataFolder() {
    prepareEmployersAndWorkers(kEmployers, kRelations);
    for (const QString& t : mainTables()) Database::use(t, t, runtime::ShareMode::Shared);
}

// The batch of 03/2026 over the data folder, its boxes answered.
bool marchBatch() {
    kit::MessageScript script;
    script.wait("Nóminas", "Calculando las nóminas de 03/2026...");
    script.info("Nóminas", QString::number(kRelations) + " nómina(s) calculadas.");
    return QZNOMLOTE("202603", "");
}

void BM_BatchPayroll10000Relations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        makeDataFolder();
        state.ResumeTiming();
        const bool ok = marchBatch();
        state.PauseTiming();
        if (!ok) state.SkipWithError("the batch failed");
        Database::closeAll();
        QDir::setCurrent(old);
        state.ResumeTiming();
    }
}

// The limit: copying the payslip table and index of the same month once.
void BM_CopyPayslipFilesOnce(benchmark::State& state) {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    makeDataFolder();
    if (!marchBatch()) state.SkipWithError("the batch failed");
    Database::closeAll();
    for (auto _ : state) {
        QFile::remove("COPIA.DBF");
        QFile::remove("COPIA.CDX");
        QFile::copy("HNOMINA.DBF", "COPIA.DBF");
        QFile::copy("HNOMINA.CDX", "COPIA.CDX");
    }
    state.counters["bytes"] = static_cast<double>(QFile("HNOMINA.DBF").size() + QFile("HNOMINA.CDX").size());
    QDir::setCurrent(old);
}

// Five years of history: 800 employers, 2,000 relations with a payslip in
// each of the 60 months from 07/2021 to 06/2026, the last one regenerated.
constexpr int kHistoryEmployers = 800;
constexpr int kHistoryRelations = 2000;
constexpr int kHistoryMonths = 60;
const char* const kRegeneratedMonth = "202606";

QString historyMonth(int m) {
    const int year = 2021 + (m + 6) / 12, month = (m + 6) % 12 + 1;
    return QString::number(year) + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}

// The history's tables, written in the working folder.
void generateHistory() {
    prepareEmployersAndWorkers(kHistoryEmployers, kHistoryRelations);
    const auto relation = [](int i) { return number((i - 1) % kHistoryEmployers + 1) + number(i); };
    // The payslips month after month, as the batches of those months left them.
    Database::use("HNOMINA", "HNOMINA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& n = Database::require("HNOMINA");
    for (int m = 0; m < kHistoryMonths; ++m)
        for (int i = 1; i <= kHistoryRelations; ++i) {
            const QString anMes = historyMonth(m), key = relation(i);
            if (!n.append()) throw std::runtime_error("append refused");
            n.fieldPut("AnMesNum", Value(anMes + key.left(4)));
            n.fieldPut("AnMes", Value(anMes));
            n.fieldPut("ClaveNom", Value(key));
            n.fieldPut("NumTra", Value(number(i)));
            n.fieldPut("NifEmpre",
                       Value(QStringLiteral("%1Z").arg(key.left(4).toInt(), 9, 10, QLatin1Char('0'))));
            n.fieldPut("Dni", Value(QStringLiteral("%1X").arg(i, 9, 10, QLatin1Char('0'))));
            n.fieldPut("Nombre", Value(QStringLiteral("TRABAJADORA %1").arg(i)));
            n.fieldPut("TDias", Value(Decimal(30)));
            n.fieldPut("Salario", Value(Decimal(900 + i % 500)));
            n.fieldPut("RetMes", Value(Decimal(900 + i % 500)));
            n.fieldPut("Liquido", Value(Decimal(850 + i % 500)));
        }
    Database::closeAll();
    for (const QString& t :
         {QStringLiteral("HEMPRESA"), QStringLiteral("HTRABAJA"), QStringLiteral("HNOMINA")}) {
        Database::use(t, t, runtime::ShareMode::Exclusive);
        if (!datastore::QZINDEXTAGS(t)) throw std::runtime_error("index build failed");
        Database::close(t);
    }
}

// The history folder, written once into the temp folder (kept: it takes a while).
QString historyFolder() {
    static const QString folder =
        bench::keptFolder(QStringLiteral("nodira-batch-bench-history"), generateHistory);
    return folder;
}

void copyWithSync(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) throw std::runtime_error("copy failed");
    const int fd = ::open(QFile::encodeName(to).constData(), O_RDWR);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("sync failed");
    ::close(fd);
}

// A scratch copy of the history folder, made current. The copies are forced
// to disk, so that writing them back takes nothing from what is measured next.
void layHistory(const QString& into) {
    const QDir from(historyFolder());
    for (const QString& name : from.entryList(QDir::Files))
        copyWithSync(from.filePath(name), into + "/" + name);
    QDir::setCurrent(into);
    for (const QString& t : mainTables()) Database::use(t, t, runtime::ShareMode::Shared);
}

void BM_BatchPayrollFiveYearsOfHistory(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Made and removed while the clock is stopped.
        auto dir = std::make_unique<QTemporaryDir>();
        const QString old = QDir::currentPath();
        layHistory(dir->path());
        // The payslips the batch lists: the last month's, in record order.
        QString listed;
        for (int i = 1; i <= kHistoryRelations; ++i) {
            const QString employer = number((i - 1) % kHistoryEmployers + 1);
            listed += QStringLiteral("EMPLEADOR %1 (%2) / TRABAJADORA %3 [%2%4]\r\n")
                          .arg(employer.toInt())
                          .arg(employer)
                          .arg(i)
                          .arg(number(i));
        }
        state.ResumeTiming();
        bool ok = false;
        {
            kit::MessageScript script;
            script.info("Nóminas existentes",
                        "Esa nómina ya existe; para generarla de nuevo hay que eliminarla previamente.\r\n"
                        "Mes/año: 06/2026\r\n" +
                            listed);
            script.yesNo(
                "Eliminar y regenerar",
                "¿Quiere eliminar automáticamente las nóminas indicadas de este mes/año y generarlas "
                "de nuevo?\r\nNo se cambia ningún otro mes ni relación.",
                true);
            script.wait("Nóminas", "Calculando las nóminas de 06/2026...");
            script.info("Nóminas", QString::number(kHistoryRelations) + " nómina(s) calculadas.");
            ok = QZNOMLOTE(kRegeneratedMonth, "");
            ok = ok && script.finished() && script.failures().isEmpty();
        }
        state.PauseTiming();
        if (!ok) state.SkipWithError("the batch failed");
        Database::closeAll();
        QDir::setCurrent(old);
        dir.reset();
        state.ResumeTiming();
    }
}

// The limit of the batch on the history: the payslip files copied with a sync
// and the five tags built again from the copied records.
void BM_CopyAndRebuildHistoryPayslips(benchmark::State& state) {
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    layHistory(dir.path());
    Database::closeAll();
    std::vector<dbf::TagDefinition> definitions;
    {
        dbf::OpenOptions ro;
        ro.readOnly = true;
        std::unique_ptr<dbf::Table> t;
        if (!dbf::Table::open("HNOMINA.DBF", ro, &t)) throw std::runtime_error("open failed");
        for (const dbf::TagInfo& tag : t->tags()) definitions.push_back({tag.name, tag.expression, {}});
    }
    for (auto _ : state) {
        copyWithSync("HNOMINA.DBF", "COPIA.DBF");
        copyWithSync("HNOMINA.CDX", "COPIA.CDX");
        QFile::remove("COPIA.CDX");
        dbf::OpenOptions ex;
        ex.shared = false;
        ex.autoOpenIndex = false;
        ex.alias = "HNOMINA";
        std::unique_ptr<dbf::Table> t;
        if (!dbf::Table::open("COPIA.DBF", ex, &t) || !t->createTags(definitions) || !t->close())
            state.SkipWithError("rebuild failed");
    }
    state.counters["bytes"] = static_cast<double>(QFile("HNOMINA.DBF").size() + QFile("HNOMINA.CDX").size());
    QDir::setCurrent(old);
}

BENCHMARK(BM_BatchPayroll10000Relations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyPayslipFilesOnce)->Unit(benchmark::kMillisecond);
// Medians of five runs of three.
BENCHMARK(BM_BatchPayrollFiveYearsOfHistory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CopyAndRebuildHistoryPayslips)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    return 0;
}
