// libFuzzer target over open + navigate + check of arbitrary DBF/CDX bytes:
// only clean errors are acceptable, never a crash or a hang. Built only with
// clang and run by hand, never by CI:
//   CXX=clang++ cmake -S . -B build-fuzz -DNODIRA_CORE_ONLY=ON -DNODIRA_BENCH=OFF
//   cmake --build build-fuzz --target dbf_fuzz && build-fuzz/tests/dbf_fuzz -max_total_time=600
// Input: 2 bytes (little-endian) giving the DBF part's length, the DBF bytes,
// then the CDX bytes. Seed it with the reference tables of the shared fixtures.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "dbf/Table.h"

namespace {

const std::string& scratch() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/dbf-fuzz-XXXXXX";
        return std::string(::mkdtemp(tmpl));
    }();
    return dir;
}

void writeFile(const std::string& path, const uint8_t* data, size_t len) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (len) std::fwrite(data, 1, len, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t dbfLen = std::min<size_t>(size - 2, data[0] | (data[1] << 8));
    std::string dbfPath = scratch() + "/T.DBF", cdxPath = scratch() + "/T.CDX";
    writeFile(dbfPath, data + 2, dbfLen);
    writeFile(cdxPath, data + 2 + dbfLen, size - 2 - dbfLen);
    std::unique_ptr<dbf::Table> t;
    if (!dbf::Table::open(dbfPath, {}, &t)) return 0;
    std::vector<std::string> orders = {""};
    for (const dbf::TagInfo& ti : t->tags()) orders.push_back(ti.name);
    for (const std::string& o : orders) {
        if (!t->setOrder(o) || !t->goTop()) continue;
        for (int i = 0; i < 500 && !t->eof(); ++i)
            if (!t->skip(1)) break;
        (void)t->goBottom();
        for (int i = 0; i < 500 && !t->bof(); ++i)
            if (!t->skip(-1)) break;
        if (!o.empty()) (void)t->seek("A", true);
        uint64_t n = 0;
        (void)t->keyCount(&n);
    }
    (void)t->checkIndexes();
    return 0;
}
