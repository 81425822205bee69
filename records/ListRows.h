#pragma once
// The rows of a list over a table (a full-window list, a list of the main
// panel): the record numbers of the table in its current order, taken in one
// walk, and the row of each record. Reading them never moves the table's record.
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace records {

class ListRows {
public:
    explicit ListRows(QString table) : table_(std::move(table)) {}

    // Reads the current order again in one walk; the table's record stays where it is.
    void reload();
    // No rows (the table is not open).
    void clear();

    int count() const { return int(records_.size()); }
    // The record of a row (0-based); 0 outside the rows.
    uint32_t record(int row) const;
    // The row of a record; -1 when it is not among the rows.
    int rowOf(uint32_t record) const;
    const QString& table() const { return table_; }

private:
    QString table_;
    std::vector<uint32_t> records_;
    std::unordered_map<uint32_t, int> rowOf_;
};

}  // namespace records
