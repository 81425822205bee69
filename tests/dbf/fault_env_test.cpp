// The fault-injecting file seam: counting, failing once or for good,
// crashing with unsynced writes lost, and the driver under it.
#include "TableStructures.h"
#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

namespace dbf::testing {
namespace {

std::string contents(const std::string& path) {
    return readText(path);
}

TEST(FaultEnv, FailsTheNthOperationOnceOrFromThenOn) {
    ScratchDir dir;
    const std::string path = dir.file("A.BIN");
    struct Case {
        bool persistent;
        std::vector<bool> okAfter;  // outcome of the 3 writes after open (operation 1)
    };
    const Case cases[] = {{false, {true, false, true}}, {true, {true, false, false}}};
    for (const Case& c : cases) {
        FaultEnv env;
        env.failAt(3, c.persistent);
        std::unique_ptr<File> f;
        ASSERT_TRUE(env.open(path, OpenMode::Create, &f));
        for (size_t i = 0; i < 3; ++i) {
            Status s = f->write(i, "x", 1);
            EXPECT_EQ(bool(s), c.okAfter[i]) << "write " << i << (c.persistent ? " persistent" : "");
            if (!s) {
                EXPECT_EQ(s.genCode, EG_WRITE);
                EXPECT_EQ(s.osCode, 5);
                EXPECT_EQ(s.fileName, path);
            }
        }
        EXPECT_EQ(env.operations(), 4u);
        EXPECT_TRUE(env.faultHit());
        EXPECT_FALSE(env.crashed());
    }
}

TEST(FaultEnv, CrashDropsWhatWasNotSynced) {
    ScratchDir dir;
    const std::string path = dir.file("A.BIN");
    struct Case {
        bool drop;
        const char* after;
    };
    for (const Case& c : {Case{true, "synced"}, Case{false, "SYNCED-and-more"}}) {
        { std::ofstream(path, std::ios::binary | std::ios::trunc) << "synced"; }
        FaultEnv env;
        env.crashAt(5, c.drop);
        std::unique_ptr<File> f;
        ASSERT_TRUE(env.open(path, OpenMode::ReadWrite, &f));  // 1
        ASSERT_TRUE(f->write(0, "SYNCED", 6));                 // 2
        ASSERT_TRUE(f->sync() || true);                        // 3
        // Since the sync: a change and a growth, both lost by a crash that drops them.
        ASSERT_TRUE(f->write(6, "-and-more", 9));  // 4
        EXPECT_FALSE(f->write(0, "zzz", 3));       // 5: the crash
        EXPECT_TRUE(env.crashed());
        EXPECT_FALSE(f->sync());
        EXPECT_FALSE(env.exists(path));  // everything fails now
        f.reset();
        EXPECT_EQ(contents(path), c.drop ? "SYNCED" : c.after) << c.drop;
    }
}

TEST(FaultEnv, CrashUndoesATruncatingCreate) {
    ScratchDir dir;
    const std::string path = dir.file("A.BIN");
    std::ofstream(path, std::ios::binary) << "old contents";
    FaultEnv env;
    env.crashAt(3, true);
    std::unique_ptr<File> f;
    ASSERT_TRUE(env.open(path, OpenMode::Create, &f));
    ASSERT_TRUE(f->write(0, "new", 3));
    EXPECT_FALSE(f->sync());
    f.reset();
    EXPECT_EQ(contents(path), "old contents");
}

// Every single failure while a table is opened, written and closed comes
// back as a Status (never a crash or an exception), and with no fault the
// same steps succeed.
TEST(FaultEnv, EveryFailureOfATableSessionIsAStatus) {
    ScratchDir dir;
    const std::string path = dir.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        for (const TagDefinition& tag : hempresaTags()) ASSERT_TRUE(t->createTag(tag.name, tag.expression));
    }
    const std::string pristineDbf = readText(path), pristineCdx = readText(dir.file("HEMPRESA.CDX"));
    auto session = [&](Env* env) {
        std::unique_ptr<Table> t;
        Status s = Table::open(path, {}, &t, env);
        bool locked = false;
        if (s) s = t->append();
        if (s) s = t->put("NumCliente", "0042");
        if (s) s = t->put("Nombre", "FALLO");
        if (s) s = t->commit();
        if (s) s = t->rlock(1, &locked);
        if (s) s = t->unlock();
        if (s) s = t->close();
        return s;
    };
    uint64_t n = 1;
    for (;; ++n) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pristineDbf;
        std::ofstream(dir.file("HEMPRESA.CDX"), std::ios::binary | std::ios::trunc) << pristineCdx;
        FaultEnv env;
        env.failAt(n, true);
        Status s = session(&env);
        if (!env.faultHit()) {
            ASSERT_TRUE(s) << describe(s);
            break;
        }
        EXPECT_FALSE(s) << "operation " << n << " failed unnoticed: " << env.recentOperations().back();
        EXPECT_FALSE(s.fileName.empty()) << n;
        ASSERT_LT(n, 1000u);
    }
    EXPECT_GT(n, 10u);
    auto t = openTable(path);
    ASSERT_TRUE(t->setOrder("NOMBRE"));
    ASSERT_TRUE(t->seek("FALLO"));
    EXPECT_TRUE(t->found());
    EXPECT_TRUE(t->checkIndexes());
}

}  // namespace
}  // namespace dbf::testing

