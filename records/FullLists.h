#pragma once
// The two full-window lists as data (the workers and the yearly rate tables):
// table, title, order at opening, panel title, columns and the order a click
// on a header puts in force; the text of a cell of the current record, the
// employer name of a worker and the incremental search on the current order.
#include <QString>

#include <vector>

namespace runtime {
class WorkArea;
}

namespace records {

enum class CellKind {
    Text,      // the field without trailing blanks
    Date,      // dd-mm-yyyy
    Amount,    // with the amount picture, without blanks
    Employer,  // the worker's employer name (QZTRAEMP)
};

struct FullListColumn {
    QString header;
    QString field;  // empty for the employer name
    CellKind kind = CellKind::Text;
    QString tag;      // the order a click on the header puts in force; empty: the click does nothing
    QString caption;  // the search caption of that order
};

struct FullListDefinition {
    QString table;
    QString title;          // the title bar's text
    QString openingTag;     // the order at opening
    QString firstPanel;     // the first panel's title
    QString searchCaption;  // the caption at opening; empty: the list has no search
    std::vector<FullListColumn> columns;
    int frozenColumns = 2;
};

// The list of HTRABAJA or HTABLAS (any case); null for any other table.
const FullListDefinition* fullListDefinition(const QString& table);

// The text of a column for the table's current record (empty at the end of the table).
QString cellText(const FullListColumn& column, runtime::WorkArea& area);

// The record count as the lists show it: 4 digits with leading zeros.
QString recordCountText(int count);

// The name of the employer of HTRABAJA's current record, without leading and
// trailing blanks: found through the first four characters of ClaveTra in
// HEMPRESA's tag NUMCLIENTE; "" for a worker without employer or whose
// employer is gone. HEMPRESA's order and record are put back.
QString QZTRAEMP();

// The key sought for a search box's text: without its trailing blanks, and in
// upper case as the box shows it (the name tag is UPPER of the name).
QString searchKey(const QString& text);

// Positions the area on the key in its current order with a soft seek: the
// first key equal to it or, when none is, the first after it; past the last
// key, the last record. An empty key goes to the first record.
void seekSearchKey(runtime::WorkArea& area, const QString& key);

}  // namespace records
