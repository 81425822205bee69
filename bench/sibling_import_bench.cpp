// The import of a worker from a sibling TRABAJA of 20,000 workers whose match is the last record:
// the table opened shared and read-only, scanned in physical order, the fields copied, closed.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

#include "backup/SiblingFolder.h"
#include "backup/SiblingImport.h"
#include "bench/support/BenchMain.h"
#include "payroll/RecordValues.h"
#include "records/ModuleState.h"
#include "runtime/Database.h"

namespace {

constexpr int kWorkers = 20000;

QString number(int n, int width) {
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// The folder of a sibling program whose TRABAJA has the runtime's sibling layout.
const QString& siblingFolder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString path = dir.path() + QStringLiteral("/TRABAJA.DBF");
        runtime::Database::create(
            path, {{"CODIGO", 'N', 6, 0},     {"NUMTRABAJA", 'C', 4, 0}, {"DNITRA", 'C', 12, 0},
                   {"NOMBRETRA", 'C', 50, 0}, {"NACITRA", 'D', 8, 0},    {"NAFTRA", 'C', 12, 0},
                   {"SGTRA", 'C', 2, 0},      {"DOMITRA", 'C', 35, 0},   {"NUMDOTRA", 'C', 15, 0},
                   {"ESCATRA", 'N', 2, 0},    {"PISOTRA", 'N', 2, 0},    {"PUERTATRA", 'N', 2, 0},
                   {"CPOSTRA", 'C', 5, 0},    {"LOCATRA", 'C', 20, 0},   {"PROVINTRA", 'C', 15, 0},
                   {"CORREO", 'C', 50, 0},    {"MOVILTRA", 'C', 9, 0},   {"CATETRA", 'C', 20, 0},
                   {"ANTIGUEDAD", 'D', 8, 0}, {"FECHAB", 'D', 8, 0},     {"IRPFTRA", 'N', 5, 2},
                   {"CONTRATO", 'C', 1, 0},   {"JORNADA", 'C', 1, 0},    {"MODO", 'C', 1, 0},
                   {"HORASSEM", 'N', 5, 2},   {"SALARIOFIJ", 'N', 9, 2}, {"PRECIOHORA", 'N', 7, 2},
                   {"NUMPAGAS", 'N', 2, 0},   {"PAGASEX", 'N', 8, 2},    {"PRORRATA", 'L', 1, 0},
                   {"INTERNA", 'L', 1, 0},    {"FAMNUM", 'L', 1, 0},     {"VALESPECIE", 'N', 7, 2},
                   {"HORASMES", 'N', 6, 2}});
        runtime::Database::use(path, QStringLiteral("FILL"), runtime::ShareMode::Exclusive);
        runtime::WorkArea& area = runtime::Database::require(QStringLiteral("FILL"));
        for (int i = 1; i <= kWorkers; ++i) {
            if (!area.append()) throw std::runtime_error("append refused");
            area.fieldPut(QStringLiteral("DniTra"), runtime::Value(number(i, 8) + u'Z'));
            area.fieldPut(QStringLiteral("NombreTra"),
                          runtime::Value(QStringLiteral("TRABAJADORA ") + number(i, 5)));
            area.fieldPut(QStringLiteral("NumDoTra"), runtime::Value(QStringLiteral("12")));
            area.fieldPut(QStringLiteral("EscaTra"), runtime::Value(2));
            area.fieldPut(QStringLiteral("SalarioFij"), runtime::Value(runtime::Decimal(1200)));
        }
        area.commit();
        runtime::Database::close(QStringLiteral("FILL"));
        return dir.path() + u'/';
    }();
    return folder;
}

void BM_ImportTheLastOf20000Workers(benchmark::State& state) {
    QTemporaryDir data;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(data.path());
    runtime::Database::setDeletedHidden(true);
    backup::storeSiblingFolder(siblingFolder());
    const payroll::Dictionary& dict = payroll::dictionary(QStringLiteral("HTRABAJA"));
    for (auto _ : state) {
        payroll::Values worker = payroll::emptyValues(dict);
        payroll::setValue(dict, worker, QStringLiteral("DniTra"), number(kWorkers, 8) + u'Z');
        if (!backup::QZIMPORTA(QStringLiteral("HTRABAJA"), worker, QStringLiteral("TRABAJA"),
                               QStringLiteral("DniTra")))
            throw std::runtime_error(records::moduleState().ImportError.toStdString());
        benchmark::DoNotOptimize(worker);
    }
    QDir::setCurrent(previous);
}
BENCHMARK(BM_ImportTheLastOf20000Workers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    return 0;
}
