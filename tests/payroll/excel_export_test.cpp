// The spreadsheet export: the .xlsx written is unpacked with unzip and its
// sheet XML read back; the desktop hand-off is replaced by a recorder.
#include "PayrollTestSupport.h"

#include "kit/services/HandOff.h"
#include "kit/services/MessageScript.h"
#include "kit/services/TempFolder.h"
#include "payroll/ExcelExport.h"
#include "runtime/RuntimeError.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

using namespace payroll;

namespace payroll_tests {
namespace {

// Exports the HTABLAS table through QZEXCELTABLA and judges the outcome by the file on disk, the
// path handed over for opening and the scripted boxes. The fixture swaps the hand-off's hooks for
// ones that read its own members, so a test steers the export by changing a member. For content,
// unzip extracts single entries and readSheet joins the sheet XML with the shared strings into
// cells keyed by reference. An extraction that fails to start or takes over 30 seconds yields
// empty bytes, and the readers then find no cells.
QByteArray zipEntry(const QString& zip, const QString& entry) {
    QProcess unzip;
    unzip.start("unzip", {"-p", zip, entry});
    if (!unzip.waitForFinished(30000)) return {};
    return unzip.readAllStandardOutput();
}

// A cell read back: its type attribute ("s" shared string, "" number), its
// style index and its value (the shared string itself for texts).
struct SheetCell {
    QString type;
    QString style;
    QString value;
    bool hasValue = false;
};

struct Sheet {
    QMap<QString, SheetCell> cells;  // by reference, "A1"
    QList<double> widths;            // per column
};

// A string's position in the list serves as its shared string index. That holds while each item
// has a single t element; a text split into several runs would shift the ones after it.
QStringList sharedStrings(const QByteArray& xml) {
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"t") out << r.readElementText();
    }
    return out;
}

Sheet readSheet(const QString& zip) {
    const QStringList strings = sharedStrings(zipEntry(zip, "xl/sharedStrings.xml"));
    Sheet sheet;
    QXmlStreamReader r(zipEntry(zip, "xl/worksheets/sheet1.xml"));
    // The reference stands on the c element but the value comes in a later v element, so it is
    // carried from one to the other.
    QString current;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        if (r.name() == u"col") {
            // Widths are appended in reading order, so an index is a column number only while each
            // col element describes one column.
            sheet.widths << r.attributes().value("width").toDouble();
        } else if (r.name() == u"c") {
            current = r.attributes().value("r").toString();
            // The cell is entered before its value is seen. A cell without a v element is
            // therefore present with hasValue false, unlike a reference that the sheet does not
            // contain.
            sheet.cells[current] = {
                r.attributes().value("t").toString(), r.attributes().value("s").toString(), {}};
        } else if (r.name() == u"v") {
            SheetCell& cell = sheet.cells[current];
            const QString raw = r.readElementText();
            // For type "s" the raw text is an index: "3" means the fourth shared string. An index
            // out of range gives an empty text.
            cell.value = cell.type == u"s" ? strings.value(raw.toInt()) : raw;
            cell.hasValue = true;
        }
    }
    return sheet;
}

QString columnName(int index) {  // 0 -> A, 25 -> Z, 26 -> AA
    QString name;
    // Letters count from 1 with no zero digit, hence the subtraction at each step. For 34: 35
    // gives 34 % 26 = 8, an I, then 34 / 26 = 1 gives an A in front, so AI.
    for (++index; index > 0; index = (index - 1) / 26) name.prepend(QChar('A' + (index - 1) % 26));
    return name;
}

const char* const kXlsxMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

class ExcelExportTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty())
            << "unzip (in the package list) reads the workbooks";
        handOff_.registerApplication(kXlsxMime);
    }
    // The files handed to the desktop, in order.
    QStringList opened() const { return handOff_.targets(); }

    kit::TempFolderOverride folder_{dir_.path()};
    kit::HandOffScript handOff_;
};

