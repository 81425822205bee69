// Table driver figures: building the five payslip tags of 120,000 records,
// opening that table as start-up does, 1,000,000 random seeks on a 60-byte
// tag and 200,000 on the 16-byte DNI2 of the payslips, appending 100,000
// payslips with every tag maintained (shared and exclusive), 20,000 shared
// appends and replaces and a mixed run of shared updates on the 120,000
// payslips with what their index file grows against a rebuild of the same
// records, and the limit a tag build is measured against: an in-memory sort
// of the same (key, record) pairs plus one sequential write of as many bytes
// as the index file holds.
//
// Files go to $NODIRA_BENCH_DIR, else /dev/shm when present, else the temp folder;
// they are removed at the end unless $NODIRA_BENCH_KEEP is set.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchFolder.h"
#include "bench/support/BenchMain.h"
#include "bench/support/Must.h"
#include "bench/support/RandomPayslips.h"
#include "dbf/Collation.h"
#include "dbf/Table.h"

namespace fs = std::filesystem;
using namespace dbf;

namespace {

using bench::must;
using bench::num;

constexpr uint32_t kPayslips = 120000;
constexpr uint32_t kWorkers = 120000;
constexpr uint32_t kAppends = 100000;
constexpr int kSeeks = 1000000;
constexpr int kDniSeeks = 200000;
constexpr int kSharedUpdates = 20000;

const char* kClaveBaj2 =
    "SUBSTR(HTRABAJA->ClaveTra,1,4)+IIF(EMPTY(HTRABAJA->FechaB),SPACE(8),STR(99999999-VAL(DTOS(HTRABAJA->"
    "FechaB)),8))"
    "+PADR(UPPER(HTRABAJA->NombreTra),40)+HTRABAJA->ClaveTra";

std::string benchDir() {
    static const std::string dir = bench::newRunFolder("nodira-bench");
    return dir;
}

// The payslip table without index, made once.
const std::string& payslipTable() {
    static std::string path = [] {
        std::string p = benchDir() + "/HNOMINA.DBF";
        must(Table::create(p, bench::hnominaFields()));
        OpenOptions ex;
        ex.shared = false;
        std::unique_ptr<Table> t;
        must(Table::open(p, ex, &t));
        std::mt19937 rng(1001);
        for (uint32_t i = 0; i < kPayslips; ++i) {
            must(t->append());
            bench::putPayslip(*t, rng);
        }
        must(t->close());
        return p;
    }();
    return path;
}

void BM_BuildFiveTags(benchmark::State& state) {
    const std::string& path = payslipTable();
    std::string cdx = benchDir() + "/HNOMINA.CDX";
    for (auto _ : state) {
        fs::remove(cdx);
        OpenOptions ex;
        ex.shared = false;
        std::unique_ptr<Table> t;
        must(Table::open(path, ex, &t));
        // As the program's index rebuild does: every tag from one pass.
        if (!t->createTags(bench::payslipTagDefinitions())) state.SkipWithError("createTags failed");
        must(t->close());
    }
    state.counters["index_bytes"] = double(fs::file_size(cdx));
    state.SetItemsProcessed(state.iterations() * kPayslips * 5);
}

// The same (key, record) pairs sorted in memory (keys already mapped to
// weights, so a plain memcmp orders them) and one sequential write of the
// index file's size.
void BM_BuildLimit(benchmark::State& state) {
    const std::string& path = payslipTable();
    std::string cdx = benchDir() + "/HNOMINA.CDX";
    if (!fs::exists(cdx)) {
        state.SkipWithError("run BM_BuildFiveTags first");
        return;
    }
    struct Pairs {
        int len;
        std::string keys;
        std::vector<uint32_t> recnos;
    };
    std::vector<Pairs> all;
    {
        OpenOptions ro;
        ro.readOnly = true;
        std::unique_ptr<Table> t;
        must(Table::open(path, ro, &t));
        for (const bench::PayslipTag& tag : bench::kPayslipTags) {
            must(t->setOrder(tag.name));
            Pairs p;
            p.len = t->tagObject(tag.name)->keyLen();
            for (uint32_t r = 1; r <= kPayslips; ++r) {
                must(t->goTo(r));
                std::string key;
                must(t->currentKey(&key));
                p.keys += collation::weighted(key);
                p.recnos.push_back(r);
            }
            all.push_back(std::move(p));
        }
    }
    const size_t bytes = fs::file_size(cdx);
    std::string out(bytes, 'x');
    std::string target = benchDir() + "/LIMIT.BIN";
    for (auto _ : state) {
        for (const Pairs& p : all) {
            std::vector<uint32_t> idx(p.recnos.size());
            for (uint32_t i = 0; i < idx.size(); ++i) idx[i] = i;
            const char* k = p.keys.data();
            const int len = p.len;
            std::sort(idx.begin(), idx.end(), [&](uint32_t a, uint32_t b) {
                int c = std::memcmp(k + size_t(a) * len, k + size_t(b) * len, len);
                return c != 0 ? c < 0 : p.recnos[a] < p.recnos[b];
            });
            benchmark::DoNotOptimize(idx.data());
        }
        FILE* f = std::fopen(target.c_str(), "wb");
        std::fwrite(out.data(), 1, out.size(), f);
        std::fflush(f);
        ::fsync(fileno(f));
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kPayslips * 5);
}

// The 120,000 payslips with their five tags as a build leaves them, made once.
const std::string& indexedPayslips() {
    static std::string path = [] {
        const std::string& p = payslipTable();
        if (!fs::exists(benchDir() + "/HNOMINA.CDX")) {
            OpenOptions ex;
            ex.shared = false;
            std::unique_ptr<Table> t;
            must(Table::open(p, ex, &t));
            must(t->createTags(bench::payslipTagDefinitions()));
            must(t->close());
        }
        return p;
    }();
    return path;
}

// A fresh copy of the indexed payslips under another name (opened with the
// alias HNOMINA, which the tag expressions name).
std::string copyOfPayslips(const std::string& name) {
    const std::string& from = indexedPayslips();
    const std::string to = benchDir() + "/" + name + ".DBF";
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(benchDir() + "/HNOMINA.CDX", benchDir() + "/" + name + ".CDX",
                  fs::copy_options::overwrite_existing);
    return to;
}

// The index file the same records give when their tags are built again.
uint64_t rebuiltIndexBytes(const std::string& dbfPath) {
    const std::string copy = benchDir() + "/REBUILT.DBF";
    fs::copy_file(dbfPath, copy, fs::copy_options::overwrite_existing);
    fs::remove(benchDir() + "/REBUILT.CDX");
    OpenOptions ex;
    ex.shared = false;
    ex.alias = "HNOMINA";
    std::unique_ptr<Table> t;
    must(Table::open(copy, ex, &t));
    must(t->createTags(bench::payslipTagDefinitions()));
    must(t->close());
    return fs::file_size(benchDir() + "/REBUILT.CDX");
}

double userSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6;
}

