// The reference tables written by the original runtime: tag orders, keys,
// scoped walks and seeks through our Table, and the index check.
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

// Pairs a table with its tag names. Their order counts: checkOrdersAndKeys() compares the whole
// list with tags(), so the same names in another sequence fail.
struct FixtureTable {
    const char* name;
    std::vector<const char*> tags;
};

const std::vector<FixtureTable> kCurrent = {
    {"HEMPRESA", {"NOMBRE", "NUMCLIENTE", "NIF"}},
    {"HTRABAJA", {"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2"}},
    {"HNOMINA", {"ANMESNUM", "DNI2", "CLAVENOM", "CLAVENOM2", "IRPF"}},
    {"HTABLAS", {"ANYO"}},
};

// Differs from kCurrent in two tables: HTRABAJA has CLAVEBAJA in place of CLAVEBAJ2, and HNOMINA
// stops after CLAVENOM, without CLAVENOM2 and IRPF.
const std::vector<FixtureTable> kOld = {
    {"HEMPRESA", {"NOMBRE", "NUMCLIENTE", "NIF"}},
    {"HTRABAJA", {"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJA"}},
    {"HNOMINA", {"ANMESNUM", "DNI2", "CLAVENOM"}},
    {"HTABLAS", {"ANYO"}},
};

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == '\t')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// The n-th double-quoted text of s.
std::string quoted(const std::string& s, int n) {
    // n counts from 0: in ordSetFocus("CLAVEBAJ2"); ordScope(0, "0036") text 0 is CLAVEBAJ2 and
    // text 1 is 0036. Each round moves past a closing quote, so quotes are taken in pairs.
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        size_t open = s.find('"', at);
        size_t close = s.find('"', open + 1);
        // With no opening quote, open + 1 wraps to 0 and the second search starts over from the
        // front, so both positions are tested before either is used.
        if (open == std::string::npos || close == std::string::npos) return "?";
        if (i == n) return s.substr(open + 1, close - open - 1);
        at = close + 1;
    }
    return "?";
}

// Splits at the first c, so "ordKeyCount()=16" with '=' gives "16". A missing c gives an empty
// string, on which std::stoul and std::stoull throw.
std::string afterChar(const std::string& s, char c) {
    size_t at = s.find(c);
    return at == std::string::npos ? std::string() : s.substr(at + 1);
}

// Copies a table and its index into a scratch folder (the reference folder stays untouched).
std::string copyTable(const ScratchDir& dir, const std::string& folder, const std::string& name) {
    copyFile(fixtureDir(folder) + "/" + name + ".DBF", dir.file(name + ".DBF"));
    // The index goes beside the table under the same base name, and callers open just the DBF path
    // returned below.
    copyFile(fixtureDir(folder) + "/" + name + ".CDX", dir.file(name + ".CDX"));
    return dir.file(name + ".DBF");
}

// Returns void because the ASSERT macros leave a function with a plain return. A fatal failure
// here skips the remaining tables of this folder.
void checkOrdersAndKeys(const std::string& folder, const std::vector<FixtureTable>& tables) {
    ScratchDir dir;
    for (const FixtureTable& ft : tables) {
        auto t = openTable(copyTable(dir, folder, ft.name));
        ASSERT_TRUE(t);
        std::vector<std::string> listed;
        for (const TagInfo& ti : t->tags()) listed.push_back(ti.name);
        EXPECT_EQ(listed, std::vector<std::string>(ft.tags.begin(), ft.tags.end())) << ft.name;
        for (const char* tag : ft.tags) {
            SCOPED_TRACE(std::string(folder) + " " + ft.name + "." + tag);
            ASSERT_TRUE(t->setOrder(tag));
            // The reference files are named table.tag, for example HEMPRESA.NOMBRE.order for the
            // record numbers and HEMPRESA.NOMBRE.keys for the keys.
            std::string base = fixtureDir(folder) + "/" + ft.name + "." + tag;
            EXPECT_EQ(walk(*t), readNumbers(base + ".order"));
            // Keys as the runtime stored them, in the same order.
            std::vector<std::string> want = readLines(base + ".keys");
            std::vector<std::string> got;
            // walk() has already moved the table, so the second pass goes back to the top before
            // it collects keys.
            ASSERT_TRUE(t->goTop());
            while (!t->eof()) {
                std::string key;
                ASSERT_TRUE(t->currentKey(&key));
                // Builds the same text as a line of the .keys file: record number, tab, key bytes
                // in hex. Hex keeps trailing blanks and accented bytes visible in a failure
                // message.
                got.push_back(std::to_string(t->recNo()) + "\t" + hex(key));
                ASSERT_TRUE(t->skip(1));
            }
            EXPECT_EQ(got, want);
        }
        // Runs once per table, after its tags have been walked one by one.
        Status s = t->checkIndexes();
        EXPECT_TRUE(s) << ft.name << ": " << describe(s);
    }
}

