#pragma once
// Shared helpers of the table tests: a scratch folder, the reference files and
// small readers for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dbf/HexText.h"
#include "dbf/Table.h"

namespace dbf::testing {

namespace fs = std::filesystem;

// A fresh folder under the temp folder, removed at the end of the test.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "nodira-dbf-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the six X characters, so it
        // needs a writable string rather than a literal.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        // The error_code form keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string fixtureDir(const std::string& sub) {
    return std::string(NODIRA_TEST_DATA) + "/harbour/" + sub;
}
inline bool haveFixtures() {
    return fs::exists(fixtureDir("current"));
}

#define NODIRA_NEED_FIXTURES()                                                         \
    do {                                                                               \
        if (!::dbf::testing::haveFixtures())                                           \
            FAIL() << "reference files missing at " << ::dbf::testing::fixtureDir(""); \
    } while (0)

// A file that cannot be read fails the test (and gives no text).
inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ADD_FAILURE() << "cannot read " << path;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A final newline adds no empty entry, and since the text is read in binary a '\r' before '\n'
// stays in the line.
inline std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> out;
    std::istringstream in(readText(path));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Blank lines are passed over; a line that does not start with a number makes stoul throw.
inline std::vector<uint32_t> readNumbers(const std::string& path) {
    std::vector<uint32_t> out;
    for (const std::string& l : readLines(path))
        if (!l.empty()) out.push_back(uint32_t(std::stoul(l)));
    return out;
}

inline void copyFile(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

inline std::string hex(std::string_view bytes) {
    return dbf::hexText(bytes);
}

// Record numbers met from goTop() by skip() until EOF.
inline std::vector<uint32_t> walk(Table& t) {
    std::vector<uint32_t> out;
    EXPECT_TRUE(t.goTop());
    // The cap ends the loop when skip fails without moving or the index order runs in a circle, as
    // EXPECT_TRUE alone would let it go on forever.
    while (!t.eof() && out.size() < 100000) {
        out.push_back(t.recNo());
        EXPECT_TRUE(t.skip(1));
    }
    return out;
}

// EXPECT is used because ASSERT cannot return from a function with a result. After a failed open
// the pointer may be null, so the caller should test it before use.
inline std::unique_ptr<Table> openTable(const std::string& path, OpenOptions o = {}) {
    std::unique_ptr<Table> t;
    Status s = Table::open(path, o, &t);
    EXPECT_TRUE(s) << path << ": " << s.description << " " << s.detail << " " << s.fileName;
    return t;
}

inline std::string describe(const Status& s) {
    return s.description + " gen " + std::to_string(s.genCode) + " sub " + std::to_string(s.subCode) +
           " os " + std::to_string(s.osCode) + " file " + s.fileName + " op " + s.operation + " (" +
           s.detail + ")";
}

}  // namespace dbf::testing
