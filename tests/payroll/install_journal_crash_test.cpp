// Crash and fault loops over the batch payroll's install and over the
// recovery itself: the file operation N fails (once, or from then on, or the
// process "dies" there, with or without losing what was not flushed) for
// N = 1, 2, ... until the operation completes; after each stop the next start's
// recovery must leave exactly the old or exactly the new payslip table. Also
// the order of the install's file operations.
#include <gtest/gtest.h>

#include <QDirIterator>

#include <algorithm>
#include <map>

#include "JournalTestSupport.h"
#include "dbf/FaultEnv.h"
#include "kit/services/MessageScript.h"
#include "payroll/InstallJournal.h"
#include "payroll/JournalKinds.h"
#include "runtime/RuntimeError.h"
#include "tests/support/FaultLoops.h"
#include "tests/support/RecordingEnv.h"

using namespace payroll;

using namespace journal_tests;

namespace {

constexpr uint64_t kMaxOperations = 1000;

using test_support::arm;
using test_support::Fault;
using test_support::faultName;
using test_support::SeamGuard;

struct InstallRun {
    bool installed = false;
    bool raised = false;
    bool faultHit = false;
};

InstallRun installWith(Fault fault, uint64_t n) {
    InstallRun run;
    dbf::FaultEnv env;
    arm(env, fault, n);
    {
        SeamGuard seam(&env);
        try {
            run.installed = QZNOMINSTALA(kFolder + QStringLiteral("NUEVO"), kFolder);
        } catch (const runtime::Failure& failure) {
            EXPECT_EQ(failure.text(), QString::fromUtf8(kBatchRecoveryFailed));
            run.raised = true;
        }
    }
    run.faultHit = env.faultHit();
    return run;
}

// Every file under the working folder, by relative path.
using FolderImage = std::map<QString, QByteArray>;

FolderImage imageOfFolder() {
    FolderImage image;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        image[path] = readBytes(path);
    }
    return image;
}

class JournalCrashTest : public JournalFolderTest {
protected:
    void restoreImage(const FolderImage& image) {
        stage();
        for (const QString& name : {QStringLiteral("HNOMINA.DBF"), QStringLiteral("HNOMINA.CDX")})
            QFile::remove(name);
        QFile::remove(kFolderFs + QStringLiteral("NUEVO.DBF"));
        QFile::remove(kFolderFs + QStringLiteral("NUEVO.CDX"));
        for (const auto& [path, bytes] : image) writeBytes(path, bytes);
    }

    // The next start: recovery succeeds without a box, the live pair is
    // exactly the old or the new one, no journal file is left, the table opens.
    Live restartAndCheck(bool openTable = true) {
        {
            kit::MessageScript script;
            EXPECT_TRUE(QZNOMRECUPERA());
        }
        const Live live = livePair();
        EXPECT_NE(live, Live::Other);
        EXPECT_TRUE(journalFilesGone());
        if (openTable && live != Live::Other) expectTableOpens(live);
        return live;
    }
};

TEST_F(JournalCrashTest, EveryStopDuringTheInstallLeavesTheOldOrTheNewTable) {
    for (Fault fault : test_support::kEveryFault) {
        bool completed = false;
        for (uint64_t n = 1; n < kMaxOperations && !completed; ++n) {
            SCOPED_TRACE(std::string(faultName(fault)) + " at operation " + std::to_string(n));
            stage();
            const InstallRun run = installWith(fault, n);
            const Live live = restartAndCheck();
            if (run.installed) {
                EXPECT_EQ(liveName(live), liveName(Live::New));
            } else if (!run.raised) {
                EXPECT_EQ(liveName(live), liveName(Live::Old));
            }
            completed = !run.faultHit;
        }
        EXPECT_TRUE(completed) << faultName(fault);
        // The run that met no fault installed the new table.
        EXPECT_EQ(liveName(livePair()), liveName(Live::New));
    }
}

