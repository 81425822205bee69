// The panel's actions through its buttons: delete guards, a new worker for the
// selected employer, new payslips through the month prompt and the batch, the
// re-positioning afterwards, and hiding and showing for maintenance mode.
#include <QApplication>

#include "PanelFixture.h"
#include "datastore/MaintenanceMode.h"
#include "kit/Dialog.h"
#include "kit/ResourceLibrary.h"
#include "kit/services/MessageScript.h"
#include "payroll/ModuleState.h"
#include "runtime/Database.h"
#include "shell/Nodira.h"
#include "shell/PanelActions.h"
#include "shell/PanelSync.h"

using namespace datastore;
using namespace payroll;
using namespace shell;

namespace {

using runtime::Database;

const QString kBorrar = QStringLiteral("Borrar");
const QString kEmployerHasWorkers = QStringLiteral(
    "Este empleador tiene trabajadoras asignadas.\r\nBorre o reasigne antes las trabajadoras.");
const QString kWorkerHasPayslips =
    QStringLiteral("Esta trabajadora tiene nóminas.\r\nBorre antes sus nóminas.");

class PanelActionsTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        commands_.on.deleteRecord = [this](const QString& table) {
            deleted_ << table;
            return deleteCurrent(table);
        };
    }
    QStringList deleted_;
};

TEST_F(PanelActionsTest, DeleteGuardsRefuseWhileWorkersOrPayslipsRemain) {
    prepareFolder();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007", "31-01-2026");  // her only worker has left
    addPayslip("00030007", "202601", 31, "900.00");
    buildPanel();

    kit::MessageScript script;
    script.stop(kBorrar, kEmployerHasWorkers).stop(kBorrar, kWorkerHasPayslips);
    press("E3");
    press("T3");
    EXPECT_TRUE(deleted_.isEmpty());
    EXPECT_EQ(rows(shell::moduleState().EmployerBrowse), 1);

    press("N3");  // the payslip goes without a guard
    EXPECT_EQ(deleted_, QStringList{"HNOMINA"});
    EXPECT_EQ(rows(shell::moduleState().PayslipBrowse), 0);
    press("T3");
    EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 0);
    press("E3");
    EXPECT_EQ(deleted_, (QStringList{"HNOMINA", "HTRABAJA", "HEMPRESA"}));
    EXPECT_EQ(rows(shell::moduleState().EmployerBrowse), 0);
    EXPECT_TRUE(script.finished());
    // On empty lists the deletions do nothing.
    press("E3");
    press("T3");
    EXPECT_EQ(deleted_.size(), 3);
}

TEST_F(PanelActionsTest, ANewWorkerNeedsAnEmployerAndIsSelectedOnceSaved) {
    prepareFolder();
    QStringList opened;
    QString employerSeen;
    commands_.on.recordForm = [&](const QString& table, bool isNew, const QString& title) {
        opened << table + (isNew ? "/new/" : "/edit/") + title;
        employerSeen = payroll::moduleState().NewWorkerEmployer;
        if (!isNew) return false;
        add("HTRABAJA", {{"NumTrabaja", "0009"},
                         {"NombreTra", "Zurita, Ona"},
                         {"ClaveTra", payroll::moduleState().NewWorkerEmployer + "0009"}});
        return true;
    };
    buildPanel();
    {
        kit::MessageScript script;
        script.info("Trabajadoras", "Elija antes un empleador.");
        press("T1");
    }
    EXPECT_TRUE(opened.isEmpty());

    window_.reset();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    buildPanel();
    press("T1");
    EXPECT_EQ(opened, QStringList{"HTRABAJA/new/Alta de trabajadora"});
    EXPECT_EQ(employerSeen, "0003");
    EXPECT_TRUE(payroll::moduleState().NewWorkerEmployer.isEmpty());
    ASSERT_EQ(rows(shell::moduleState().WorkerBrowse), 2);
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, shell::moduleState().WorkerBrowse->currentRow(), 1),
              "Zurita, Ona");
    EXPECT_EQ(shell::moduleState().PayslipBand->text(), " NOMINAS de 0009 - Zurita, Ona");

    // The employer number is cleared even when the form fails.
    commands_.on.recordForm = [](const QString&, bool, const QString&) -> bool {
        runtime::raiseFailure("roto");
    };
    EXPECT_THROW(QZPRTRANUEVA(), runtime::Failure);
    EXPECT_TRUE(payroll::moduleState().NewWorkerEmployer.isEmpty());
}

