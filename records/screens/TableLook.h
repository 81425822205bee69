#pragma once
// The look of each main table: its colour, title-band bitmap and the titles of
// its record form for a new and for an existing record. Shared by the record
// forms, the full-window lists and the main panel.
#include <QColor>
#include <QString>

namespace records {

struct TableLook {
    QColor colour;
    QString newTitle;   // window title of a new record's form
    QString editTitle;  // window title of an existing record's form
    QString band;       // title-band bitmap in the resource library
};

// The look of a table (name compared in upper case); any name other than the
// employers, workers and payslips gets the violet look of the yearly tables.
TableLook QZCFG(const QString& table);

}  // namespace records
