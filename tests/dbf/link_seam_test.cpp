// A second name for a file through the seam: the real file system links (the
// same file under both names, a taken name refused), the fault-injecting seam
// counts and fails it like any operation, and a seam without links says so.
// The move that never replaces falls back on a link where the file system has
// no rename that refuses to replace.
#include <sys/stat.h>
#include <cerrno>

#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

namespace dbf::testing {
namespace {

void writeFile(Env* env, const std::string& path, const std::string& text) {
    std::unique_ptr<File> f;
    ASSERT_TRUE(env->open(path, OpenMode::Create, &f));
    ASSERT_TRUE(f->write(0, text.data(), text.size()));
}

uint64_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_ino) : 0;
}

TEST(LinkSeam, TheRealFileSystemGivesTheSameFileASecondName) {
    ScratchDir dir;
    Env* env = Env::posix();
    const std::string table = dir.file("HTRABAJA.DBF"), copy = dir.file("HTRABAJA_pre36_20260309_0001.DBF");
    writeFile(env, table, "old table");
    ASSERT_TRUE(env->link(table, copy));
    EXPECT_EQ(readText(copy), "old table");
    EXPECT_EQ(inodeOf(copy), inodeOf(table));
    // The table can then be replaced by a rename; the second name keeps the old file.
    writeFile(env, dir.file("HTRABAJA_N.DBF"), "new table");
    ASSERT_TRUE(env->rename(dir.file("HTRABAJA_N.DBF"), table));
    EXPECT_EQ(readText(table), "new table");
    EXPECT_EQ(readText(copy), "old table");

    const Status taken = env->link(table, copy);
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.osCode, EEXIST);
    EXPECT_EQ(readText(copy), "old table");
    EXPECT_EQ(env->link(dir.file("NONE.DBF"), dir.file("OTHER.DBF")).osCode, ENOENT);
}

TEST(LinkSeam, TheFaultSeamCountsAndFailsALink) {
    ScratchDir dir;
    writeFile(Env::posix(), dir.file("A.DBF"), "a");
    for (bool crash : {false, true}) {
        FaultEnv env;
        if (crash)
            env.crashAt(1);
        else
            env.failAt(1);
        const Status s = env.link(dir.file("A.DBF"), dir.file("B.DBF"));
        EXPECT_FALSE(s);
        EXPECT_EQ(s.genCode, EG_CREATE);
        EXPECT_EQ(env.operations(), 1u);
        EXPECT_FALSE(Env::posix()->exists(dir.file("B.DBF")));
        EXPECT_EQ(env.crashed(), crash);
    }
    FaultEnv env;
    ASSERT_TRUE(env.link(dir.file("A.DBF"), dir.file("B.DBF")));
    EXPECT_EQ(env.operations(), 1u);
    EXPECT_EQ(readText(dir.file("B.DBF")), "a");
}

// A seam of a test or a file system that has no links of its own.
class NoLinks : public FaultEnv {
public:
    Status link(const std::string& from, const std::string& to) override { return Env::link(from, to); }
};

TEST(LinkSeam, ASeamWithoutLinksRefusesWithNotSupported) {
    ScratchDir dir;
    writeFile(Env::posix(), dir.file("A.DBF"), "a");
    NoLinks env;
    const Status s = env.link(dir.file("A.DBF"), dir.file("B.DBF"));
    EXPECT_FALSE(s);
    EXPECT_EQ(s.osCode, EOPNOTSUPP);
    EXPECT_FALSE(Env::posix()->exists(dir.file("B.DBF")));
}

// A file system without a rename that refuses to replace, as NFS answers.
class NoRenameNoReplace : public FaultEnv {
public:
    explicit NoRenameNoReplace(int answer) : answer_(answer) {}
    Status renameNoReplace(const std::string& from, const std::string&) override {
        return Status::fail(EG_RENAME, 0, answer_, from, "RENAME");
    }

private:
    int answer_;
};

TEST(LinkSeam, TheMoveThatNeverReplacesFallsBackOnALink) {
    for (int answer : {EINVAL, ENOSYS}) {
        SCOPED_TRACE(answer);
        ScratchDir dir;
        writeFile(Env::posix(), dir.file("A.DBF"), "a");
        writeFile(Env::posix(), dir.file("TAKEN.DBF"), "taken");
        NoRenameNoReplace env(answer);
        ASSERT_TRUE(moveNoReplace(env, dir.file("A.DBF"), dir.file("B.DBF")));
        EXPECT_EQ(readText(dir.file("B.DBF")), "a");
        EXPECT_FALSE(Env::posix()->exists(dir.file("A.DBF")));

        const Status taken = moveNoReplace(env, dir.file("B.DBF"), dir.file("TAKEN.DBF"));
        EXPECT_EQ(taken.osCode, EEXIST);
        EXPECT_EQ(readText(dir.file("TAKEN.DBF")), "taken");
        EXPECT_EQ(readText(dir.file("B.DBF")), "a");
    }
    // Any other refusal of the rename is the answer, with no link tried.
    ScratchDir dir;
    writeFile(Env::posix(), dir.file("A.DBF"), "a");
    NoRenameNoReplace env(EACCES);
    EXPECT_EQ(moveNoReplace(env, dir.file("A.DBF"), dir.file("B.DBF")).osCode, EACCES);
    EXPECT_EQ(env.operations(), 0u);
    EXPECT_FALSE(Env::posix()->exists(dir.file("B.DBF")));
    // Where the rename works the move is that rename, a taken name refused.
    writeFile(Env::posix(), dir.file("C.DBF"), "c");
    EXPECT_EQ(moveNoReplace(*Env::posix(), dir.file("A.DBF"), dir.file("C.DBF")).osCode, EEXIST);
    ASSERT_TRUE(moveNoReplace(*Env::posix(), dir.file("A.DBF"), dir.file("D.DBF")));
    EXPECT_EQ(readText(dir.file("D.DBF")), "a");
}

}  // namespace
}  // namespace dbf::testing
