// What the three lists show: scopes, order, cells, row colours, the payslip
// rows with their yearly totals, and the selection that follows the user's clicks.
#include <QFile>
#include <QTest>
#include <QTextStream>

#include "PanelFixture.h"
#include "runtime/Database.h"
#include "shell/MainPanel.h"
#include "shell/PanelSync.h"

using namespace shell;

namespace {

using runtime::Database;

class PanelListsTest : public PanelFixture {};

TEST_F(PanelListsTest, PayslipsShowNewestFirstWithAnOrangeTotalAfterEachYear) {
    prepareFolder();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    const uint32_t dec = addPayslip("00030007", "202512", 31, "1000.00", "60.00", "20.00", "920.00");
    const uint32_t mar = addPayslip("00030007", "202603", 31, "1234.50", "80.25", "10.00", "1144.25");
    const uint32_t feb = addPayslip("00030007", "202602", 28, "1100.00", "70.00", "0", "1030.00");
    const uint32_t none = addPayslip("00030007", "", 5, "100.00");
    addPayslip("00030008", "202603", 31, "999.99");  // another relation: not shown
    buildPanel();

    const QStringList months = {"03/2026",  "02/2026", "AÑO 2026", "12/2025",
                                "AÑO 2025", "  /    ", "AÑO     "};
    ASSERT_EQ(rows(shell::moduleState().PayslipBrowse), months.size());
    for (int row = 0; row < months.size(); ++row)
        EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, row, 0), months[row]) << row;
    const std::vector<uint32_t> records = {mar, feb, 0, dec, 0, none, 0};
    for (size_t row = 0; row < records.size(); ++row)
        EXPECT_EQ(shell::moduleState().PayslipRows[row].record, records[row]) << row;

    // Amounts in "@E 999,999.99"; days in 2 characters, a year's sum in 3.
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 0, 1), "31");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 0, 2), "  1.234,50");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 0, 3), "     80,25");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 2, 1), " 59");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 2, 2), "  2.334,50");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 2, 3), "    150,25");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 2, 4), "     10,00");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 2, 5), "  2.174,25");
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 4, 2), "  1.000,00");

    // Select the second row so the first shows its own colour.
    clickRow(shell::moduleState().PayslipBrowse, 1);
    EXPECT_EQ(background(shell::moduleState().PayslipBrowse, 0), QColor(255, 255, 200));
    EXPECT_EQ(background(shell::moduleState().PayslipBrowse, 2), QColor(255, 140, 0));
    EXPECT_EQ(background(shell::moduleState().PayslipBrowse, 3), QColor(255, 255, 150));
    EXPECT_EQ(background(shell::moduleState().PayslipBrowse, 4), QColor(255, 140, 0));
    EXPECT_EQ(background(shell::moduleState().PayslipBrowse, 1),
              QColor(220, 232, 249));  // the selected row of the focused list
}

TEST_F(PanelListsTest, ATotalRowLeavesThePayslipWhereItWasAndTheButtonsIdle) {
    prepareFolder();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    addPayslip("00030007", "202602", 28, "1100.00");
    const uint32_t mar = addPayslip("00030007", "202603", 31, "1234.50");
    int forms = 0, deletions = 0, receipts = 0, withholdings = 0;
    commands_.on.recordForm = [&](const QString&, bool, const QString&) { return ++forms, false; };
    commands_.on.deleteRecord = [&](const QString&) { return ++deletions, false; };
    commands_.on.receipt = [&] { ++receipts; };
    commands_.on.withholding = [&] { ++withholdings; };
    buildPanel();
    EXPECT_EQ(recno("HNOMINA"), mar);  // the newest is selected

    clickRow(shell::moduleState().PayslipBrowse, 2);  // "AÑO 2026"
    EXPECT_EQ(shell::moduleState().PayslipBrowse->currentRow(), 2);
    EXPECT_EQ(recno("HNOMINA"), mar);
    EXPECT_FALSE(QZNOMOK());
    for (const char* slot : {"N2", "N3", "N4", "N5"}) press(slot);
    doubleClickRow(shell::moduleState().PayslipBrowse, 2);
    EXPECT_EQ(forms + deletions + receipts + withholdings, 0);

    clickRow(shell::moduleState().PayslipBrowse, 0);
    EXPECT_TRUE(QZNOMOK());
    for (const char* slot : {"N2", "N3", "N4", "N5"}) press(slot);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(receipts, 1);
    EXPECT_EQ(withholdings, 1);
}

