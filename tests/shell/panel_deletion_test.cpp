// The panel's three "Borrar" buttons with the program's own deletion: the
// panel's guards first, then the question, and the lists re-positioned.
#include "PanelFixture.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"

namespace {

using runtime::Database;

const QString kBorrar = QStringLiteral("Borrar");
const QString kQuestion = QStringLiteral("Borrar el registro seleccionado?");

class PanelDeletionTest : public PanelFixture {};

TEST_F(PanelDeletionTest, TheGuardsComeFirstThenTheQuestionDecides) {
    prepareFolder();
    addEmployer("0003", "García");
    const uint32_t worker = addWorker("0007", "López, Ana", "00030007");
    addPayslip("00030007", "202601", 31, "900.00");
    addPayslip("00030007", "202602", 28, "950.00");
    buildPanel();

    kit::MessageScript script;
    script.stop(kBorrar, QStringLiteral("Esta trabajadora tiene nóminas.\r\nBorre antes sus nóminas."));
    press("T3");  // refused before any question
    script.yesNo(kBorrar, kQuestion, false);
    press("N3");
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 3);  // two months and the year
    script.yesNo(kBorrar, kQuestion, true).yesNo(kBorrar, kQuestion, true);
    press("N3");
    press("N3");
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 0);

    script.stop(
        kBorrar,
        QStringLiteral(
            "Este empleador tiene trabajadoras asignadas.\r\nBorre o reasigne antes las trabajadoras."));
    press("E3");
    script.yesNo(kBorrar, kQuestion, false);
    press("T3");
    EXPECT_EQ(shell::moduleState().WorkerBrowse->currentRecord(), qint64(worker));
    script.yesNo(kBorrar, kQuestion, true).yesNo(kBorrar, kQuestion, true);
    press("T3");
    EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 0);
    press("E3");
    EXPECT_EQ(rows(shell::moduleState().EmployerBrowse), 0);
    EXPECT_TRUE(script.finished());

    // Empty lists ask nothing.
    press("E3");
    press("T3");
    press("N3");
    Database::require("HEMPRESA").goTop();
    EXPECT_TRUE(Database::require("HEMPRESA").eof());
}

}  // namespace