TEST_F(ExcelExportTest, WritesHeaderTypesAndValuesOfTheRecordsNotDeleted) {
    addRateTable("2026", {{"FechaR", Date()}});
    deleteRecord("HTABLAS", addRateTable("2025"));
    addRateTable("2025", {{"BenTabOK", false}, {"Anyo", "25"}});
    kit::MessageScript script;
    const QString path = QZEXCELTABLA();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_EQ(opened(), QStringList{path});
    const Sheet sheet = readSheet(path);

    const Dictionary dict = QZDEF("HTABLAS");
    ASSERT_EQ(sheet.widths.size(), static_cast<int>(dict.size()));
    for (size_t c = 0; c < dict.size(); ++c)
        EXPECT_EQ(sheet.cells.value(columnName(int(c)) + "1").value, dict[c].name.toUpper()) << c;
    // Row 2: the 2026 table without date; row 3: the second 2025 table.
    EXPECT_EQ(sheet.cells.value("A2").value, "2026");
    EXPECT_EQ(sheet.cells.value("A2").type, "s");
    EXPECT_FALSE(sheet.cells.value("B2").hasValue);  // empty date: an empty text
    EXPECT_EQ(sheet.cells.value("C2").value, "329");
    EXPECT_EQ(sheet.cells.value("C2").type, "");  // a number
    EXPECT_EQ(sheet.cells.value("I2").value, "1424.4");
    EXPECT_EQ(sheet.cells.value("AI2").value, "Sí");
    EXPECT_EQ(sheet.cells.value("A3").value, "25");  // trailing blanks dropped
    EXPECT_EQ(sheet.cells.value("B3").value, "01-01-2025");
    EXPECT_EQ(sheet.cells.value("AB3").value, "0.67");
    EXPECT_EQ(sheet.cells.value("AI3").value, "No");
    EXPECT_FALSE(sheet.cells.contains("A4"));
    // Character and date columns share the text style; the header has its own.
    EXPECT_EQ(sheet.cells.value("A2").style, sheet.cells.value("B3").style);
    EXPECT_NE(sheet.cells.value("A2").style, sheet.cells.value("A1").style);
    EXPECT_NE(sheet.cells.value("A1").style, "");
    // Widths follow the contents: the date column is wider than the year column.
    EXPECT_GT(sheet.widths[1], sheet.widths[0]);
    EXPECT_GE(sheet.widths[1], 11.0);
    // The styles: row 1 bold, text columns "@".
    const QByteArray styles = zipEntry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains("<b/>"));
    EXPECT_TRUE(styles.contains("formatCode=\"@\"") || styles.contains("numFmtId=\"49\""));
}

TEST_F(ExcelExportTest, PointerIsPutBack) {
    addRateTable("2025");
    addRateTable("2026");
    // The export has to walk the table, so the pointer is set on the first of two records, where a
    // completed walk would not leave it by itself.
    runtime::Database::require("HTABLAS").goTo(1);
    kit::MessageScript script;
    ASSERT_FALSE(QZEXCELTABLA().isEmpty());
    EXPECT_EQ(runtime::Database::require("HTABLAS").recNo(), 1u);
}

TEST_F(ExcelExportTest, WithoutSpreadsheetApplicationNothingIsOpened) {
    addRateTable("2026");
    kit::HandOffScript noApplication;  // no default application for .xlsx
    kit::MessageScript script;
    script.stop("Exportar tabla completa a Excel", "No se puede abrir Microsoft Excel.");
    EXPECT_TRUE(QZEXCELTABLA().isEmpty());
    EXPECT_TRUE(noApplication.requests().empty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(ExcelExportTest, FileThatCannotBeWrittenIsReported) {
    addRateTable("2026");
    QFile::remove(dir_.filePath("blocker"));
    QFile blocker(dir_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    kit::TempFolderOverride blocked(dir_.filePath("blocker"));  // a file, not a folder
    kit::MessageScript script;
    script.stop("Exportar tabla completa a Excel", "No se puede abrir Microsoft Excel.");
    EXPECT_TRUE(QZEXCELTABLA().isEmpty());
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(ExcelExportTest, ApplicationThatCannotOpenTheFileIsReported) {
    addRateTable("2026");
    handOff_.answer(false);  // the application cannot open the file
    kit::MessageScript script;
    script.stop("Exportar tabla completa a Excel", "No se puede abrir Microsoft Excel.");
    EXPECT_TRUE(QZEXCELTABLA().isEmpty());
}

TEST_F(ExcelExportTest, RuntimeErrorBecomesTheFailureText) {
    runtime::Database::close("HTABLAS");
    QString expected;
    // The expected text comes from provoking the same error directly, so the test does not depend
    // on its wording.
    try {
        runtime::Database::require("HTABLAS");
    } catch (const runtime::RuntimeError& error) {
        expected = runtime::failureText(error);
    }
    // Still empty if require did not throw, in which case the comparison below would mean nothing.
    ASSERT_FALSE(expected.isEmpty());
    kit::MessageScript script;
    script.stop("Exportar tabla completa a Excel", expected);
    EXPECT_TRUE(QZEXCELTABLA().isEmpty());
}

}  // namespace
}  // namespace payroll_tests