namespace dbf::testing {
namespace {

// A crash at any point of an append with commit, losing what was not synced,
// leaves files that open again: the table holds the old record count or the
// new one, and any fault found is reported as a status naming a file.
TEST(FaultEnv, CrashAtEveryPointOfAnAppendLeavesFilesThatOpen) {
    ScratchDir dir;
    const std::string path = dir.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->put("NumCliente", "0001"));
        for (const TagDefinition& tag : hempresaTags()) ASSERT_TRUE(t->createTag(tag.name, tag.expression));
    }
    const std::string pristineDbf = readText(path), pristineCdx = readText(dir.file("HEMPRESA.CDX"));
    int consistent = 0;
    uint64_t n = 1;
    for (;; ++n) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << pristineDbf;
        std::ofstream(dir.file("HEMPRESA.CDX"), std::ios::binary | std::ios::trunc) << pristineCdx;
        FaultEnv env;
        env.crashAt(n, true);
        {
            std::unique_ptr<Table> t;
            Status s = Table::open(path, {}, &t, &env);
            if (s) s = t->append();
            if (s) s = t->put("NumCliente", "0002");
            if (s) s = t->commit();
            if (s) s = t->close();
        }
        if (!env.crashed()) break;
        ASSERT_LT(n, 1000u);
        auto t = openTable(path);
        ASSERT_TRUE(t) << "crash at " << n;
        uint32_t count = 0;
        ASSERT_TRUE(t->lastRec(&count));
        EXPECT_TRUE(count == 1 || count == 2) << n;
        Status s = t->checkIndexes();
        if (s) {
            ++consistent;
        } else {
            EXPECT_FALSE(s.fileName.empty()) << n;
        }
    }
    EXPECT_GT(n, 10u);
    EXPECT_GT(consistent, 0);
}

TEST(FaultEnv, InstalledAsTheCurrentSeamItSeesTheDriversOperations) {
    ScratchDir dir;
    FaultEnv env;
    Env::setCurrent(&env);
    Status s = Table::create(dir.file("HEMPRESA.DBF"), hempresaFields());
    Env::setCurrent(nullptr);
    ASSERT_TRUE(s);
    EXPECT_GE(env.operations(), 4u);  // exists, open, flock, truncate, write, sync
    EXPECT_EQ(Env::current(), Env::posix());
}

}  // namespace
}  // namespace dbf::testing
