// Crash loops over the archive step: the file operation N "crashes" (it and
// every later one fail, with or without losing what was not synced) for
// N = 1, 2, ... until the step completes. At every stop the day's previous
// archive is under the target name or its set-aside name, and once the new
// archive was verified it is under its temporary name or the target name.
#include <gtest/gtest.h>

#include "backup/Backup.h"
#include "datastore/MaintenanceMode.h"
#include "dbf/FaultEnv.h"
#include "runtime/Paths.h"
#include "runtime/RuntimeError.h"
#include "tests/backup/BackupTestSupport.h"
#include "tests/backup/HookEnv.h"

using namespace backup;
using namespace backup_tests;

namespace {

constexpr uint64_t kMostOperations = 5000;

class PublishCrashTest : public BackupFolderTest {
protected:
    void SetUp() override {
        BackupFolderTest::SetUp();
        backUpTheNineFiles();
        previous_ = readBytes(target());
        // The maintenance folder of the next backup, holding copies of changed data.
        addRecord("HTRABAJA", {{"NumTrabaja", "0002"}, {"NombreTra", "EVA NUEVA"}});
        Database::closeAll();
        m_ = datastore::QZTMPMANT();
        ASSERT_EQ(m_, kFirstM);
        for (const QString& file : tableFiles()) ASSERT_TRUE(QFile::copy(data(file), mFile(file)));
    }
    QString mFile(const QString& name) const { return data(runtime::fsPath(m_) + name); }
    QString z() const { return target("QZ_COPIASTMP202604021030000001.zip"); }
    QString a() const { return z() + ".anterior"; }

    // Back to the moment before the step: the previous archive alone in the
    // target folder, the copies alone in the maintenance folder.
    void reset() {
        QFile::remove(z());
        QFile::remove(a());
        QFile::remove(target("QZ_ZIP_AVISO.TXT"));
        writeBytes(target(), previous_);
        QDir(mFile("VERIF")).removeRecursively();
        QFile::remove(mFile("ZIP.ERR"));
    }
    bool runStep() {
        try {
            QZZIPNATIVO(m_, target(), tableFiles());
            return true;
        } catch (const runtime::Failure&) {
            return false;
        }
    }

    QString m_;
    QByteArray previous_;
};

TEST_F(PublishCrashTest, NeitherArchiveIsEverLost) {
    // A clean run: the new archive, and the number of the first publishing
    // rename, from which on the new archive has been verified.
    reset();
    uint64_t firstRename = 0, published = 0;
    {
        HookEnv hook;
        dbf::FaultEnv counting(&hook);
        hook.onOperation = [&](const std::string& op, const std::string&) {
            if (op == "renameNoReplace" && firstRename == 0) firstRename = counting.operations();
            if (op == "syncdir" && firstRename != 0 && published == 0) published = counting.operations();
        };
        SeamGuard seam(&counting);
        ASSERT_TRUE(runStep());
    }
    ASSERT_GT(firstRename, 0u);
    ASSERT_GT(published, firstRename);
    const QByteArray fresh = readBytes(target());
    ASSERT_NE(fresh, previous_);
    EXPECT_EQ(checkedByOtherTools(target()), tableFiles());

    for (const bool dropUnsynced : {false, true}) {
        uint64_t n = 1;
        for (; n < kMostOperations; ++n) {
            SCOPED_TRACE(testing::Message()
                         << "crash at operation " << n << (dropUnsynced ? " losing unsynced" : ""));
            reset();
            dbf::FaultEnv env;
            env.crashAt(n, dropUnsynced);
            bool completed = false;
            {
                SeamGuard seam(&env);
                completed = runStep();
            }
            // A power cut before the published name is on disk may take the
            // new archive's entries away with it (the previous archive stays).
            const bool verified = dropUnsynced ? n > published : n >= firstRename;
            const QByteArray underTarget = readBytes(target()), underA = readBytes(a()),
                             underZ = readBytes(z());
            // The previous archive goes only once the new one has its name.
            EXPECT_TRUE(underTarget == previous_ || underA == previous_ || underTarget == fresh);
            if (verified) {
                EXPECT_TRUE(underTarget == fresh || underZ == fresh);
            }
            // A crash in the erasure of the previous archive or in the clean-up
            // of the verification folder, whose errors are ignored, still
            // leaves a completed step.
            if (completed) {
                EXPECT_EQ(underTarget, fresh);
                EXPECT_FALSE(QFile::exists(z()));
            }
            if (!env.crashed()) break;
        }
        EXPECT_GT(n, firstRename);
        EXPECT_LT(n, kMostOperations);
        RecordProperty(dropUnsynced ? "operations_losing_unsynced" : "operations", int(n));
    }
}

}  // namespace
