// Crash loops over the whole restore: the file operation N "crashes" (it and
// every later one fail, with or without losing what was not synced) for
// N = 1, 2, ... until the restore completes; after every stop the next start's
// recovery leaves exactly the old or exactly the new tables. A swap that can
// be neither finished nor undone closes the program, and the next start
// finishes the job.
#include <gtest/gtest.h>

#include "backup/Restore.h"
#include "dbf/FaultEnv.h"
#include "runtime/RuntimeError.h"
#include "tests/backup/HookEnv.h"
#include "tests/backup/RestoreTestSupport.h"

using namespace backup;
using namespace backup_tests;

namespace {

constexpr uint64_t kMostOperations = 20000;

// Boxes of a run that is cut short: any text, the question answered yes.
struct AnyBoxes : kit::MessagePresenter {
    bool yesNo(const QString&, const QString&) override { return true; }
    void show(kit::BoxKind, const QString& text, const QString& title) override {
        shown << title + "|" + text;
    }
    std::unique_ptr<kit::WaitWindow> openWait(const QString&, const QString&, int) override { return {}; }
    void beep() override {}
    bool errorDialog(const QString&) override { return false; }
    QStringList shown;
};

struct PresenterGuard {
    explicit PresenterGuard(kit::MessagePresenter* p) : previous(kit::installMessagePresenter(p)) {}
    ~PresenterGuard() { kit::installMessagePresenter(previous); }
    kit::MessagePresenter* previous;
};

enum class Set { Old, New, Other };

class RestoreCrashTest : public RestoreFolderTest {
protected:
    void SetUp() override {
        RestoreFolderTest::SetUp();
        archive_ = zipWithInfoZip({"-6"});
        Database::closeAll();
        for (const QString& file : tableFiles()) old_[file] = readBytes(data(file));
    }
    // The data folder as it was before the restore, the tables open shared.
    void reset() {
        Database::closeAll();
        QDir(data("RECUPERACION")).removeRecursively();
        for (const QString& name : QDir(data_.path()).entryList(QDir::Files)) QFile::remove(data(name));
        for (const auto& [file, bytes] : old_) writeBytes(data(file), bytes);
        reopen();
    }
    // Which set the live table files hold, all together.
    Set liveSet() const {
        bool old = true, fresh = true;
        for (const QString& file : tableFiles()) {
            const QByteArray live = readBytes(data(file));
            old = old && live == old_.at(file);
            fresh = fresh && live == new_.at(file);
        }
        return old ? Set::Old : fresh ? Set::New : Set::Other;
    }
    // The next start: the restore's recovery, with no box, then no journal left.
    void restart() {
        AnyBoxes boxes;
        PresenterGuard guard(&boxes);
        EXPECT_TRUE(QZRESRECUPERA()) << boxes.shown.join("\n").toStdString();
        for (const char* file :
             {"QZ_RESTAURA.JSON", "QZ_RESTAURA.OK", "QZ_RESTAURA.JSON.TMP", "QZ_RESTAURA.OK.TMP"})
            EXPECT_FALSE(QFile::exists(data(file))) << file;
    }