// A replace of the two key fields that three of the five tags hold.
void putDniAndMonth(Table& t, std::mt19937& rng) {
    uint32_t emp = 1 + rng() % 500, worker = 1 + rng() % 3000, month = rng() % 36;
    must(t.put("Dni", num(worker * 104729 % 100000000, 9) + "Z"));
    must(t.put("AnMesNum", std::to_string(2024 + month / 12) + num(month % 12 + 1, 2) + num(emp, 4)));
}

enum class Update { Append, Replace, Delete };

// One shared update as a clerk's screen makes it: locked, written, committed, unlocked.
void sharedUpdate(Table& t, Update kind, std::mt19937& rng) {
    bool locked = false;
    if (kind == Update::Append) {
        must(t.append());
        bench::putPayslipKeys(t, rng);  // the fields a clerk's shared append fills
    } else {
        uint32_t count = 0;
        must(t.lastRec(&count));
        must(t.goTo(1 + rng() % count));
        must(t.rlock(0, &locked));
        if (!locked) std::abort();
        if (kind == Update::Replace)
            putDniAndMonth(t, rng);
        else
            must(t.deleted() ? t.recall() : t.deleteRecord());
    }
    must(t.commit());
    must(t.unlock());
}

// 20,000 shared updates of one kind (or mixed: 40% appends, 45% replaces, 15%
// deletions) on a copy of the indexed payslips: the time, the user CPU, and
// what the index file grew against a build of the same records' tags.
void sharedUpdates(benchmark::State& state, int kind) {
    uint64_t before = 0, after = 0, rebuilt = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string path = copyOfPayslips("HNOMINA_UPD");
        const std::string cdx = benchDir() + "/HNOMINA_UPD.CDX";
        before = fs::file_size(cdx);
        std::mt19937 rng(7007);
        state.ResumeTiming();
        const double startCpu = userSeconds();
        OpenOptions o;
        o.alias = "HNOMINA";
        std::unique_ptr<Table> t;
        must(Table::open(path, o, &t));
        for (int i = 0; i < kSharedUpdates; ++i) {
            Update u = Update(kind);
            if (kind < 0) {
                const uint32_t pick = rng() % 100;
                u = pick < 40 ? Update::Append : pick < 85 ? Update::Replace : Update::Delete;
            }
            sharedUpdate(*t, u, rng);
        }
        must(t->close());
        cpu += userSeconds() - startCpu;
        state.PauseTiming();
        after = fs::file_size(cdx);
        rebuilt = rebuiltIndexBytes(path);
        state.ResumeTiming();
    }
    state.counters["user_cpu_s"] = cpu / double(state.iterations());
    state.counters["index_growth_MB"] = double(after - before) / 1e6;
    state.counters["index_over_rebuild"] = double(after) / double(rebuilt);
    state.SetItemsProcessed(state.iterations() * kSharedUpdates);
}

