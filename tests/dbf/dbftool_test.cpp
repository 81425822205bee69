// dbftool over the reference tables (when the tool is built in this tree).
#include <sys/wait.h>

#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

// Runs the dbftool binary through the shell with its output discarded and judges it by exit code
// alone: 0 for success, 1 for a failed check, 2 for an unknown command. The test checks the
// reference tables where they are, then damages a copy in a scratch folder and has the tool detect
// and repair it.
int runTool(const std::string& args) {
    std::string cmd = std::string(NODIRA_BINARY_DIR) + "/dbftool " + args + " > /dev/null 2>&1";
    int rc = std::system(cmd.c_str());
    // system() returns a wait status, not the exit code; a tool killed by a signal gives -1, which
    // matches no expected code.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

TEST(DbfTool, CheckPassesOnTheRuntimesTablesAndFailsOnADamagedIndex) {
    NODIRA_NEED_FIXTURES();
    if (!fs::exists(std::string(NODIRA_BINARY_DIR) + "/dbftool")) GTEST_SKIP() << "dbftool not built here";
    for (const char* t : {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"})
        EXPECT_EQ(runTool("check " + fixtureDir("current") + "/" + t + ".DBF"), 0) << t;
    ScratchDir dir;
    copyFile(fixtureDir("current") + "/HTABLAS.DBF", dir.file("HTABLAS.DBF"));
    std::string cdx = readText(fixtureDir("current") + "/HTABLAS.CDX");
    EXPECT_EQ(runTool("order " + fixtureDir("current") + "/HTABLAS.DBF ANYO"), 0);
    std::string b = readText(fixtureDir("current") + "/HTABLAS.DBF");
    b[1154 + 1] = '1';  // record 1's year 2025 -> 1025: its ANYO key no longer matches the index
    std::ofstream(dir.file("HTABLAS.DBF"), std::ios::binary | std::ios::trunc) << b;
    std::ofstream(dir.file("HTABLAS.CDX"), std::ios::binary | std::ios::trunc) << cdx;
    EXPECT_EQ(runTool("check " + dir.file("HTABLAS.DBF")), 1);
    // Reindexing builds the keys from the records as they now are, so the altered year stays and
    // the next check passes.
    EXPECT_EQ(runTool("reindex " + dir.file("HTABLAS.DBF")), 0);
    EXPECT_EQ(runTool("check " + dir.file("HTABLAS.DBF")), 0);
    EXPECT_EQ(runTool("frobnicate " + dir.file("HTABLAS.DBF")), 2);
}

}  // namespace
}  // namespace dbf::testing
