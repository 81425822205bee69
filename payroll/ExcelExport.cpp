#include "payroll/ExcelExport.h"

#include "kit/services/HandOff.h"
#include "kit/services/MessageBox.h"
#include "kit/services/TempFolder.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>

namespace payroll {

namespace {

const QString kTitle = QStringLiteral("Exportar tabla completa a Excel");
const QString kNoExcel = QStringLiteral("No se puede abrir Microsoft Excel.");
const char* const kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// A cell as it goes into the sheet: a text, or a number given by its exact
// decimal text.
struct Cell {
    bool isNumber = false;
    QString text;
};

// Nil becomes an empty text cell. Only Numeric sets isNumber; its decimal text also serves to
// measure the column width.
Cell cellOf(const runtime::Value& value) {
    switch (value.kind()) {
        case runtime::Value::Kind::Date:
            return {false, value.date().isEmpty() ? QString() : value.date().toText()};
        case runtime::Value::Kind::Logical:
            return {false, value.logical() ? QStringLiteral("Sí") : QStringLiteral("No")};
        case runtime::Value::Kind::Character: {
            QString text = value.text();
            while (text.endsWith(u' ')) text.chop(1);
            return {false, text};
        }
        case runtime::Value::Kind::Numeric:
            return {true, value.number().toString()};
        case runtime::Value::Kind::Nil:
            break;
    }
    return {};
}

// Column width in characters of the default font: the longest content plus a
// margin, a little more for the bold header.
double fittedWidth(int headerLength, int longestValue) {
    // A header of 8 with a longest value of 5 gives max(10, 6) + 1 = 11; with a longest value of
    // 12 it gives max(10, 13) + 1 = 14.
    return std::max(headerLength + 2, longestValue + 1) + 1.0;
}

}  // namespace

std::vector<Values> QZEXCELDATOS() {
    runtime::WorkArea& area = runtime::Database::require(QStringLiteral("HTABLAS"));
    // Reading moves the area's current record, so the position is kept and restored on both the
    // normal and the exception path.
    const uint32_t saved = area.recNo();
    std::vector<Values> rows;
    try {
        const uint32_t count = area.lastRec();
        for (uint32_t n = 1; n <= count; ++n) {
            area.goTo(n);
            if (area.deleted()) continue;
            Values row;
            for (int pos = 1; pos <= area.fieldCount(); ++pos) row.push_back(area.fieldGet(pos));
            rows.push_back(std::move(row));
        }
    } catch (...) {
        area.goTo(saved);
        throw;
    }
    area.goTo(saved);
    return rows;
}

bool writeTableWorkbook(const QString& path, const std::vector<dbf::FieldDefinition>& structure,
                        const std::vector<Values>& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book) return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* boldText = workbook_add_format(book);
    format_set_bold(boldText);
    format_set_num_format(boldText, "@");

    bool ok = sheet != nullptr;
    for (size_t c = 0; ok && c < structure.size(); ++c) {
        const bool textColumn = structure[c].type == 'C' || structure[c].type == 'D';
        const QString name = QString::fromStdString(structure[c].name).toUpper();
        int longest = 0;
        for (size_t r = 0; ok && r < rows.size(); ++r) {
            const Cell cell = c < rows[r].size() ? cellOf(rows[r][c]) : Cell{};
            longest = std::max(longest, static_cast<int>(cell.text.size()));
            const auto row = static_cast<lxw_row_t>(r + 1);
            const auto col = static_cast<lxw_col_t>(c);
            const lxw_error written =
                cell.isNumber ? worksheet_write_number(sheet, row, col, cell.text.toDouble(), nullptr)
                              : worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(),
                                                       textColumn ? text : nullptr);
            ok = written == LXW_NO_ERROR;
        }
        ok = ok && worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), name.toUtf8().constData(),
                                          textColumn ? boldText : bold) == LXW_NO_ERROR;
        ok = ok && worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                        fittedWidth(static_cast<int>(name.size()), longest),
                                        textColumn ? text : nullptr) == LXW_NO_ERROR;
    }
    ok = ok && worksheet_set_row(sheet, 0, LXW_DEF_ROW_HEIGHT, bold) == LXW_NO_ERROR;
    // The workbook is closed (and freed) whatever happened before.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    if (!(ok && closed)) QFile::remove(path);
    return ok && closed;
}

QString QZEXCELTABLA() {
    runtime::FailureValue failure;
    try {
        const std::vector<Values> rows = QZEXCELDATOS();
        const std::vector<dbf::FieldDefinition> structure =
            runtime::Database::require(QStringLiteral("HTABLAS")).structure();
        const QString folder = kit::privateTempFolder();
        if (!kit::hasDefaultApplication(QString::fromLatin1(kXlsxMime)) || folder.isEmpty())
            runtime::raiseFailure(kNoExcel);
        const QString path = QDir(folder).filePath(
            QStringLiteral("HTABLAS_") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmsszzz")) +
            QStringLiteral(".xlsx"));
        if (!writeTableWorkbook(path, structure, rows) || !kit::openLocalFile(path))
            runtime::raiseFailure(kNoExcel);
        return path;
    } catch (...) {
        failure = runtime::caughtFailure();
    }
    kit::MsgStop(runtime::failureText(failure), kTitle);
    return {};
}

}  // namespace payroll
