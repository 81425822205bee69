#include "printing/screens/WithholdingListSource.h"

#include "printing/WithholdingPeriods.h"
#include "printing/WithholdingTotals.h"
#include "runtime/Database.h"

namespace printing {

WithholdingListSource::WithholdingListSource(QObject* parent) : QObject(parent), rows_(kPayslipTable) {
    rows_.reload();
}

QString WithholdingListSource::cell(int row, int column) const {
    const uint32_t record = rows_.record(row);
    if (record == 0) return {};
    auto cached = cells_.find(row);
    if (cached == cells_.end()) {
        runtime::WorkArea& payslips = runtime::Database::require(kPayslipTable);
        const runtime::RecordGuard keep(payslips);
        payslips.goTo(record);
        cached = cells_.emplace(row, withholdingRowCells(payslips)).first;
    }
    return cached->second.value(column);
}

void WithholdingListSource::goTo(int row) {
    if (const uint32_t record = rows_.record(row)) runtime::Database::require(kPayslipTable).goTo(record);
}

}  // namespace printing
