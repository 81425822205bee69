// The batch payroll of one month for 10,000 relations, staged, verified and
// installed, against the time of copying the resulting payslip files once.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "datastore/ModuleState.h"
#include "datastore/TablePreparation.h"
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

constexpr int kRelations = 10000;
constexpr int kEmployers = 2500;

QString number(int n) {
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

// A prepared data folder with kEmployers employers and kRelations workers.
void makeDataFolder() {
    struct WithOfficialTables : datastore::PreparationSteps {
        void officialTables() override { QZTABLASOFICIALES(); }
    };
    static WithOfficialTables steps;
    datastore::moduleState().preparationSteps = &steps;
    kit::MessageScript script;
    if (!QZPREPARAFICHEROS()) throw std::runtime_error("table preparation failed");
    Database::closeAll();
    Database::use("HEMPRESA", "HEMPRESA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& e = Database::require("HEMPRESA");
    for (int i = 1; i <= kEmployers; ++i) {
        if (!e.append()) throw std::runtime_error("append refused");
        e.fieldPut("NumCliente", Value(number(i)));
        e.fieldPut("Nif", Value(QStringLiteral("%1Z").arg(i, 9, 10, QLatin1Char('0'))));
        e.fieldPut("Nombre", Value(QStringLiteral("EMPLEADOR %1").arg(i)));
    }
    Database::use("HTRABAJA", "HTRABAJA", runtime::ShareMode::Exclusive);
    runtime::WorkArea& w = Database::require("HTRABAJA");
    for (int i = 1; i <= kRelations; ++i) {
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
        w.fieldPut("ClaveTra", Value(number((i - 1) % kEmployers + 1) + number(i % 10000)));
    }
    Database::closeAll();
    for (const QString& t : mainTables()) Database::use(t, t, runtime::ShareMode::Shared);
}

void BM_BatchPayroll10000Relations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        makeDataFolder();
        state.ResumeTiming();
        bool ok = false;
        {
            kit::MessageScript script;
            script.wait("Nóminas", "Calculando las nóminas de 03/2026...");
            script.info("Nóminas", QString::number(kRelations) + " nómina(s) calculadas.");
            ok = QZNOMLOTE("202603", "");
        }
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
    {
        kit::MessageScript script;
        script.wait("Nóminas", "Calculando las nóminas de 03/2026...");
        script.info("Nóminas", QString::number(kRelations) + " nómina(s) calculadas.");
        QZNOMLOTE("202603", "");
    }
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

BENCHMARK(BM_BatchPayroll10000Relations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CopyPayslipFilesOnce)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