TEST(HarbourFixtures, CurrentTagOrdersAndKeysMatchTheRuntime) {
    NODIRA_NEED_FIXTURES();
    checkOrdersAndKeys("current", kCurrent);
}

TEST(HarbourFixtures, OldFolderOrdersAndKeysMatchIncludingClaveBaja) {
    NODIRA_NEED_FIXTURES();
    checkOrdersAndKeys("old", kOld);
}

// "SET DELETED ON; ordSetFocus("CLAVEBAJ2"); ordScope(0, "0036"); ordScope(1, "0036")"
TEST(HarbourFixtures, ScopedWalksMatchTheRuntime) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    // Counts the queries run, so that reference files which come back empty or all comments cannot
    // let the test pass.
    int queries = 0;
    for (const char* file : {"HTRABAJA.CLAVEBAJ2", "HNOMINA.CLAVENOM2", "HNOMINA.IRPF"}) {
        for (const std::string& l : readLines(fixtureDir("current") + "/scopes/" + file + ".txt")) {
            if (l.empty() || l[0] == '#') continue;
            // alias, calls, "ordKeyCount()=N", "...: recnos"
            std::vector<std::string> f = splitTabs(l);
            ASSERT_EQ(f.size(), 4u) << l;
            SCOPED_TRACE(l);
            std::string table = f[0];
            // Several lines, and both HNOMINA files, use the same table, so it is copied on first
            // use and the copy is opened afresh for each query.
            if (!fs::exists(dir.file(table + ".DBF"))) copyTable(dir, "current", table);
            auto t = openTable(dir.file(table + ".DBF"));
            ASSERT_TRUE(t);
            bool hideDeleted = f[1].find("SET DELETED ON;") != std::string::npos;
            t->setShowDeleted(!hideDeleted);
            // The quoted texts of the call column are, in turn, the tag, the top of the scope and
            // the bottom. The tag is selected before its scope is set.
            ASSERT_TRUE(t->setOrder(quoted(f[1], 0)));
            ASSERT_TRUE(t->setScopeTop(quoted(f[1], 1)));
            ASSERT_TRUE(t->setScopeBottom(quoted(f[1], 2)));
            std::vector<uint32_t> want;
            std::istringstream nums(afterChar(f[3], ':'));
            // Reads the blank-separated record numbers after the colon and stops at the end of the
            // text. No numbers at all means an empty scope, which must walk as empty.
            for (uint32_t r; nums >> r;) want.push_back(r);
            EXPECT_EQ(walk(*t), want);
            // Our count is of visible records; the runtime's counts deleted keys
            // too, which equals ours with deleted records shown.
            uint64_t count = 0;
            ASSERT_TRUE(t->keyCount(&count));
            EXPECT_EQ(count, want.size());
            if (!hideDeleted) {
                EXPECT_EQ(count, std::stoull(afterChar(f[2], '=')));
            }
            ++queries;
        }
    }
    EXPECT_EQ(queries, 16);
}

TEST(HarbourFixtures, SeeksMatchTheRuntime) {
    NODIRA_NEED_FIXTURES();
    ScratchDir dir;
    int queries = 0;
    for (const std::string& l : readLines(fixtureDir("current") + "/scopes/seeks.txt")) {
        if (l.empty() || l[0] == '#') continue;
        // alias, calls, Found()=, RecNo()=, Eof()=, what the key is
        std::vector<std::string> f = splitTabs(l);
        // The sixth column is a description that the test does not read, so five are enough.
        ASSERT_GE(f.size(), 5u) << l;
        SCOPED_TRACE(l);
        std::string table = f[0];
        if (!fs::exists(dir.file(table + ".DBF"))) copyTable(dir, "current", table);
        auto t = openTable(dir.file(table + ".DBF"));
        ASSERT_TRUE(t);
        t->setShowDeleted(f[1].find("SET DELETED ON;") == std::string::npos);
        ASSERT_TRUE(t->setOrder(quoted(f[1], 0)));
        // The second argument is true when the recorded call ends in ", .T.)". The quoted texts
        // are the tag (0) and the key to look for (1).
        ASSERT_TRUE(t->seek(quoted(f[1], 1), f[1].find(", .T.)") != std::string::npos));
        EXPECT_EQ(t->found(), f[2] == "Found()=.T.");
        // The position is compared for misses too, since where a failed seek leaves the table is
        // part of the recorded behaviour.
        EXPECT_EQ(t->recNo(), std::stoul(afterChar(f[3], '=')));
        EXPECT_EQ(t->eof(), f[4] == "Eof()=.T.");
        ++queries;
    }
    EXPECT_EQ(queries, 10);
}

