#pragma once
// The export of the whole rate table HTABLAS to a spreadsheet: an .xlsx file
// in the private temporary folder, opened with the desktop's application.
#include "payroll/RecordValues.h"

#include <QString>

#include <vector>

namespace dbf {
struct FieldDefinition;
}

namespace payroll {

// One entry per record of HTABLAS that is not deleted, in record-number order,
// each the record's values in the table's field order; the pointer is put back.
std::vector<Values> QZEXCELDATOS();

// Writes a workbook of one sheet: row 1 the field names (bold), then one row
// per record: dates as dd-mm-yyyy text (empty text when empty), logicals
// "Sí"/"No", texts without trailing blanks, numbers as numbers; character
// and date columns in text format "@"; column widths fitted to the contents.
// Answers false when the file cannot be written.
bool writeTableWorkbook(const QString& path, const std::vector<dbf::FieldDefinition>& structure,
                        const std::vector<Values>& rows);

// The export; shows nothing on success, a stop box titled "Exportar tabla
// completa a Excel" on failure ("No se puede abrir Microsoft Excel." when no
// application is registered or the file cannot be written or opened).
// Answers the path of the file handed to the application (empty on failure).
QString QZEXCELTABLA();

}  // namespace payroll
