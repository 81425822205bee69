// Damaged copies of the runtime's reference tables: each damage of a header or
// an index is refused at opening or reported the first time the damaged tag is
// walked, as a corruption error naming the file, never walked into a wrong
// order or for ever; and no file changes.
#include <map>

#include "TableTestSupport.h"
#include "dbf/CdxPage.h"
#include "dbf/Collation.h"

namespace dbf::testing {
namespace {

using Bytes = std::string;
using Folder = std::map<std::string, Bytes>;  // file name -> bytes

void put32(Bytes& b, size_t at, uint32_t v) {
    cdx::putLE32(reinterpret_cast<uint8_t*>(b.data() + at), v);
}
void putBE32(Bytes& b, size_t at, uint32_t v) {
    cdx::putBE32(reinterpret_cast<uint8_t*>(b.data() + at), v);
}

// Pages of one tag of a reference index, found through the driver: its header,
// its root and its leaves from left to right.
struct TagPages {
    uint32_t header = 0, root = 0;
    std::vector<uint32_t> leaves;
};

TagPages tagPages(const std::string& dbfPath, const std::string& tag) {
    TagPages p;
    OpenOptions ro;
    ro.readOnly = true;
    auto t = openTable(dbfPath, ro);
    CdxTag* cdxTag = t ? t->tagObject(tag) : nullptr;
    if (!cdxTag) return p;
    std::vector<uint32_t> pages;
    EXPECT_TRUE(cdxTag->check(&pages));
    const Bytes cdx = readText(cdxTag->file().fileName());
    p.header = cdxTag->headerOffset();
    p.root = pages.front();
    for (uint32_t off : pages)
        if (uint8_t(cdx[off]) & cdx::kAttrLeaf) p.leaves.push_back(off);
    return p;
}

// Every way a program walks a tag: down the whole tag (keeping every fifth
// key), up again, a seek of each key kept, the count.
Status walkTag(Table& t, const std::string& tag) {
    Status s = t.setOrder(tag);
    std::vector<std::string> keys;
    for (s = s ? t.goTop() : s; s && !t.eof(); s = t.skip(1)) {
        std::string key;
        if (t.recNo() % 5 == 0 && (s = t.currentKey(&key))) keys.push_back(key);
    }
    for (s = s ? t.goBottom() : s; s && !t.bof();) s = t.skip(-1);
    for (const std::string& key : keys)
        if (s) s = t.seek(key);
    uint64_t n = 0;
    if (s) s = t.keyCount(&n);
    return s;
}

// Lowers the first stored byte of a leaf's last key (the lowest stored bytes of
// the page) so that the key sorts before the one ahead of it.
void lowerLastKey(Bytes& b, uint32_t leaf, int keyLen) {
    cdx::Node node;
    const auto* page = reinterpret_cast<const uint8_t*>(b.data() + leaf);
    ASSERT_TRUE(cdx::decodeNode(page, keyLen, ' ', &node, nullptr));
    const int n = int(node.entries.size());
    const int keyEnd = int(cdx::kPageLen) - (cdx::kLeafSpace - n * page[23] - node.actualFree);
    b[leaf + size_t(keyEnd)] = '\x01';
    ASSERT_TRUE(cdx::decodeNode(page, keyLen, ' ', &node, nullptr));
    ASSERT_LT(collation::compare(node.entries[n - 1].key, node.entries[n - 2].key), 0);
}

class DamagedReference : public ::testing::Test {
protected:
    void SetUp() override {
        NODIRA_NEED_FIXTURES();
        for (const char* table : {"HEMPRESA", "HTRABAJA", "HNOMINA", "HTABLAS"})
            for (const char* ext : {".DBF", ".CDX"}) {
                const std::string name = std::string(table) + ext;
                pristine_[name] = readText(fixtureDir("current") + "/" + name);
            }
    }
    // Writes the folder with one damage done to it.
    void lay(const std::function<void(Folder&)>& damage) {
        Folder f = pristine_;
        damage(f);
        for (const auto& [name, bytes] : f)
            std::ofstream(dir_.file(name), std::ios::binary | std::ios::trunc) << bytes;
        laid_ = f;
    }
    void expectUnchanged() {
        for (const auto& [name, bytes] : laid_) EXPECT_EQ(readText(dir_.file(name)), bytes) << name;
    }
    std::string path(const std::string& name) const { return dir_.file(name); }

