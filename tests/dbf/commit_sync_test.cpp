// A commit forces a table to disk only after this process wrote to it: the
// maintenance steps commit every open table, most of them untouched.
#include "TableStructures.h"
#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

#include <algorithm>

namespace dbf::testing {
namespace {

// Counts the syncs a FaultEnv recorded for one file, to pin down when Table::commit() really
// forces data to disk. One test follows that count through repeated commits in exclusive and in
// shared use; the other crashes right after a commit and reopens the table to see what survived.
// Both open the table through the env, which has to see the file operations to count or break
// them.
long syncsOf(const FaultEnv& env, const std::string& path) {
    const std::vector<std::string> ops = env.recentOperations();
    return std::count(ops.begin(), ops.end(), "sync " + path);
}

TEST(CommitSync, OnlyAfterAWriteAndOncePerWrite) {
    ScratchDir dir;
    const std::string path = dir.file("S.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        FaultEnv env;
        OpenOptions o;
        o.shared = shared;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, o, &t, &env));
        env.reset();
        ASSERT_TRUE(t->commit());
        EXPECT_EQ(syncsOf(env, path), 0) << "nothing written, nothing to force";

        ASSERT_TRUE(t->append());  // shared: the new record is locked
        ASSERT_TRUE(t->put("NOMBRE", "ANA"));
        ASSERT_TRUE(t->commit());
        // Shared use also forces the new record to disk before the header counts it.
        const long afterCommit = shared ? 2 : 1;
        EXPECT_EQ(syncsOf(env, path), afterCommit);
        ASSERT_TRUE(t->commit());
        EXPECT_EQ(syncsOf(env, path), afterCommit) << "a second commit with nothing new";
        ASSERT_TRUE(t->close());
    }
}

TEST(CommitSync, ACommittedRecordSurvivesACrash) {
    ScratchDir dir;
    const std::string path = dir.file("C.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    FaultEnv env;
    {
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, OpenOptions{}, &t, &env));
        ASSERT_TRUE(t->commit());  // clean: skipped
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->put("NOMBRE", "ANA"));
        ASSERT_TRUE(t->commit());
        env.crashAt(env.operations() + 1, /*powerCut=*/true);
        (void)t->close();
    }
    auto t = openTable(path);
    uint32_t count = 0;
    ASSERT_TRUE(t->lastRec(&count));
    ASSERT_EQ(count, 1u);
    ASSERT_TRUE(t->goTo(1));
    std::string name;
    ASSERT_TRUE(t->get("NOMBRE", &name));
    EXPECT_EQ(name.substr(0, 3), "ANA");
}

}  // namespace
}  // namespace dbf::testing