TEST_F(JournalCrashTest, StopsDuringRecoveryKeepTheJournalUntilARecoveryCompletes) {
    int statesTried = 0;
    std::vector<FolderImage> seen;
    for (uint64_t n = 1; n < kMaxOperations; ++n) {
        stage();
        if (!installWith(Fault::Crash, n).faultHit) break;
        if (!QFile::exists(kJournal)) continue;
        // Stops at neighbouring operations often leave the same files: each state once.
        const FolderImage crashed = imageOfFolder();
        if (std::find(seen.begin(), seen.end(), crashed) != seen.end()) continue;
        seen.push_back(crashed);
        ++statesTried;
        // What a recovery without faults makes of this state.
        const Live expected = restartAndCheck();
        for (Fault fault : {Fault::Crash, Fault::Persistent}) {
            bool completed = false;
            for (uint64_t m = 1; m < kMaxOperations && !completed; ++m) {
                SCOPED_TRACE("install stopped at " + std::to_string(n) + ", recovery: " + faultName(fault) +
                             " at operation " + std::to_string(m));
                restoreImage(crashed);
                dbf::FaultEnv env;
                arm(env, fault, m);
                RecoveryResult result;
                {
                    SeamGuard seam(&env);
                    result = recoverJournal(batchJournalKind());
                }
                completed = !env.faultHit();
                // A stopped recovery keeps its journal unless it had already put
                // the files in their final state before deleting it.
                if (!result.succeeded() && !QFile::exists(kJournal)) {
                    EXPECT_EQ(liveName(livePair()), liveName(expected));
                }
                EXPECT_EQ(liveName(restartAndCheck(false)), liveName(expected));
            }
            EXPECT_TRUE(completed);
        }
    }
    EXPECT_GE(statesTried, 4);
}

TEST_F(JournalCrashTest, AStartWhoseRecoveryFailsStopsWithTheMessage) {
    // A journal left by an install that stopped after its first rename.
    writeBytes(kJournal, encodeJournal({{QStringLiteral("HNOMINA.DBF"), kFolder + QStringLiteral("NUEVO.DBF"),
                                         kFolder + QStringLiteral("ORIGINAL.DBF"), true},
                                        {QStringLiteral("HNOMINA.CDX"), kFolder + QStringLiteral("NUEVO.CDX"),
                                         kFolder + QStringLiteral("ORIGINAL.CDX"), true}}));
    ASSERT_TRUE(QFile::rename(QStringLiteral("HNOMINA.DBF"), kFolderFs + QStringLiteral("ORIGINAL.DBF")));
    const FolderImage crashed = imageOfFolder();
    const QString withoutEntries = QStringLiteral(
        "No se pudo completar ni deshacer la instalación del diario QZ_NOM_LOTE.JSON.\r\nSe conservan el "
        "diario, "
        "QZ_NOM_LOTE.OK si existe, y la carpeta RECUPERACION.\r\nRevise los ficheros antes de abrir de "
        "nuevo.");
    const QString withEntries = QStringLiteral(
        "No se pudo completar ni deshacer la instalación del diario QZ_NOM_LOTE.JSON.\r\n"
        "Se conservan el diario y los ficheros:\r\n"
        "HNOMINA.DBF, RECUPERACION\\NOM202612181530450001\\NUEVO.DBF, "
        "RECUPERACION\\NOM202612181530450001\\ORIGINAL.DBF\r\n"
        "HNOMINA.CDX, RECUPERACION\\NOM202612181530450001\\NUEVO.CDX, "
        "RECUPERACION\\NOM202612181530450001\\ORIGINAL.CDX\r\n"
        "Revise los ficheros antes de abrir de nuevo.");
    int shownWith = 0, shownWithout = 0;
    for (uint64_t m = 1; m < kMaxOperations; ++m) {
        SCOPED_TRACE("persistent fault at operation " + std::to_string(m));
        restoreImage(crashed);
        // Which text this stop gives: a recovery that could read the journal names its files.
        RecoveryResult probe;
        dbf::FaultEnv env;
        env.failAt(m, true);
        {
            SeamGuard seam(&env);
            probe = recoverJournal(batchJournalKind());
        }
        if (!env.faultHit()) break;
        ASSERT_FALSE(probe.succeeded());
        restoreImage(crashed);
        env.reset();
        env.failAt(m, true);
        {
            kit::MessageScript script;
            script.stop(QStringLiteral("Error"), probe.entries.empty() ? withoutEntries : withEntries);
            SeamGuard seam(&env);
            EXPECT_FALSE(QZNOMRECUPERA());
        }
        ++(probe.entries.empty() ? shownWithout : shownWith);
        EXPECT_TRUE(QFile::exists(kJournal) || livePair() == Live::Old);
        EXPECT_EQ(liveName(restartAndCheck()), liveName(Live::Old));
    }
    EXPECT_GT(shownWith, 0);
    EXPECT_GT(shownWithout, 0);
}