TEST_F(PanelListsTest, SelectingAnEmployerScopesItsWorkersAndTheFirstWorkersPayslips) {
    prepareFolder();
    addEmployer("0003", "García");
    const uint32_t bEmployer = addEmployer("0001", "Benítez");
    addEmployer("0002", "Álvarez");  // sorts right after "A" names, before "B"
    addWorker("0010", "Zamora, Eva", "00010010");
    const uint32_t left = addWorker("0011", "Abad, Luz", "00010011", "31-12-2025");
    const uint32_t active = addWorker("0012", "Ruiz, Mar", "00010012");
    addWorker("0013", "Ortega, Pía", "00030013");
    addPayslip("00010012", "202601", 31, "800.00");
    buildPanel();

    ASSERT_EQ(rows(shell::moduleState().EmployerBrowse), 3);
    EXPECT_EQ(cell(shell::moduleState().EmployerBrowse, 0, 1), "Álvarez");
    EXPECT_EQ(cell(shell::moduleState().EmployerBrowse, 1, 1), "Benítez");
    EXPECT_EQ(cell(shell::moduleState().EmployerBrowse, 2, 1), "García");
    // The first employer has no workers: empty lists, the band names it.
    EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 0);
    EXPECT_EQ(shell::moduleState().WorkerBand->text(), " TRABAJADORAS de 0002 - Álvarez");
    EXPECT_EQ(shell::moduleState().PayslipBand->text(), " NOMINAS de ");
    EXPECT_EQ(Database::require("HTRABAJA").scopeTop(), std::optional<QString>("0002"));
    EXPECT_EQ(Database::require("HNOMINA").scopeTop(), std::optional<QString>("XXXXXXXX"));

    // The arrow key moves the selection as a click does.
    shell::moduleState().EmployerBrowse->view()->setFocus();
    QTest::keyClick(shell::moduleState().EmployerBrowse->view(), Qt::Key_Down);
    EXPECT_EQ(shell::moduleState().EmployerBrowse->currentRow(), 1);
    EXPECT_EQ(recno("HEMPRESA"), bEmployer);
    EXPECT_EQ(shell::moduleState().WorkerBand->text(), " TRABAJADORAS de 0001 - Benítez");
    clickRow(shell::moduleState().EmployerBrowse, 0);
    clickRow(shell::moduleState().EmployerBrowse, 1);
    EXPECT_EQ(recno("HEMPRESA"), bEmployer);
    // Registered workers first, then those who left, each group by name.
    ASSERT_EQ(rows(shell::moduleState().WorkerBrowse), 3);
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 0, 1), "Ruiz, Mar");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 1, 1), "Zamora, Eva");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 2, 1), "Abad, Luz");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 2, 4), "01-01-2024");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 2, 5), "31-12-2025");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 0, 5), "  -  -    ");
    EXPECT_EQ(recno("HTRABAJA"), active);
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 2);
    EXPECT_EQ(shell::moduleState().PayslipBand->text(), " NOMINAS de 0012 - Ruiz, Mar");

    clickRow(shell::moduleState().WorkerBrowse, 2);
    EXPECT_EQ(recno("HTRABAJA"), left);
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 0);
    EXPECT_EQ(Database::require("HNOMINA").scopeTop(), std::optional<QString>("00010011"));

    // The employer list's first row (position 1, odd) has the second colour.
    EXPECT_EQ(background(shell::moduleState().EmployerBrowse, 0), QColor(189, 211, 253));
    EXPECT_EQ(background(shell::moduleState().EmployerBrowse, 2), QColor(189, 211, 253));
    EXPECT_EQ(background(shell::moduleState().WorkerBrowse, 0), QColor(198, 255, 198));
    EXPECT_EQ(background(shell::moduleState().WorkerBrowse, 1), QColor(232, 255, 232));
}

// The lists over the reference tables scope exactly the records the original
// runtime visits for the same scopes.
class PanelFixtureDataTest : public PanelFixture {
protected:
    struct Scope {
        QString key;
        std::vector<uint32_t> records;
    };
    static std::vector<Scope> scopes(const QString& file) {
        std::vector<Scope> found;
        QFile in(QStringLiteral(NODIRA_TEST_DATA "/harbour/current/scopes/") + file);
        if (!in.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << in.fileName().toStdString();
            return found;
        }
        for (const QString& line : QString::fromLatin1(in.readAll()).split('\n')) {
            if (line.startsWith('#') || !line.contains("SET DELETED ON")) continue;
            const int open = line.indexOf("ordScope(0, \"") + 13;
            Scope scope{line.mid(open, line.indexOf('"', open) - open), {}};
            for (const QString& n : line.section("Eof(): ", 1).split(' ', Qt::SkipEmptyParts))
                scope.records.push_back(n.toUInt());
            found.push_back(scope);
        }
        return found;
    }
    static int rowWith(kit::Browse* browse, int column, const QString& text) {
        for (int row = 0; row < rows(browse); ++row)
            if (cell(browse, row, column) == text) return row;
        return -1;
    }
    static std::vector<uint32_t> workerRecords() {
        std::vector<uint32_t> records;
        for (int row = 0; row < rows(shell::moduleState().WorkerBrowse); ++row)
            records.push_back(uint32_t(workerListSource()->recordId(row)));
        return records;
    }
    static std::vector<uint32_t> payslipRecords() {
        std::vector<uint32_t> records;
        for (const PayslipRow& row : shell::moduleState().PayslipRows)
            if (row.kind == 'N') records.push_back(row.record);
        return records;
    }
};

TEST_F(PanelFixtureDataTest, WorkerAndPayslipListsMatchTheReferenceScopes) {
    const QString folder = QStringLiteral(NODIRA_TEST_DATA "/harbour/current");
    ASSERT_TRUE(QFile::exists(folder + "/HEMPRESA.DBF"))
        << "reference tables missing at " << folder.toStdString();
    prepareFolder(folder);
    buildPanel();
    const std::vector<Scope> workerScopes = scopes("HTRABAJA.CLAVEBAJ2.txt");
    ASSERT_FALSE(workerScopes.empty());
    for (const Scope& scope : workerScopes) {
        const int row = rowWith(shell::moduleState().EmployerBrowse, 0, scope.key);
        if (row < 0) continue;  // a deleted employer is not in the list
        clickRow(shell::moduleState().EmployerBrowse, row);
        EXPECT_EQ(workerRecords(), scope.records) << scope.key.toStdString();
    }
    for (const Scope& scope : scopes("HNOMINA.CLAVENOM2.txt")) {
        const int employer = rowWith(shell::moduleState().EmployerBrowse, 0, scope.key.left(4));
        if (employer < 0) continue;
        clickRow(shell::moduleState().EmployerBrowse, employer);
        const int worker = rowWith(shell::moduleState().WorkerBrowse, 0, scope.key.mid(4));
        if (worker < 0) continue;
        clickRow(shell::moduleState().WorkerBrowse, worker);
        EXPECT_EQ(payslipRecords(), scope.records) << scope.key.toStdString();
    }
}

}  // namespace
