#pragma once
// What the withholding window's payslip list shows: the payslip table's records in its current
// order and scope (the employer's year in the tag IRPF), each row's cells read once; making a row
// current moves the table to its record, which is the record the certificate is made for.
#include <QObject>
#include <QStringList>

#include <unordered_map>

#include "kit/BrowseSource.h"
#include "records/ListRows.h"

namespace printing {

class WithholdingListSource : public QObject, public kit::BrowseSource {
public:
    explicit WithholdingListSource(QObject* parent);

    int rowCount() const override { return rows_.count(); }
    QString cell(int row, int column) const override;
    qint64 recordId(int row) const override { return rows_.record(row); }
    int rowOfRecord(qint64 id) const override { return rows_.rowOf(uint32_t(id)); }
    void goTo(int row) override;

private:
    records::ListRows rows_;
    mutable std::unordered_map<int, QStringList> cells_;
};

}  // namespace printing
