#pragma once
// What the grid of a full-window list shows: the rows of its table in the
// current order, each row's cells read once (moving the table to the record
// and back) and kept until the next reload; making a row current moves the
// table to its record, which is the list's selection.
#include <QObject>
#include <QStringList>

#include <unordered_map>

#include "kit/BrowseSource.h"
#include "records/FullLists.h"
#include "records/ListRows.h"

namespace records {

class FullListSource : public QObject, public kit::BrowseSource {
public:
    FullListSource(const FullListDefinition& definition, QObject* parent);

    // Walks the current order again and forgets the cells read.
    void reload();
    // Forgets the cells read, so that the rows on screen are read again; the rows stay.
    void forgetCells() { cells_.clear(); }

    int rowCount() const override { return rows_.count(); }
    QString cell(int row, int column) const override;
    qint64 recordId(int row) const override { return rows_.record(row); }
    int rowOfRecord(qint64 id) const override { return rows_.rowOf(uint32_t(id)); }
    void goTo(int row) override;

private:
    const FullListDefinition& definition_;
    ListRows rows_;
    mutable std::unordered_map<int, QStringList> cells_;
};

}  // namespace records