    QString archive_;
    std::map<QString, QByteArray> old_, new_;
};

TEST_F(RestoreCrashTest, EveryStopIsFollowedByExactlyTheOldOrTheNewTables) {
    // The new set, from a clean restore.
    expectRestored(archive_);
    Database::closeAll();
    for (const QString& file : tableFiles()) new_[file] = readBytes(data(file));
    ASSERT_NE(new_, old_);

    for (const bool dropUnsynced : {false, true}) {
        int newSets = 0;
        uint64_t n = 1;
        for (; n < kMostOperations; ++n) {
            SCOPED_TRACE(testing::Message()
                         << "crash at operation " << n << (dropUnsynced ? " losing unsynced" : ""));
            reset();
            dbf::FaultEnv env;
            env.crashAt(n, dropUnsynced);
            {
                SeamGuard seam(&env);
                AnyBoxes boxes;
                PresenterGuard guard(&boxes);
                kit::ChooserScript chooser;
                chooser.answer(archive_);
                (void)QZRESTAURA();
                // The process ends here: nothing it still holds reaches the disk.
                try {
                    Database::closeAll();
                } catch (const runtime::RuntimeError&) {
                }
            }
            const bool crashed = env.crashed();
            restart();
            const Set live = liveSet();
            ASSERT_NE(live, Set::Other);
            if (live == Set::New) ++newSets;
            if (!crashed) {
                EXPECT_EQ(live, Set::New);
                break;
            }
        }
        EXPECT_LT(n, kMostOperations);
        RecordProperty(dropUnsynced ? "operations_losing_unsynced" : "operations", int(n));
        EXPECT_GT(newSets, 1);  // crashes after the commit mark keep the new tables
    }
}

TEST_F(RestoreCrashTest, ASwapNeitherFinishedNorUndoneClosesTheProgramAndTheNextStartFinishesIt) {
    // The number of the swap's second rename, in a clean run.
    uint64_t secondRename = 0;
    {
        HookEnv hook;
        dbf::FaultEnv counting(&hook);
        int renames = 0;
        hook.onOperation = [&](const std::string& op, const std::string& path) {
            if (op == "renameNoReplace" && path.rfind("HEMPRESA.DBF -> ", 0) == 0) renames = 1;
            if (op == "renameNoReplace" && renames > 0 && ++renames == 3 && secondRename == 0)
                secondRename = counting.operations();
        };
        SeamGuard seam(&counting);
        AnyBoxes boxes;
        PresenterGuard guard(&boxes);
        kit::ChooserScript chooser;
        chooser.answer(archive_);
        ASSERT_TRUE(QZRESTAURA());
    }
    ASSERT_GT(secondRename, 0u);
    reset();
    {
        // From the swap's second rename on, nothing can be renamed or removed.
        dbf::FaultEnv env;
        env.failAt(secondRename, true);
        SeamGuard seam(&env);
        kit::MessageScript script;
        script.yesNo("Restaurar copia de seguridad", kRestoreQuestion, true)
            .wait(kRestoreTitle, kRestoreWait);
        script.stop("Mantenimiento",
                    "No se pudo instalar; se restaura el conjunto anterior.\r\n"
                    "Restauración pendiente. Conserve diario y temporales.\r\n"
                    "QZ se cerrara. Conserve los temporales y revise los ficheros antes de abrir de nuevo.");
        kit::ChooserScript chooser;
        chooser.answer(archive_);
        EXPECT_FALSE(QZRESTAURA());
        try {
            Database::closeAll();
        } catch (const runtime::RuntimeError&) {
        }
    }
    EXPECT_TRUE(host_.ended);
    EXPECT_TRUE(QFile::exists(data("QZ_RESTAURA.JSON")));
    EXPECT_TRUE(QFile::exists(data(runtime::fsPath(kFirstR) + "ANTES_HEMPRESA.DBF")));
    // The next start: table preparation runs the restore's recovery first.
    struct WithRestoreRecovery : datastore::PreparationSteps {
        bool restoreRecovery() override { return QZRESRECUPERA(); }
    } steps;
    datastore::moduleState().preparationSteps = &steps;
    {
        kit::MessageScript script;
        EXPECT_TRUE(datastore::QZPREPARAFICHEROS());
    }
    EXPECT_FALSE(QFile::exists(data("QZ_RESTAURA.JSON")));
    Database::closeAll();
    for (const QString& file : tableFiles())
        EXPECT_EQ(readBytes(data(file)), old_.at(file)) << file.toStdString();
}

TEST_F(RestoreCrashTest, AJournalLeftMalformedStopsTheStart) {
    writeBytes(data("QZ_RESTAURA.JSON"),
               R"(["PREPARADO",[["HEMPRESA.DBF","..\\HEMPRESA.DBF","RECUPERACION\\X\\A.DBF",true]]])");
    kit::MessageScript script;
    script.stop("Error",
                "El diario QZ_RESTAURA.JSON no es válido y no se ha aplicado.\r\n"
                "Se conservan el diario, QZ_RESTAURA.OK si existe, y la carpeta RECUPERACION.\r\n"
                "Revise los ficheros antes de abrir de nuevo.");
    EXPECT_FALSE(QZRESRECUPERA());
    EXPECT_TRUE(QFile::exists(data("QZ_RESTAURA.JSON")));
}

}  // namespace