void BM_SharedAppends20k(benchmark::State& state) {
    sharedUpdates(state, int(Update::Append));
}
void BM_SharedReplaces20k(benchmark::State& state) {
    sharedUpdates(state, int(Update::Replace));
}
void BM_SharedMixedUpdates20k(benchmark::State& state) {
    sharedUpdates(state, -1);
}

// Rounds of exact seeks in the order tag of keys picked at random (the same
// picks in every run), each of which must find its key.
void seekRandomKeys(benchmark::State& state, const std::string& path, const OpenOptions& options,
                    const char* tag, const std::vector<std::string>& keys, int seeksARound) {
    std::unique_ptr<Table> t;
    must(Table::open(path, options, &t));
    must(t->setOrder(tag));
    std::mt19937 rng(42);
    int found = 0;
    for (auto _ : state) {
        for (int i = 0; i < seeksARound; ++i) {
            must(t->seek(keys[rng() % keys.size()]));
            found += t->found();
        }
    }
    if (found != seeksARound * int(state.iterations())) state.SkipWithError("a seek missed its key");
    state.SetItemsProcessed(state.iterations() * seeksARound);
}

// 200,000 exact seeks of existing DNI2 keys (16 bytes) on the 120,000 payslips.
void BM_SeeksDni2(benchmark::State& state) {
    static std::vector<std::string> keys;
    const std::string& path = indexedPayslips();
    if (keys.empty()) {
        OpenOptions ro;
        ro.readOnly = true;
        std::unique_ptr<Table> t;
        must(Table::open(path, ro, &t));
        must(t->setOrder("DNI2"));
        for (uint32_t r = 1; r <= kPayslips; ++r) {
            must(t->goTo(r));
            std::string k;
            must(t->currentKey(&k));
            keys.push_back(k);
        }
    }
    OpenOptions o;
    o.shared = state.range(0) != 0;
    o.readOnly = true;
    seekRandomKeys(state, path, o, "DNI2", keys, kDniSeeks);
}

