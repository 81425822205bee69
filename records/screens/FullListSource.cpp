#include "records/screens/FullListSource.h"

#include "runtime/Database.h"

namespace records {

FullListSource::FullListSource(const FullListDefinition& definition, QObject* parent)
    : QObject(parent), definition_(definition), rows_(definition.table) {}

void FullListSource::reload() {
    cells_.clear();
    rows_.reload();
}

QString FullListSource::cell(int row, int column) const {
    const uint32_t record = rows_.record(row);
    if (record == 0 || column < 0 || column >= int(definition_.columns.size())) return {};
    auto cached = cells_.find(row);
    if (cached == cells_.end()) {
        runtime::WorkArea& area = runtime::Database::require(definition_.table);
        runtime::RecordGuard keep(area);
        area.goTo(record);
        QStringList texts;
        for (const FullListColumn& each : definition_.columns) texts << cellText(each, area);
        cached = cells_.emplace(row, texts).first;
    }
    return cached->second.value(column);
}

void FullListSource::goTo(int row) {
    if (const uint32_t record = rows_.record(row)) runtime::Database::require(definition_.table).goTo(record);
}

}  // namespace records
