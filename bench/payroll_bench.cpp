// Payslip calculation: one payslip, and 10,000 payslips against the same rate
// table, on real tables in a temporary data folder.
#include "bench/support/BenchMain.h"
#include "datastore/DataDictionary.h"
#include "kit/services/MessageScript.h"
#include "payroll/OfficialTables.h"
#include "payroll/PayslipCalc.h"
#include "payroll/RecordValues.h"
#include "runtime/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace datastore;
using namespace payroll;

namespace {

using runtime::Database;
using runtime::Date;
using runtime::Decimal;

std::vector<dbf::FieldDefinition> fieldsOf(const QString& table) {
    std::vector<dbf::FieldDefinition> out;
    for (const StructureField& f : QZESTR(table))
        out.push_back({f.name.toStdString(), f.type, f.width, f.decimals});
    return out;
}

// A data folder with the built-in rate tables and one worker card.
class DataFolder {
public:
    DataFolder() {
        previous_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
        Database::setDeletedHidden(true);
        for (const QString table : {"HTRABAJA", "HTABLAS"}) {
            Database::create(table, fieldsOf(table));
            Database::use(table, table, runtime::ShareMode::Exclusive);
            for (const TagDef& tag : indexTagDefs(table))
                Database::require(table).createTag(tag.name, tag.expression);
            Database::close(table);
            Database::use(table, table, runtime::ShareMode::Shared);
        }
        QZTABLASOFICIALES();
        runtime::WorkArea& workers = Database::require("HTRABAJA");
        if (!workers.append()) throw std::runtime_error("append refused");
        workers.fieldPut("NumTrabaja", runtime::Value("0001"));
        workers.fieldPut("DniTra", runtime::Value("12345678Z"));
        workers.fieldPut("Antiguedad", runtime::Value(Date(2020, 1, 1)));
        workers.fieldPut("Modo", runtime::Value("M"));
        workers.fieldPut("SalarioFij", runtime::Value(Decimal(1000)));
        workers.fieldPut("ClaveTra", runtime::Value("00010001"));
        workers.commit();
        workers.unlock();
    }
    ~DataFolder() {
        Database::closeAll();
        QDir::setCurrent(previous_);
    }

private:
    QTemporaryDir dir_;
    QString previous_;
};

Values payslip() {
    const Dictionary dict = QZDEF("HNOMINA");
    // Starts from an empty value for the fields of the dictionary, so the ones not set below are
    // present too.
    Values v = payroll::emptyValues(dict);
    // March 2026 followed by employer 0001, the same employer that opens ClaveNom.
    payroll::setValue(dict, v, "AnMesNum", "2026030001");
    payroll::setValue(dict, v, "Dni", "12345678Z");
    payroll::setValue(dict, v, "Contrato", "I");
    payroll::setValue(dict, v, "Modo", "M");
    payroll::setValue(dict, v, "Salario", Decimal(1000));
    payroll::setValue(dict, v, "PorIRPF", Decimal(2));
    payroll::setValue(dict, v, "ClaveNom", "00010001");
    return v;
}

void BM_OnePayslip(benchmark::State& state) {
    DataFolder folder;
    // No message is scripted, as a calculation that succeeds is expected to show none. It must
    // outlive the loop.
    kit::MessageScript noBoxes;
    for (auto _ : state) {
        // Built anew on each pass, so that no pass starts from the results of the one before. The
        // time therefore includes the dictionary lookup and the setting of the fields.
        Values v = payslip();
        if (!QZCALCULA(v)) state.SkipWithError("calculation refused");
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_OnePayslip)->Unit(benchmark::kMicrosecond);

void BM_TenThousandPayslips(benchmark::State& state) {
    DataFolder folder;
    kit::MessageScript noBoxes;
    const Values input = payslip();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Only a copy of the prepared input is made here, so this loop measures the
            // calculation more closely than BM_OnePayslip does.
            Values v = input;
            if (!QZCALCULA(v)) state.SkipWithError("calculation refused");
            benchmark::DoNotOptimize(v);
        }
    }
    // One iteration is 10,000 payslips, so the reported rate is per payslip.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TenThousandPayslips)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bench::runBenchmarks(&argc, argv);
    return 0;
}