TEST_F(JournalCrashTest, NoLiveFileMovesBeforeTheJournalIsOnDiskAndTheMarkComesLast) {
    const std::string folder = kFolderFs.toStdString();
    test_support::RecordingEnv env;
    std::optional<std::vector<JournalEntry>> journalAtFirstLiveRename;
    env.refuse = [&](const std::string& op) {
        const bool liveRename =
            op.starts_with("rename HNOMINA.DBF ") || op.starts_with("rename HNOMINA.CDX ");
        if (liveRename && !journalAtFirstLiveRename)
            journalAtFirstLiveRename =
                decodeJournal(readBytes(kJournal)).value_or(std::vector<JournalEntry>{});
        return 0;
    };
    {
        SeamGuard seam(&env);
        ASSERT_TRUE(QZNOMINSTALA(kFolder + QStringLiteral("NUEVO"), kFolder));
    }
    const long stagedDbfSynced = env.find("sync " + folder + "NUEVO.DBF");
    const long stagedCdxSynced = env.find("sync " + folder + "NUEVO.CDX");
    const long journalOpened = env.find("open QZ_NOM_LOTE.JSON.TMP");
    const long journalSynced = env.find("sync QZ_NOM_LOTE.JSON.TMP");
    const long journalInPlace = env.find("rename QZ_NOM_LOTE.JSON.TMP QZ_NOM_LOTE.JSON");
    const long firstLive = env.find("rename HNOMINA.DBF " + folder + "ORIGINAL.DBF");
    const long lastLive = env.find("rename " + folder + "NUEVO.CDX HNOMINA.CDX");
    const long markOpened = env.find("open QZ_NOM_LOTE.OK.TMP");
    const long markSynced = env.find("sync QZ_NOM_LOTE.OK.TMP");
    const long markInPlace = env.find("rename QZ_NOM_LOTE.OK.TMP QZ_NOM_LOTE.OK");
    const long journalRemoved = env.find("remove QZ_NOM_LOTE.JSON");
    const long markRemoved = env.find("remove QZ_NOM_LOTE.OK");
    for (long i : {stagedDbfSynced, stagedCdxSynced, journalOpened, journalSynced, journalInPlace, firstLive,
                   lastLive, markOpened, markSynced, markInPlace, journalRemoved, markRemoved})
        ASSERT_GE(i, 0);

    EXPECT_LT(stagedDbfSynced, journalOpened);
    EXPECT_LT(stagedCdxSynced, journalOpened);
    EXPECT_LT(journalSynced, journalInPlace);
    auto folderSyncedBetween = [&](long from, long to, const std::string& dir = ".") {
        for (long i = from + 1; i < to; ++i)
            if (env.ops[static_cast<size_t>(i)] == "syncdir " + dir) return true;
        return false;
    };
    // The new recovery folder's entry and its own are on disk before the journal
    // refers to them; the swap's renames before the mark.
    const std::string recoveryFolder = folder.substr(0, folder.size() - 1);
    EXPECT_TRUE(folderSyncedBetween(stagedCdxSynced, journalOpened, recoveryFolder));
    EXPECT_TRUE(folderSyncedBetween(stagedCdxSynced, journalOpened, "RECUPERACION"));
    EXPECT_TRUE(folderSyncedBetween(stagedCdxSynced, journalOpened, "."));
    EXPECT_TRUE(folderSyncedBetween(lastLive, markOpened, recoveryFolder));
    EXPECT_TRUE(folderSyncedBetween(journalInPlace, firstLive));
    ASSERT_TRUE(journalAtFirstLiveRename.has_value());
    EXPECT_EQ(journalAtFirstLiveRename->size(), 2u);
    EXPECT_LT(lastLive, markOpened);
    EXPECT_TRUE(folderSyncedBetween(lastLive, markOpened));
    EXPECT_LT(markSynced, markInPlace);
    EXPECT_LT(markInPlace, journalRemoved);
    EXPECT_TRUE(folderSyncedBetween(journalRemoved, markRemoved));
    EXPECT_EQ(liveName(livePair()), liveName(Live::New));
}

}  // namespace