TEST_F(PanelActionsTest, ANewEmployerIsSelectedWhereverItsNameSorts) {
    prepareFolder();
    addEmployer("0001", "Benítez");
    addEmployer("0002", "Castro");
    addWorker("0007", "López, Ana", "00020007");
    for (const char* name : {"Aaron", "Zapata"}) {
        commands_.on.recordForm = [name](const QString& table, bool isNew, const QString& title) {
            EXPECT_EQ(table, "HEMPRESA");
            EXPECT_TRUE(isNew);
            EXPECT_EQ(title, "Alta de empleador");
            add("HEMPRESA", {{"NumCliente", QString(name) == "Aaron" ? "0005" : "0006"}, {"Nombre", name}});
            return true;
        };
        buildPanel();
        clickRow(shell::moduleState().EmployerBrowse, 1);  // another employer
        press("E1");
        EXPECT_EQ(
            cell(shell::moduleState().EmployerBrowse, shell::moduleState().EmployerBrowse->currentRow(), 1),
            name);
        EXPECT_EQ(Database::require("HEMPRESA").fieldGet("Nombre").text().trimmed(), name);
        EXPECT_EQ(rows(shell::moduleState().WorkerBrowse), 0);
        EXPECT_TRUE(shell::moduleState().EmployerBrowse->view()->hasFocus());
        window_.reset();
    }
}

TEST_F(PanelActionsTest, EditingAPayslipKeepsItsRowAndDeletingItSelectsTheNewest) {
    prepareFolder();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    addPayslip("00030007", "202512", 31, "900.00");
    const uint32_t feb = addPayslip("00030007", "202602", 28, "950.00");
    const uint32_t mar = addPayslip("00030007", "202603", 31, "1000.00");
    QString title;
    commands_.on.recordForm = [&](const QString&, bool, const QString& t) {
        title = t;
        runtime::WorkArea& payslips = Database::require("HNOMINA");
        EXPECT_TRUE(payslips.rlock());
        payslips.fieldPut("Anotacion", QString("revisada"));
        payslips.commit();
        payslips.unlock();
        return true;
    };
    buildPanel();
    clickRow(shell::moduleState().PayslipBrowse, 1);
    EXPECT_EQ(recno("HNOMINA"), feb);
    doubleClickRow(shell::moduleState().PayslipBrowse, 1);  // as "Ver/Modif."
    EXPECT_EQ(title, "Nómina de Nómina 202602");
    EXPECT_EQ(shell::moduleState().PayslipBrowse->currentRow(), 1);
    EXPECT_EQ(recno("HNOMINA"), feb);

    press("N3");
    EXPECT_EQ(shell::moduleState().PayslipBrowse->currentRow(), 0);
    EXPECT_EQ(recno("HNOMINA"), mar);
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, 1, 0), "AÑO 2026");
}

TEST_F(PanelActionsTest, NewPayslipsGoThroughTheMonthPromptAndTheBatch) {
    prepareFolder();
    addEmployer("0001", "Abad");  // first by name, without workers
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    addPayslip("00030007", "202603", 31, "1000.00");
    std::optional<MonthChoice> answer;
    QStringList prompts, batches;
    commands_.on.monthPrompt = [&](const QString& title, const QString& text) {
        prompts << title + "|" + text;
        return answer;
    };
    commands_.on.batchPayroll = [&](const QString& month, const QString& key) {
        batches << month + "|" + key;
        // The batch leaves HNOMINA on a payslip of the relation: an older month.
        add("HNOMINA", {{"ClaveNom", "00030007"}, {"AnMes", month}, {"AnMesNum", month + "0003"}});
        return true;
    };

    // Without a selected worker.
    buildPanel();
    {
        kit::MessageScript script;
        script.info("Nóminas", "Elija antes una trabajadora con empleador.");
        press("N1");
    }
    EXPECT_TRUE(prompts.isEmpty());

    clickRow(shell::moduleState().EmployerBrowse, 1);
    // Cancelled: nothing runs.
    press("N1");
    EXPECT_EQ(prompts, QStringList{"Nueva nómina|López, Ana"});
    EXPECT_TRUE(batches.isEmpty());

    // All relations, answered no: nothing runs.
    answer = MonthChoice{"202601", true};
    {
        kit::MessageScript script;
        script.yesNo(
            "Confirmar cálculo de todas",
            "Calcular todas las nóminas de 202601 de todas las empresas y relaciones con días de alta?\r\n"
            "Se comprobará si existen nóminas y se avisará antes de eliminar/regenerar. ¿Continuar?",
            false);
        press("N1");
    }
    EXPECT_TRUE(batches.isEmpty());

    // The worker's relation: the payslip the batch left is selected.
    answer = MonthChoice{"202601", false};
    press("N1");
    EXPECT_EQ(batches, QStringList{"202601|00030007"});
    EXPECT_EQ(cell(shell::moduleState().PayslipBrowse, shell::moduleState().PayslipBrowse->currentRow(), 0),
              "01/2026");
    EXPECT_EQ(Database::require("HNOMINA").fieldGet("AnMes").text(), "202601");

    // All relations, answered yes: the batch gets an empty key.
    answer = MonthChoice{"202602", true};
    {
        kit::MessageScript script;
        script.yesNo(
            "Confirmar cálculo de todas",
            "Calcular todas las nóminas de 202602 de todas las empresas y relaciones con días de alta?\r\n"
            "Se comprobará si existen nóminas y se avisará antes de eliminar/regenerar. ¿Continuar?",
            true);
        press("N1");
    }
    EXPECT_EQ(batches.last(), "202602|");
}