    ScratchDir dir_;
    Folder pristine_, laid_;
};

void expectCorruption(const Status& s, const std::string& file) {
    EXPECT_FALSE(s);
    EXPECT_EQ(s.genCode, EG_CORRUPTION) << describe(s);
    EXPECT_EQ(s.subCode, EDBF_CORRUPT);
    EXPECT_EQ(s.fileName, file);
}

// The five bytes of the fuzzer's hang: a root leaf linking to itself whose last
// key reads below the first.
TEST_F(DamagedReference, ALeafLinkingToItselfWithItsKeysOutOfOrderIsReported) {
    const TagPages p = tagPages(fixtureDir("current") + "/HEMPRESA.DBF", "NUMCLIENTE");
    ASSERT_EQ(p.leaves, std::vector<uint32_t>{p.root});
    lay([&](Folder& f) {
        Bytes& cdx = f["HEMPRESA.CDX"];
        ASSERT_EQ(p.root, 5632u);
        put32(cdx, p.root + 8, p.root);
        ASSERT_EQ(cdx.substr(6075, 2), "60");  // the stored tail of the last key, "0060"
        cdx[6075] = '0';
    });
    for (bool readOnly : {true, false}) {
        OpenOptions o;
        o.readOnly = readOnly;
        auto t = openTable(path("HEMPRESA.DBF"), o);
        ASSERT_TRUE(t);
        expectCorruption(walkTag(*t, "NUMCLIENTE"), path("HEMPRESA.CDX"));
        EXPECT_TRUE(walkTag(*t, "NOMBRE")) << "the other tags stay usable";
    }
    expectUnchanged();
}

struct Damage {
    const char* what;
    const char* table;
    std::function<void(Folder&)> damage;
    const char* file;    // the file the error names
    bool refusedAtOpen;  // else reported on the first walk of `tag`
    const char* tag;
    bool readOnlyOpens;  // a read-only opening is not refused (only with refusedAtOpen)
};

TEST_F(DamagedReference, EveryDamageIsRefusedAtOpeningOrReportedAtFirstUse) {
    const TagPages anmesnum = tagPages(fixtureDir("current") + "/HNOMINA.DBF", "ANMESNUM");
    const TagPages dnitra = tagPages(fixtureDir("current") + "/HTRABAJA.DBF", "DNITRA");
    const TagPages clavenom2 = tagPages(fixtureDir("current") + "/HNOMINA.DBF", "CLAVENOM2");
    const TagPages anyo = tagPages(fixtureDir("current") + "/HTABLAS.DBF", "ANYO");
    ASSERT_EQ(anyo.leaves, std::vector<uint32_t>{anyo.root});
    ASSERT_GE(anmesnum.leaves.size(), 4u);
    ASSERT_GE(clavenom2.leaves.size(), 4u);
    const uint32_t leaf0 = anmesnum.leaves[0], leaf1 = anmesnum.leaves[1], leaf2 = anmesnum.leaves[2];
    const uint32_t root = anmesnum.root;
    const size_t entry = 20 + 8;  // an interior entry of ANMESNUM: key, record, child
    auto setHeader16 = [](Bytes& b, size_t at, uint16_t v) {
        b[at] = char(v & 0xFF);
        b[at + 1] = char(v >> 8);
    };
    const Damage cases[] = {
        // Table headers.
        {"HNOMINA record count and header length 0xFF", "HNOMINA",
         [](Folder& f) {
             for (int i = 4; i < 10; ++i) f["HNOMINA.DBF"][i] = char(0xFF);
         },
         "HNOMINA.DBF", true, nullptr, false},
        {"HEMPRESA header length 0xFFFF", "HEMPRESA",
         [&](Folder& f) { setHeader16(f["HEMPRESA.DBF"], 8, 0xFFFF); }, "HEMPRESA.DBF", true, nullptr, false},
        {"HEMPRESA header length one byte past its terminator", "HEMPRESA",
         [&](Folder& f) { setHeader16(f["HEMPRESA.DBF"], 8, 419); }, "HEMPRESA.DBF", true, nullptr, false},
        {"HEMPRESA record length one byte short", "HEMPRESA",
         [&](Folder& f) { setHeader16(f["HEMPRESA.DBF"], 10, 217); }, "HEMPRESA.DBF", true, nullptr, false},
        {"HTRABAJA record count 0xFFFFFFFF", "HTRABAJA",
         [](Folder& f) { put32(f["HTRABAJA.DBF"], 4, 0xFFFFFFFF); }, "HTRABAJA.DBF", true, nullptr, true},
        {"HTABLAS cut in its second record", "HTABLAS", [](Folder& f) { f["HTABLAS.DBF"].resize(1480); },
         "HTABLAS.DBF", true, nullptr, true},
        // Indexes: what opening checks.
        {"DNITRA root past the end of the file", "HTRABAJA",
         [&](Folder& f) { put32(f["HTRABAJA.CDX"], dnitra.header, uint32_t(f["HTRABAJA.CDX"].size())); },
         "HTRABAJA.CDX", true, nullptr, false},
        {"DNITRA root off a page boundary", "HTRABAJA",
         [&](Folder& f) { put32(f["HTRABAJA.CDX"], dnitra.header, dnitra.root + 100); }, "HTRABAJA.CDX", true,
         nullptr, false},
        {"ANMESNUM root's first child is the root", "HNOMINA",
         [&](Folder& f) { putBE32(f["HNOMINA.CDX"], root + 12 + 20 + 4, root); }, "HNOMINA.CDX", true,
         nullptr, false},
        {"ANYO key length not its expression's", "HTABLAS",
         [&](Folder& f) { setHeader16(f["HTABLAS.CDX"], anyo.header + 12, 11); }, "HTABLAS.CDX", true,
         nullptr, false},
        // Indexes: what the first walk meets.
        {"ANMESNUM first leaf zeroed", "HNOMINA",
         [&](Folder& f) { std::fill_n(f["HNOMINA.CDX"].begin() + leaf0, 512, '\0'); }, "HNOMINA.CDX", false,
         "ANMESNUM", false},
        {"ANMESNUM first leaf's right link to itself", "HNOMINA",
         [&](Folder& f) { put32(f["HNOMINA.CDX"], leaf0 + 8, leaf0); }, "HNOMINA.CDX", false, "ANMESNUM",
         false},
        {"ANMESNUM first leaf's right link skips a leaf", "HNOMINA",
         [&](Folder& f) { put32(f["HNOMINA.CDX"], leaf0 + 8, leaf2); }, "HNOMINA.CDX", false, "ANMESNUM",
         false},
        {"ANMESNUM second leaf's left link skips back to nothing", "HNOMINA",
         [&](Folder& f) { put32(f["HNOMINA.CDX"], leaf1 + 4, 0xFFFFFFFF); }, "HNOMINA.CDX", false, "ANMESNUM",
         false},
        {"ANMESNUM first two leaves swapped in the chain, their links agreeing", "HNOMINA",
         [&](Folder& f) {
             Bytes& b = f["HNOMINA.CDX"];
             put32(b, leaf1 + 4, 0xFFFFFFFF), put32(b, leaf1 + 8, leaf0);
             put32(b, leaf0 + 4, leaf1), put32(b, leaf0 + 8, leaf2);
             put32(b, leaf2 + 4, leaf0);
         },
         "HNOMINA.CDX", false, "ANMESNUM", false},
        {"ANMESNUM interior entries naming one leaf twice", "HNOMINA",
         [&](Folder& f) {
             Bytes& b = f["HNOMINA.CDX"];
             const uint32_t parent = 3584;  // the root's first child: the parent of the first leaves
             ASSERT_EQ(cdx::getBE32(reinterpret_cast<const uint8_t*>(b.data() + parent + 12 + 4 + 20)),
                       leaf0);
             putBE32(b, parent + 12 + entry + 24, leaf0);
         },
         "HNOMINA.CDX", false, "ANMESNUM", false},
        {"ANMESNUM interior keys out of order", "HNOMINA",
         [&](Folder& f) {
             Bytes& b = f["HNOMINA.CDX"];
             std::swap_ranges(b.begin() + root + 12, b.begin() + root + 12 + entry,
                              b.begin() + root + 12 + entry);
         },
         "HNOMINA.CDX", false, "ANMESNUM", false},
        {"CLAVENOM2 last key of a leaf below the one before it", "HNOMINA",
         [&](Folder& f) { lowerLastKey(f["HNOMINA.CDX"], clavenom2.leaves[1], 14); }, "HNOMINA.CDX", false,
         "CLAVENOM2", false},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.damage);
        const std::string dbf = path(std::string(c.table) + ".DBF");
        for (bool readOnly : {false, true}) {
            SCOPED_TRACE(readOnly ? "read-only" : "for writing");
            OpenOptions o;
            o.readOnly = readOnly;
            std::unique_ptr<Table> t;
            Status s = Table::open(dbf, o, &t);
            if (c.refusedAtOpen && !(readOnly && c.readOnlyOpens)) {
                expectCorruption(s, path(c.file));
                continue;
            }
            ASSERT_TRUE(s) << describe(s);
            if (c.tag) expectCorruption(walkTag(*t, c.tag), path(c.file));
        }
        expectUnchanged();
    }
}

// A table cut short read-only: the records present are read, and its index,
// whose keys name the records that were lost, is reported the first time it
// is walked.
TEST_F(DamagedReference, AnIndexKeptForALongerTableIsReportedOnItsWalk) {
    lay([](Folder& f) { f["HTABLAS.DBF"].resize(1480); });
    OpenOptions ro;
    ro.readOnly = true;
    auto t = openTable(path("HTABLAS.DBF"), ro);
    ASSERT_TRUE(t);
    uint32_t n = 0;
    ASSERT_TRUE(t->lastRec(&n));
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(t->headerCount(), 4u);
    expectCorruption(walkTag(*t, "ANYO"), path("HTABLAS.CDX"));
    ASSERT_TRUE(t->setOrder("ANYO"));
    uint64_t keys = 0;
    expectCorruption(t->keyCount(&keys), path("HTABLAS.CDX"));
    expectUnchanged();
}

}  // namespace
}  // namespace dbf::testing