// A worker table with its 60-byte CLAVEBAJ2 tag; seeks of random existing keys.
void BM_RandomSeeks60(benchmark::State& state) {
    static std::vector<std::string> keys;
    static std::string path = [] {
        std::string p = benchDir() + "/HTRABAJA.DBF";
        must(Table::create(p, {{"NumTrabaja", 'C', 4, 0},
                               {"NombreTra", 'C', 40, 0},
                               {"FechaB", 'D', 8, 0},
                               {"ClaveTra", 'C', 8, 0}}));
        OpenOptions ex;
        ex.shared = false;
        std::unique_ptr<Table> t;
        must(Table::open(p, ex, &t));
        std::mt19937 rng(3003);
        for (uint32_t i = 1; i <= kWorkers; ++i) {
            must(t->append());
            must(t->put("NumTrabaja", num(i % 10000, 4)));
            must(t->put("NombreTra", bench::personName(rng)));
            if (rng() % 3 == 0)
                must(t->put("FechaB", "2025" + num(1 + rng() % 12, 2) + num(1 + rng() % 28, 2)));
            must(t->put("ClaveTra", num(1 + rng() % 2000, 4) + num(i % 10000, 4)));
        }
        must(t->createTag("CLAVEBAJ2", kClaveBaj2));
        for (must(t->goTop()); !t->eof(); must(t->skip(1))) {
            std::string k;
            must(t->currentKey(&k));
            keys.push_back(k);
        }
        must(t->close());
        return p;
    }();
    OpenOptions o;
    o.shared = state.range(0) != 0;
    seekRandomKeys(state, path, o, "CLAVEBAJ2", keys, kSeeks);
}

void BM_Append100k(benchmark::State& state) {
    const bool shared = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::string p = benchDir() + "/HNOMINA_APP.DBF";
        fs::remove(benchDir() + "/HNOMINA_APP.CDX");
        must(Table::create(p, bench::hnominaFields()));
        {
            OpenOptions ex;
            ex.shared = false;
            ex.alias = "HNOMINA";
            std::unique_ptr<Table> t;
            must(Table::open(p, ex, &t));
            for (const bench::PayslipTag& tag : bench::kPayslipTags) must(t->createTag(tag.name, tag.expr));
        }
        std::mt19937 rng(5005);
        state.ResumeTiming();
        OpenOptions o;
        o.shared = shared;
        o.alias = "HNOMINA";
        std::unique_ptr<Table> t;
        must(Table::open(p, o, &t));
        for (uint32_t i = 0; i < kAppends; ++i) {
            if (!t->append()) state.SkipWithError("append failed");
            bench::putPayslip(*t, rng);
        }
        must(t->close());
    }
    state.SetItemsProcessed(state.iterations() * kAppends);
}

// Opening the 120,000 payslips as start-up does: read-only without the index
// (the structure check), then shared for writing with the five tags, each
// followed by a close. What opening checks of the header and of each tag
// (lengths against the descriptors, records present, root pages, key lengths)
// is in these figures.
void BM_OpenPayslips(benchmark::State& state) {
    const std::string& path = payslipTable();
    if (!fs::exists(benchDir() + "/HNOMINA.CDX")) {
        state.SkipWithError("run BM_BuildFiveTags first");
        return;
    }
    const bool withIndex = state.range(0) != 0;
    OpenOptions o;
    o.readOnly = !withIndex;
    o.autoOpenIndex = withIndex;
    for (auto _ : state) {
        std::unique_ptr<Table> t;
        if (!Table::open(path, o, &t) || (withIndex && t->tags().size() != 5)) {
            state.SkipWithError("open failed");
            break;
        }
        must(t->close());
    }
}

}  // namespace

BENCHMARK(BM_BuildFiveTags)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildLimit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenPayslips)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomSeeks60)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Append100k)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SeeksDni2)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SharedAppends20k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SharedReplaces20k)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SharedMixedUpdates20k)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    bench::runBenchmarks(&argc, argv);
    bench::removeUnlessKept(benchDir());
    return 0;
}