// Reading the reference data itself: structure, counts, deleted flags.
TEST(HarbourFixtures, StructuresCountsAndDeletedFlags) {
    NODIRA_NEED_FIXTURES();
    struct Case {
        const char* folder;
        const char* table;
        size_t fields;
        uint32_t records;
        const char* deletedFile;
    };
    const Case cases[] = {
        {"current", "HEMPRESA", 12, 60, "HEMPRESA.deleted"},
        {"current", "HTRABAJA", 32, 400, "HTRABAJA.deleted"},
        {"current", "HNOMINA", 65, 6000, "HNOMINA.deleted"},
        {"current", "HTABLAS", 35, 4, "HTABLAS.deleted"},
        {"old", "HTRABAJA", 31, 300, "HTRABAJA.deleted"},
        {"old", "HNOMINA", 65, 1500, "HNOMINA.deleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.table);
        OpenOptions o;
        o.readOnly = true;
        auto t = openTable(fixtureDir(c.folder) + "/" + c.table + ".DBF", o);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->fields().size(), c.fields);
        uint32_t n = 0;
        ASSERT_TRUE(t->lastRec(&n));
        EXPECT_EQ(n, c.records);
        EXPECT_EQ(t->headerCount(), c.records);
        std::vector<uint32_t> deleted;
        for (uint32_t r = 1; r <= n; ++r) {
            ASSERT_TRUE(t->goTo(r));
            if (t->deleted()) deleted.push_back(r);
        }
        EXPECT_EQ(deleted, readNumbers(fixtureDir(c.folder) + "/" + c.deletedFile));
    }
}

TEST(HarbourFixtures, SiblingTablesAndTheMemoTableRead) {
    NODIRA_NEED_FIXTURES();
    OpenOptions o;
    o.readOnly = true;
    // Just the records are read here, so no index is opened with the tables.
    o.autoOpenIndex = false;
    auto emp = openTable(fixtureDir("sibling") + "/EMPRESAS.DBF", o);
    ASSERT_TRUE(emp);
    EXPECT_EQ(emp->fields().size(), 19u);
    ASSERT_TRUE(emp->goTo(11));
    std::string v;
    ASSERT_TRUE(emp->get("localidad", &v));
    // get() returns the full field width, trailing blanks included, and the accented letter as its
    // single stored byte C1.
    EXPECT_EQ(v, "SAN SEBASTI\xC1N DE LOS REYES    ");
    ASSERT_TRUE(emp->goTo(7));
    EXPECT_TRUE(emp->deleted());

    auto memo = openTable(fixtureDir("sibling") + "/with-memo/TRABAJA.DBF", o);
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->dbf().version(), 0xF5);
    ASSERT_EQ(memo->fields().size(), 39u);
    const FieldInfo& notas = memo->fields().back();
    EXPECT_EQ(notas.name, "NOTAS");
    EXPECT_FALSE(notas.known());  // another type: never decoded
    ASSERT_TRUE(memo->goTo(10));
    ASSERT_TRUE(memo->get("SalarioFij", &v));
    // Numeric fields come back as their stored text, with the leading blank kept.
    EXPECT_EQ(v, " 10500.00");
    ASSERT_TRUE(memo->get("NumTrabaja", &v));
    // Record 10 of the table without the memo field must give the same NumTrabaja, which ties the
    // reading of one layout to the other.
    auto plain = openTable(fixtureDir("sibling") + "/TRABAJA.DBF", o);
    ASSERT_TRUE(plain);
    ASSERT_TRUE(plain->goTo(10));
    std::string w;
    ASSERT_TRUE(plain->get("NumTrabaja", &w));
    EXPECT_EQ(v, w);
}

}  // namespace
}  // namespace dbf::testing
