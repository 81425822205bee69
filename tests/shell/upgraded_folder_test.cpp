// The older data folder written by the original runtime, opened by the
// program's own table preparation: it is upgraded on the way, and the main
// panel then lists each worker's payslips from the upgraded index files; the
// menu's rebuild and the start-up's index hook are the data store's.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "PanelFixture.h"
#include "datastore/DataDictionary.h"
#include "kit/services/MessageScript.h"
#include "runtime/Database.h"
#include "shell/ModuleState.h"
#include "shell/Preparation.h"
#include "shell/StartupSteps.h"
#include "tests/support/RecordedBoxes.h"

using runtime::Database;

namespace {

class UpgradedFolderTest : public PanelFixture {
protected:
    // The live payslips of each relation key, read straight from the table.
    static std::map<QString, std::set<uint32_t>> payslipsByRelation() {
        std::map<QString, std::set<uint32_t>> byRelation;
        runtime::WorkArea& payslips = Database::require("HNOMINA");
        runtime::RecordGuard keep(payslips);
        const QString order = payslips.order();
        payslips.setOrder({});
        for (payslips.goTop(); !payslips.eof(); payslips.skip(1))
            byRelation[payslips.fieldGet("ClaveNom").text()].insert(payslips.recNo());
        payslips.setOrder(order);
        return byRelation;
    }
    static int rowWith(kit::Browse* browse, const QString& text) {
        for (int row = 0; row < rows(browse); ++row)
            if (cell(browse, row, 0) == text) return row;
        return -1;
    }
};

TEST_F(UpgradedFolderTest, ThePayslipsOfTheOldFolderOpenInThePanel) {
    installProgramPreparation();
    test_support::RecordedBoxes boxes;
    prepareFolder(QStringLiteral(NODIRA_TEST_DATA "/harbour/old"));
    ASSERT_GE(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].startsWith("info|Datos v39|HTRABAJA.DBF actualizada"))
        << boxes.shown[0].toStdString();
    // Before the panel scopes the tables: every relation and its payslips.
    const std::map<QString, std::set<uint32_t>> expected = payslipsByRelation();
    std::vector<QString> keys;
    runtime::WorkArea& workers = Database::require("HTRABAJA");
    for (workers.goTop(); !workers.eof(); workers.skip(1))
        keys.push_back(workers.fieldGet("ClaveTra").text());
    buildPanel();

    int relations = 0, listed = 0;
    for (const QString& key : keys) {
        if (key.trimmed().size() != 8 || !expected.count(key)) continue;
        const int employer = rowWith(shell::moduleState().EmployerBrowse, key.left(4));
        if (employer < 0) continue;  // a deleted employer is not listed
        clickRow(shell::moduleState().EmployerBrowse, employer);
        const int worker = rowWith(shell::moduleState().WorkerBrowse, key.mid(4));
        ASSERT_GE(worker, 0) << key.toStdString();
        clickRow(shell::moduleState().WorkerBrowse, worker);
        std::set<uint32_t> shown;
        for (const PayslipRow& row : shell::moduleState().PayslipRows)
            if (row.kind == 'N') shown.insert(row.record);
        EXPECT_EQ(shown, expected.at(key)) << key.toStdString();
        ++relations;
        listed += static_cast<int>(shown.size());
        if (relations == 40) break;
    }
    EXPECT_EQ(relations, 40);
    EXPECT_GT(listed, 100);
}

TEST(ShellDataStoreSteps, TheMenuRebuildAndTheStartupHookAreTheDataStores) {
    shell::StartupSteps steps;
    EXPECT_TRUE(steps.startupReindex());
    kit::MessageScript script;
    script.yesNo(
        QStringLiteral("Regenerar índices"),
        QStringLiteral("Regenerar ahora todos los índices sin salir de QZ?\r\nLos demas puestos deben "
                       "cerrar QZ. Los DBF no se modifican."),
        false);
    shell::PanelCommands().reindex();
}

}  // namespace