TEST_F(PanelActionsTest, WhileBusyTheListsStayAndRestoringBringsThemInStep) {
    prepareFolder();
    addEmployer("0001", "Benítez");
    addEmployer("0002", "Castro");
    addWorker("0007", "López, Ana", "00010007");
    const uint32_t eva = addWorker("0008", "Mora, Eva", "00020008");
    buildPanel();
    ASSERT_EQ(rows(shell::moduleState().WorkerBrowse), 1);

    shell::moduleState().PanelBusy = true;
    clickRow(shell::moduleState().EmployerBrowse, 1);
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 0, 1), "López, Ana");
    shell::moduleState().PanelBusy = false;
    QZPRREST(recno("HEMPRESA"), 0, 0);
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, 0, 1), "Mora, Eva");
    EXPECT_EQ(recno("HTRABAJA"), eva);

    QZPROCULTAR();
    for (const PanelControlEntry& entry : shell::moduleState().PanelControls)
        EXPECT_FALSE(entry.control->isVisible()) << entry.slot.toStdString();
    QZPRVUELVE();
    for (const PanelControlEntry& entry : shell::moduleState().PanelControls)
        EXPECT_TRUE(entry.control->isVisible()) << entry.slot.toStdString();
    EXPECT_EQ(recno("HTRABAJA"), eva);
}

TEST_F(PanelActionsTest, MaintenanceModeHidesThePanelAndGivesBackTheSelection) {
    prepareFolder();
    addEmployer("0001", "Benítez");
    addEmployer("0002", "Castro");
    addWorker("0007", "López, Ana", "00020007");
    const uint32_t pia = addWorker("0009", "Abad, Pía", "00020009");
    const uint32_t pay = addPayslip("00020009", "202601", 31, "900.00");
    addPayslip("00020009", "202602", 28, "900.00");
    buildPanel();
    clickRow(shell::moduleState().EmployerBrowse, 1);
    clickRow(shell::moduleState().WorkerBrowse, 0);
    ASSERT_EQ(recno("HTRABAJA"), pia);
    clickRow(shell::moduleState().PayslipBrowse, 1);
    ASSERT_EQ(recno("HNOMINA"), pay);

    MaintenanceState state;
    bool hiddenDuring = false, busyDuring = false;
    const auto failure = runProtected([&] {
        QZMANTINICIO(state);
        QZABREEXCLUSIVA();
        hiddenDuring = !control("BE")->isVisible() && !control("N5")->isVisible();
        busyDuring = shell::moduleState().PanelBusy;
    });
    ASSERT_FALSE(failure.has_value());
    ASSERT_TRUE(QZMANTFIN(state));
    EXPECT_TRUE(hiddenDuring);
    EXPECT_TRUE(busyDuring);
    EXPECT_FALSE(shell::moduleState().PanelBusy);
    EXPECT_TRUE(control("BE")->isVisible());
    EXPECT_EQ(cell(shell::moduleState().EmployerBrowse, shell::moduleState().EmployerBrowse->currentRow(), 1),
              "Castro");
    EXPECT_EQ(recno("HTRABAJA"), pia);
    EXPECT_EQ(recno("HNOMINA"), pay);
    EXPECT_EQ(shell::moduleState().PayslipBrowse->currentRow(), 1);
    EXPECT_EQ(Database::require("HNOMINA").scopeTop(), std::optional<QString>("00020009"));
}

}  // namespace

namespace {

// The buttons open the real record form with the table's title.
TEST_F(PanelActionsTest, VerModifOpensTheRecordFormOfTheSelectedRecord) {
    shell::moduleState().ResourceLibrary = kit::ResourceLibrary::load(NODIRA_BINARY_DIR "/QZ.DLL");
    ASSERT_NE(shell::moduleState().ResourceLibrary, 0u);
    commands_.on.recordForm = nullptr;  // the program's own record form
    prepareFolder();
    addEmployer("0003", "García");
    addWorker("0007", "López, Ana", "00030007");
    buildPanel();
    QStringList titles;
    const kit::Dialog::Hook previous = kit::Dialog::setHook([&](kit::Dialog& dialog) {
        titles << dialog.windowTitle();
        dialog.end();
    });
    press("E2");
    press("T2");
    kit::Dialog::setHook(previous);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles[0].startsWith("Ficha del empleador")) << titles[0].toStdString();
    EXPECT_TRUE(titles[1].startsWith("Ficha de la trabajadora")) << titles[1].toStdString();
    EXPECT_EQ(cell(shell::moduleState().EmployerBrowse, shell::moduleState().EmployerBrowse->currentRow(), 1),
              "García");
    EXPECT_EQ(cell(shell::moduleState().WorkerBrowse, shell::moduleState().WorkerBrowse->currentRow(), 1),
              "López, Ana");
}

}  // namespace
