// Power cuts over the whole batch payroll of a month (maintenance mode, the
// recovery folder, the staged table and its index, the swap under the install
// journal, the clean-up) and over the next start: every folder a cut leaves
// starts with exactly the old or exactly the new payslip table, and the other
// tables untouched.
#include <gtest/gtest.h>

#include "kit/services/MessageScript.h"
#include "payroll/BatchPayroll.h"
#include "payroll/InstallJournal.h"
#include "payroll/ModuleState.h"
#include "tests/payroll/PayrollTestSupport.h"
#include "tests/support/PowerCutLoop.h"

using namespace payroll;

using payroll_tests::addRecord;
using runtime::Database;

namespace {

const QStringList kOtherFiles = {"HEMPRESA.DBF", "HEMPRESA.CDX", "HTRABAJA.DBF", "HTRABAJA.CDX",
                                 "HTABLAS.DBF",  "HTABLAS.CDX",  "HNOTAS.DBF"};

// The start as the program's: the batch's recovery before table preparation.
struct StartSteps : payroll_tests::WithOfficialTables {
    bool payrollRecovery() override { return QZNOMRECUPERA(); }
};

class PowerCutOfTheBatchTest : public payroll_tests::PreparedFolderTest {
protected:
    void SetUp() override {
        PreparedFolderTest::SetUp();
        if (HasFatalFailure()) return;
        datastore::moduleState().preparationSteps = &start_;
        payroll_tests::addBatchWorker("0001", "ANA");
        // A payslip of another month, a deleted one and the month's own, which
        // the batch replaces (its question is answered yes).
        addRecord("HNOMINA", {{"AnMesNum", "2026020001"}, {"AnMes", "202602"}, {"ClaveNom", "00010001"}});
        payroll_tests::deleteRecord("HNOMINA", addRecord("HNOMINA", {{"AnMesNum", "2026010001"},
                                                                     {"AnMes", "202601"},
                                                                     {"ClaveNom", "00010001"}}));
        addRecord(
            "HNOMINA",
            {{"AnMesNum", "2026030001"}, {"AnMes", "202603"}, {"ClaveNom", "00010001"}, {"Nombre", "ANA"}});
        Database::closeAll();
        old_ = power_cut::imageOfFolder();
    }

    // The folder as the panel has it: the old files, the four tables open shared.
    void stage() {
        power_cut::restoreFolder(old_);
        for (const char* table : {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"})
            ASSERT_NE(Database::use(table, table, runtime::ShareMode::Shared), 0);
    }
    void bury() {
        power_cut::forgetTheProcess();
        datastore::moduleState().preparationSteps = &start_;
        payroll::resetModuleState();
    }
    std::string outcome() const {
        const power_cut::FolderImage now = power_cut::imageOfFolder();
        const auto bytes = [&](const power_cut::FolderImage& image, const QString& name) {
            auto it = image.files.find(QStringLiteral("./") + name);
            return it == image.files.end() ? QByteArray("missing") : it->second;
        };
        if (std::string left = power_cut::journalLeft(now, "QZ_NOM_LOTE"); !left.empty()) return left;
        for (const QString& name : kOtherFiles)
            if (bytes(now, name) != bytes(old_, name)) return name.toStdString() + " changed";
        const QByteArray dbf = bytes(now, "HNOMINA.DBF"), cdx = bytes(now, "HNOMINA.CDX");
        if (dbf == bytes(old_, "HNOMINA.DBF") && cdx == bytes(old_, "HNOMINA.CDX")) return "old";
        if (dbf == newDbf_ && cdx == newCdx_) return "new";
        return "HNOMINA neither old nor new";
    }

    power_cut::FixedHeaderDate headerDate_;  // from before SetUp to after TearDown
    StartSteps start_;
    power_cut::FolderImage old_;
    QByteArray newDbf_, newCdx_;
};

TEST_F(PowerCutOfTheBatchTest, EveryCutOfTheBatchAndOfTheNextStartLeavesTheOldOrTheNewPayslipTable) {
    // The new files, from a batch that meets no cut.
    stage();
    {
        kit::MessageScript script;
        script.info(
            QStringLiteral("Nóminas existentes"),
            QStringLiteral("Esa nómina ya existe; para generarla de nuevo hay que eliminarla "
                           "previamente.\r\nMes/año: 03/2026\r\nGARCÍA LUZ (0001) / ANA [00010001]\r\n"));
        script.yesNo(
            QStringLiteral("Eliminar y regenerar"),
            QStringLiteral("¿Quiere eliminar automáticamente las nóminas indicadas de este mes/año y "
                           "generarlas de nuevo?\r\nNo se cambia ningún otro mes ni relación."),
            true);
        script.wait(QStringLiteral("Nóminas"), QStringLiteral("Calculando las nóminas de 03/2026..."));
        script.info(QStringLiteral("Nóminas"), QStringLiteral("1 nómina(s) calculadas."));
        ASSERT_TRUE(QZNOMLOTE("202603", "00010001"));
    }
    bury();
    const power_cut::FolderImage installed = power_cut::imageOfFolder();
    newDbf_ = installed.files.at("./HNOMINA.DBF");
    newCdx_ = installed.files.at("./HNOMINA.CDX");
    ASSERT_NE(newDbf_, old_.files.at("./HNOMINA.DBF"));

    const power_cut::Figures figures = power_cut::run({
        "batch payroll",
        [&] { stage(); },
        [] { (void)QZNOMLOTE("202603", "00010001"); },
        [&] { bury(); },
        [] { return datastore::QZPREPARAFICHEROS(); },
        [&] { return outcome(); },
        power_cut::journalBounds("QZ_NOM_LOTE"),
    });
    EXPECT_GT(figures.crashPoints, 100u);
    EXPECT_GT(figures.ended.at("old"), 0u);
    EXPECT_GT(figures.ended.at("new"), 0u);
}

}  // namespace
