#pragma once
// What the three lists of the main panel show: the employers and the workers
// straight from their scoped work areas (the record numbers of the scope are
// cached on each refresh, the cells read only for the rows on screen) and the
// payslip rows of the selected relation with their yearly totals.
#include <QObject>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "kit/Browse.h"
#include "kit/BrowseSource.h"
#include "records/ListRows.h"
#include "shell/ModuleState.h"
#include "shell/PanelState.h"

namespace shell {

// A field shown in a table list: its value as text, dates as dd-mm-yyyy.
struct ListField {
    QString name;
    bool isDate = false;
};

// Rows of a work area in its current order and scope. Reading a cell never
// moves the area's record; making a row current (goTo) does, as the list's
// selection is the area's current record.
class TableListSource : public QObject, public kit::BrowseSource {
public:
    TableListSource(QString alias, std::vector<ListField> fields, QObject* parent);

    // Walks the current scope again and forgets the cached cells; the area's
    // record is put back.
    void reload();

    int rowCount() const override { return rows_.count(); }
    QString cell(int row, int column) const override;
    qint64 recordId(int row) const override;
    int rowOfRecord(qint64 id) const override;
    void goTo(int row) override;

private:
    QString alias_;
    std::vector<ListField> fields_;
    records::ListRows rows_;
    mutable std::unordered_map<int, QStringList> cells_;
};

// The payslip list over PayslipRows. Making a row current moves nothing: the
// list's change action does that.
class PayslipSource : public QObject, public kit::BrowseSource {
public:
    explicit PayslipSource(QObject* parent) : QObject(parent) {}
    int rowCount() const override { return int(moduleState().PayslipRows.size()); }
    QString cell(int row, int column) const override;
    qint64 recordId(int row) const override;
};

// Rebuilds PayslipRows from HNOMINA in its current order and scope: each
// year's payslips followed by the year's total row. Answers the 1-based row of
// the payslip with that record, 0 when none or when no record is given.
int QZPRNOMROWS(uint32_t record = 0);

// Text of a cell of the payslip list: 1-based row and column (1 to 6); empty
// when the list is not built or the row is out of range.
QString QZNOMCEL(int row, int column);
// Colours of a payslip row (1-based): black on orange for a year's total,
// else light yellow by row parity.
kit::RowColors QZNOMCLR(int row);
// The payslip list's change action: HNOMINA moves to the selected payslip; a
// total row leaves it where it is.
void QZNOMCHG();
// True when a payslip row (not a total) is selected and HNOMINA is on a record.
bool QZNOMOK();

}  // namespace shell
