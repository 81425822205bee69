#include "records/ListRows.h"

#include "runtime/Database.h"

namespace records {

void ListRows::reload() {
    clear();
    records_ = runtime::Database::require(table_).recordsInScope();
    for (size_t row = 0; row < records_.size(); ++row) rowOf_.emplace(records_[row], int(row));
}

void ListRows::clear() {
    records_.clear();
    rowOf_.clear();
}

uint32_t ListRows::record(int row) const {
    return row >= 0 && row < count() ? records_[size_t(row)] : 0;
}

int ListRows::rowOf(uint32_t record) const {
    const auto found = rowOf_.find(record);
    return found == rowOf_.end() ? -1 : found->second;
}

}  // namespace records
