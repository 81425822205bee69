// dbftool over the reference tables (the tool is built with these tests).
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
    ASSERT_TRUE(fs::exists(std::string(NODIRA_BINARY_DIR) + "/dbftool"))
        << "dbftool is built with these tests";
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
    EXPECT_EQ(runTool("reindex " + dir.file("HTABLAS.DBF")), 0);
    EXPECT_EQ(runTool("check " + dir.file("HTABLAS.DBF")), 0);
    EXPECT_EQ(runTool("frobnicate " + dir.file("HTABLAS.DBF")), 2);
}

// The fuzzer's hang, five bytes of the reference HEMPRESA.CDX: the walk ends
// with the corruption error, its text in UTF-8 once, naming the index file.
TEST(DbfTool, AWalkOfALoopingTagEndsWithTheCorruptionError) {
    NODIRA_NEED_FIXTURES();
    ASSERT_TRUE(fs::exists(std::string(NODIRA_BINARY_DIR) + "/dbftool"))
        << "dbftool is built with these tests";
    ScratchDir dir;
    copyFile(fixtureDir("current") + "/HEMPRESA.DBF", dir.file("HEMPRESA.DBF"));
    std::string cdx = readText(fixtureDir("current") + "/HEMPRESA.CDX");
    cdx[5640] = char(0x00), cdx[5641] = char(0x16), cdx[5642] = 0, cdx[5643] = 0;  // right link 5632: itself
    cdx[6075] = '0';                                                               // last key 0060 -> 0000
    std::ofstream(dir.file("HEMPRESA.CDX"), std::ios::binary | std::ios::trunc) << cdx;
    const std::string err = dir.file("err.txt");
    const std::string cmd = std::string(NODIRA_BINARY_DIR) + "/dbftool order " + dir.file("HEMPRESA.DBF") +
                            " NUMCLIENTE > /dev/null 2> " + err;
    const int rc = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string text = readText(err);
    EXPECT_NE(text.find("Se detect\xC3\xB3 corrupci\xC3\xB3n"), std::string::npos) << text;
    EXPECT_NE(text.find(dir.file("HEMPRESA.CDX")), std::string::npos) << text;
    EXPECT_EQ(readText(dir.file("HEMPRESA.CDX")), cdx);
}

}  // namespace
}  // namespace dbf::testing
