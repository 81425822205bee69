#include "records/ListRows.h"

#include "runtime/Database.h"

namespace records {

void ListRows::reload() {
    records_.clear();
    rowOf_.clear();
    runtime::WorkArea& area = runtime::Database::require(table_);
    runtime::RecordGuard keep(area);
    for (area.goTop(); !area.eof(); area.skip()) {
        rowOf_.emplace(area.recNo(), int(records_.size()));
        records_.push_back(area.recNo());
    }
}

uint32_t ListRows::record(int row) const {
    return row >= 0 && row < count() ? records_[size_t(row)] : 0;
}

int ListRows::rowOf(uint32_t record) const {
    const auto found = rowOf_.find(record);
    return found == rowOf_.end() ? -1 : found->second;
}

}  // namespace records
