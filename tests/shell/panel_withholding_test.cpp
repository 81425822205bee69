// The panel's "I.R.P.F." button opens the withholding window for the selected employer in the
// year of the selected payslip; when it closes the panel's payslip list is on its first row again.
#include <QApplication>
#include <QLabel>
#include <QTableView>

#include "PanelFixture.h"
#include "kit/Dialog.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"

using namespace shell;

namespace {

using runtime::Database;
using runtime::Decimal;

class PanelWithholdingTest : public PanelFixture {
protected:
    static void payslip(const char* month, const char* pay) {
        add("HNOMINA", {{"ClaveNom", "00010001"},
                        {"AnMes", month},
                        {"AnMesNum", QString::fromLatin1(month) + "0001"},
                        {"NumTra", "0001"},
                        {"NifEmpre", "012345678Z"},
                        {"Dni", "X01234567L"},
                        {"Nombre", "Pérez, Lucía"},
                        {"TotDev", Decimal::fromString(QString::fromLatin1(pay))}});
    }
};

TEST_F(PanelWithholdingTest, TheButtonOpensTheWindowAndThePanelComesBackOnItsFirstRow) {
    prepareFolder();
    ASSERT_NE(kit::ResourceLibrary::load(QStringLiteral(NODIRA_BINARY_DIR "/QZ.DLL")), 0u);
    add("HEMPRESA", {{"NumCliente", "0001"}, {"Nombre", "García López, Ana"}, {"Nif", "012345678Z"}});
    addWorker("0001", "Pérez, Lucía", "00010001");
    payslip("202511", "900.00");
    payslip("202601", "1000.00");
    payslip("202602", "1100.00");
    buildPanel();
    kit::Browse* payslips = shell::moduleState().PayslipBrowse;
    // Rows: 202602, 202601, the total of 2026, 202511, the total of 2025.
    clickRow(payslips, 3);
    ASSERT_EQ(Database::require("HNOMINA").fieldGet("AnMes").text(), QStringLiteral("202511"));

    QString year, pay;
    int listed = -1;
    kit::Dialog::setHook([&](kit::Dialog& window) {
        kit::Dialog::setHook(nullptr);
        year = qobject_cast<QLabel*>(window.widget(201))->text();
        pay = qobject_cast<QLabel*>(window.widget(511))->text();
        listed = qobject_cast<QTableView*>(window.widget(203))->model()->rowCount();
        window.end(false);
    });
    kit::MessageScript script;  // no box
    press("N5");
    kit::Dialog::setHook(nullptr);
    EXPECT_EQ(year, QStringLiteral("2025"));
    EXPECT_EQ(pay, QStringLiteral("    900,00"));
    EXPECT_EQ(listed, 1);
    // Back on the worker's payslips, first row, the table on the newest payslip.
    EXPECT_EQ(payslips->currentRow(), 0);
    runtime::WorkArea& table = Database::require("HNOMINA");
    EXPECT_EQ(table.order(), QStringLiteral("CLAVENOM2"));
    EXPECT_EQ(table.scopeTop(), QStringLiteral("00010001"));
    EXPECT_EQ(table.fieldGet("AnMes").text(), QStringLiteral("202602"));
    EXPECT_EQ(rows(payslips), 5);
}

}  // namespace
