// Power cuts over the whole restore (maintenance mode, the recovery folder,
// the extraction, the checks, the fresh index files, the swap of the nine
// table files under the install journal) and over the next start: every
// folder a cut leaves starts with exactly the old or exactly the new nine
// files.
#include <gtest/gtest.h>

#include "backup/Restore.h"
#include "dbf/DbfFile.h"
#include "payroll/InstallJournal.h"
#include "runtime/RuntimeError.h"
#include "tests/backup/RestoreTestSupport.h"
#include "tests/support/PowerCutLoop.h"

using namespace backup;
using namespace backup_tests;

namespace {

// The start as the program's: the restore's recovery, then the batch's, then
// table preparation.
struct StartSteps : datastore::PreparationSteps {
    bool restoreRecovery() override { return QZRESRECUPERA(); }
    bool payrollRecovery() override { return payroll::QZNOMRECUPERA(); }
};

class RestorePowerCutTest : public RestoreFolderTest {
protected:
    void SetUp() override {
        RestoreFolderTest::SetUp();
        if (HasFatalFailure()) return;
        datastore::moduleState().preparationSteps = &start_;
        archive_ = zipWithInfoZip({"-6"});
        Database::closeAll();
        old_ = power_cut::imageOfFolder();
    }
    // The data folder as the panel has it: the old files, the tables open shared.
    void stage() {
        power_cut::restoreFolder(old_);
        reopen();
    }
    void restore() {
        kit::ChooserScript chooser;
        chooser.answer(archive_);
        (void)QZRESTAURA();
    }
    void bury() {
        power_cut::forgetTheProcess();
        datastore::moduleState().maintenanceHost = &host_;
        datastore::moduleState().preparationSteps = &start_;
    }
    // Which set the nine files hold, all together.
    std::string outcome() const {
        const power_cut::FolderImage now = power_cut::imageOfFolder();
        if (std::string left = power_cut::journalLeft(now, QStringLiteral("QZ_RESTAURA")); !left.empty())
            return left;
        bool old = true, fresh = true;
        for (const QString& file : tableFiles()) {
            auto it = now.files.find(QStringLiteral("./") + file);
            const QByteArray live = it == now.files.end() ? QByteArray("missing") : it->second;
            old = old && live == old_.files.at(QStringLiteral("./") + file);
            fresh = fresh && live == new_.at(file);
        }
        return old ? "old" : fresh ? "new" : "a mix of old, new and other table files";
    }

    power_cut::FixedHeaderDate headerDate_;
    StartSteps start_;
    QString archive_;
    power_cut::FolderImage old_;
    std::map<QString, QByteArray> new_;
};

TEST_F(RestorePowerCutTest, EveryCutOfTheRestoreAndOfTheNextStartLeavesTheOldOrTheNewTables) {
    stage();
    expectRestored(archive_);
    bury();
    for (const QString& file : tableFiles()) new_[file] = readBytes(data(file));
    ASSERT_NE(new_.at("HEMPRESA.DBF"), old_.files.at("./HEMPRESA.DBF"));

    const power_cut::Figures figures = power_cut::run({
        "restore",
        [&] { stage(); },
        [&] { restore(); },
        [&] { bury(); },
        [] { return datastore::QZPREPARAFICHEROS(); },
        [&] { return outcome(); },
        power_cut::journalBounds("QZ_RESTAURA"),
    });
    EXPECT_GT(figures.crashPoints, 200u);
    EXPECT_GT(figures.ended.at("old"), 0u);
    EXPECT_GT(figures.ended.at("new"), 0u);
}

}  // namespace
