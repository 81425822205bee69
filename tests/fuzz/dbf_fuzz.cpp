// libFuzzer target over open + navigate + check of arbitrary DBF/CDX bytes:
// only clean errors are acceptable, never a crash, a sanitizer finding or a
// hang. Built only with clang; scripts/test runs it for a minute when clang is
// there:
//   CXX=clang++ cmake -S . -B build-fuzz -DNODIRA_CORE_ONLY=ON -DNODIRA_BENCH=OFF
//   cmake --build build-fuzz --target dbf_fuzz
//   build-fuzz/tests/dbf_fuzz -max_total_time=600 -timeout=10 NEW_CORPUS tests/fuzz/corpus
// Input: 4 bytes (little-endian) giving the DBF part's length, the DBF bytes,
// then the CDX bytes. tests/fuzz/corpus holds slices of the reference tables
// with their index files in this form (tests/fuzz/make_corpus.py makes them).
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dbf/Table.h"

namespace {

// The folder the input's two files are written to, removed at exit.
const std::string& scratch() {
    struct Folder {
        std::string path;
        Folder() {
            char tmpl[] = "/tmp/dbf-fuzz-XXXXXX";
            path = ::mkdtemp(tmpl);
        }
        ~Folder() {
            for (const char* name : {"/T.DBF", "/T.CDX"}) ::unlink((path + name).c_str());
            ::rmdir(path.c_str());
        }
    };
    static Folder folder;
    return folder.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t len) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (len) std::fwrite(data, 1, len, f);
    std::fclose(f);
}

// Every way a program walks the table: each order down and up, a seek, the count.
void walk(dbf::Table& t) {
    std::vector<std::string> orders = {""};
    for (const dbf::TagInfo& ti : t.tags()) orders.push_back(ti.name);
    for (const std::string& o : orders) {
        if (!t.setOrder(o) || !t.goTop()) continue;
        for (int i = 0; i < 500 && !t.eof(); ++i)
            if (!t.skip(1)) break;
        (void)t.goBottom();
        for (int i = 0; i < 500 && !t.bof(); ++i)
            if (!t.skip(-1)) break;
        if (!o.empty()) (void)t.seek("A", true);
        uint64_t n = 0;
        (void)t.keyCount(&n);
    }
    (void)t.checkIndexes();
}

// The work area name the tags' expressions use ("HTRABAJA" of
// "HTRABAJA->DniTra"), so that they are evaluated rather than left opaque.
std::string aliasOfTags(const dbf::Table& t) {
    for (const dbf::TagInfo& ti : t.tags()) {
        const size_t arrow = ti.expression.find("->");
        if (arrow == std::string::npos) continue;
        size_t start = arrow;
        while (start > 0 && (std::isalnum(static_cast<unsigned char>(ti.expression[start - 1])) ||
                             ti.expression[start - 1] == '_'))
            --start;
        if (start < arrow) return ti.expression.substr(start, arrow - start);
    }
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const uint32_t declared =
        uint32_t(data[0]) | (uint32_t(data[1]) << 8) | (uint32_t(data[2]) << 16) | (uint32_t(data[3]) << 24);
    const size_t dbfLen = std::min<size_t>(size - 4, declared);
    const std::string dbfPath = scratch() + "/T.DBF", cdxPath = scratch() + "/T.CDX";
    writeFile(dbfPath, data + 4, dbfLen);
    writeFile(cdxPath, data + 4 + dbfLen, size - 4 - dbfLen);
    // Walked read-only (a table cut short still opens so); the opening for
    // writing checks more, and writes nothing by itself.
    dbf::OpenOptions options;
    options.readOnly = true;
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dbfPath, options, &t)) return 0;
    options.alias = aliasOfTags(*t);
    t.reset();
    if (dbf::Table::open(dbfPath, options, &t)) walk(*t);
    t.reset();
    options.readOnly = false;
    if (dbf::Table::open(dbfPath, options, &t)) (void)t->close();
    return 0;
}
