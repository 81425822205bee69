// The file seam's private files and folders, modes, links and free space,
// on the real file system and counted by the fault seam.
#include <sys/stat.h>

#include <cerrno>

#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

namespace dbf::testing {
namespace {

int modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

TEST(PrivateFiles, NewFilesAndFoldersAreTheOwnersOnly) {
    ScratchDir dir;
    Env* env = Env::posix();
    std::unique_ptr<File> file;
    ASSERT_TRUE(env->open(dir.file("COPIA.DBF"), OpenMode::CreatePrivate, &file));
    ASSERT_TRUE(file->write(0, "abc", 3));
    EXPECT_EQ(modeOf(dir.file("COPIA.DBF")), 0600);
    ASSERT_TRUE(env->makePrivateDir(dir.file("M")));
    EXPECT_EQ(modeOf(dir.file("M")), 0700);
    EXPECT_FALSE(env->makePrivateDir(dir.file("M")));

    uint32_t mode = 0;
    ASSERT_TRUE(env->setFileMode(dir.file("COPIA.DBF"), 0640));
    ASSERT_TRUE(env->fileMode(dir.file("COPIA.DBF"), &mode));
    EXPECT_EQ(mode, 0640u);
    const Status missing = env->fileMode(dir.file("NADA"), &mode);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.osCode, ENOENT);

    uint64_t free = 0;
    ASSERT_TRUE(env->freeSpace(dir.path(), &free));
    EXPECT_GT(free, 0u);
}

TEST(PrivateFiles, ALinkNeverReplacesAFile) {
    ScratchDir dir;
    Env* env = Env::posix();
    std::unique_ptr<File> a, b;
    ASSERT_TRUE(env->open(dir.file("A"), OpenMode::Create, &a));
    ASSERT_TRUE(env->open(dir.file("B"), OpenMode::Create, &b));
    const Status taken = env->link(dir.file("A"), dir.file("B"));
    EXPECT_FALSE(taken);
    EXPECT_EQ(taken.osCode, EEXIST);
    ASSERT_TRUE(env->link(dir.file("A"), dir.file("C")));
    EXPECT_TRUE(env->exists(dir.file("C")));
}

TEST(PrivateFiles, TheFaultSeamCountsAndFailsThemLikeAnyOther) {
    ScratchDir dir;
    FaultEnv env;
    env.failAt(2);
    EXPECT_TRUE(env.makePrivateDir(dir.file("M")));
    EXPECT_FALSE(env.setFileMode(dir.file("M"), 0755));
    uint32_t mode = 0;
    EXPECT_TRUE(env.fileMode(dir.file("M"), &mode));
    EXPECT_EQ(mode, 0700u);
    uint64_t free = 0;
    EXPECT_TRUE(env.freeSpace(dir.path(), &free));
    std::unique_ptr<File> file;
    EXPECT_TRUE(env.open(dir.file("M/Z"), OpenMode::CreatePrivate, &file));
    EXPECT_TRUE(env.link(dir.file("M/Z"), dir.file("M/Y")));
    EXPECT_EQ(env.operations(), 6u);
    EXPECT_EQ(modeOf(dir.file("M/Z")), 0600);
}

}  // namespace
}  // namespace dbf::testing
