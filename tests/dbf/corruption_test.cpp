// Damaged files: bytes flipped or cut in the header, the descriptors, the
// records and the index pages give a clean error naming the file, never a
// crash (this program also runs under the sanitizer build).
#include <random>

#include "TableStructures.h"
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

// A small HTRABAJA with all tags, written once per test into dir.
struct Pristine {
    ScratchDir dir;
    std::string dbf, cdx;
    std::string dbfBytes, cdxBytes;
    Pristine() {
        std::string path = dir.file("HTRABAJA.DBF");
        EXPECT_TRUE(Table::create(path, htrabajaFields()));
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        for (int i = 1; i <= 300; ++i) {
            EXPECT_TRUE(t->append());
            std::string n = std::to_string(1000 + i).substr(0, 4);
            EXPECT_TRUE(t->put("NumTrabaja", n));
            EXPECT_TRUE(t->put("NombreTra", "TRABAJADOR " + std::to_string(i * 7919 % 1000)));
            EXPECT_TRUE(t->put("ClaveTra", "0001" + n));
            if (i % 13 == 0) {
                EXPECT_TRUE(t->deleteRecord());
            }
        }
        for (const TagDefinition& tag : htrabajaTags()) EXPECT_TRUE(t->createTag(tag.name, tag.expression));
        EXPECT_TRUE(t->close());
        dbfBytes = readText(path);
        cdxBytes = readText(dir.file("HTRABAJA.CDX"));
    }
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens, walks every order both ways and runs the index check. Returns the
// first error (ok when the damage went unnoticed or was harmless).
Status exercise(const std::string& path) {
    std::unique_ptr<Table> t;
    Status s = Table::open(path, {}, &t);
    if (!s) return s;
    std::vector<std::string> orders = {""};
    for (const TagInfo& ti : t->tags()) orders.push_back(ti.name);
    for (const std::string& o : orders) {
        if (!(s = t->setOrder(o)) || !(s = t->goTop())) return s;
        for (int i = 0; i < 1000 && !t->eof(); ++i)
            if (!(s = t->skip(1))) return s;
        if (!(s = t->goBottom())) return s;
        for (int i = 0; i < 1000 && !t->bof(); ++i)
            if (!(s = t->skip(-1))) return s;
        if (!o.empty() && !(s = t->seek("TRABAJADOR 5", true))) return s;
    }
    return t->checkIndexes();
}

TEST(Corruption, DamagedDbfHeaderAndDescriptorsAreRefusedCleanly) {
    Pristine p;
    const std::string path = p.dir.file("HTRABAJA.DBF");
    const size_t hl = 32 + 32 * 32 + 2;
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        bool refused;  // the open must fail with a corruption error
    };
    const Case cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }, true},
        {"cut in header", [](std::string& b) { b.resize(20); }, true},
        {"cut after header", [](std::string& b) { b.resize(32); }, true},
        {"cut in descriptors", [](std::string& b) { b.resize(300); }, true},
        {"header length huge",
         [](std::string& b) {
             b[8] = char(0xFF);
             b[9] = char(0xFF);
         },
         true},
        {"header length tiny",
         [](std::string& b) {
             b[8] = 10;
             b[9] = 0;
         },
         true},
        {"record length zero",
         [](std::string& b) {
             b[10] = 0;
             b[11] = 0;
         },
         true},
        {"record length off by one", [](std::string& b) { b[10] = char(b[10] + 1); }, true},
        {"field type unknown", [](std::string& b) { b[32 + 11] = 'Z'; }, true},
        {"field width zero", [](std::string& b) { b[32 + 16] = 0; }, true},
        {"field width changed", [](std::string& b) { b[64 + 16] = char(b[64 + 16] + 3); }, true},
        {"date width", [](std::string& b) { b[32 * 4 + 16] = 6; }, true},
        {"terminator lost", [hl](std::string& b) { b[hl - 2] = 'X'; }, true},
        {"header length one descriptor short",
         [hl](std::string& b) {
             b[8] = char((hl - 32) & 0xFF);
             b[9] = char((hl - 32) >> 8);
         },
         true},
        {"header length past the terminator",
         [hl](std::string& b) {
             b[8] = char((hl + 1) & 0xFF);
             b[9] = char((hl + 1) >> 8);
         },
         true},
        {"record count and header length 0xFF",
         [](std::string& b) {
             for (int i = 4; i < 10; ++i) b[i] = char(0xFF);
         },
         true},
        {"record count 0xFFFFFFFF",
         [](std::string& b) {
             for (int i = 4; i < 8; ++i) b[i] = char(0xFF);
         },
         true},
        {"field name emptied", [](std::string& b) { b[32 * 2] = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = p.dbfBytes;
        c.damage(b);
        writeBytes(path, b);
        writeBytes(p.dir.file("HTRABAJA.CDX"), p.cdxBytes);
        Status s = exercise(path);
        if (c.refused) {
            EXPECT_FALSE(s);
            EXPECT_EQ(s.genCode, EG_CORRUPTION) << describe(s);
            EXPECT_EQ(s.fileName, path);
        } else if (!s) {
            EXPECT_FALSE(s.fileName.empty()) << describe(s);
        }
    }
}

TEST(Corruption, RecordsCutShortAreCountedFromTheSize) {
    Pristine p;
    const std::string path = p.dir.file("HTRABAJA.DBF");
    std::string b = p.dbfBytes;
    b.resize(1058 + 319 * 100 + 150);  // inside record 101
    writeBytes(path, b);
    // Read-only, the whole records present are there to read.
    OpenOptions o;
    o.autoOpenIndex = false;
    o.readOnly = true;
    auto t = openTable(path, o);
    ASSERT_TRUE(t);
    uint32_t n = 0;
    ASSERT_TRUE(t->lastRec(&n));
    EXPECT_EQ(n, 100u);
    EXPECT_EQ(t->headerCount(), 300u);  // what a check of a cut file compares
    t.reset();
    // For writing, shared or exclusive, the cut table is refused, naming it,
    // and its bytes stay as they were.
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        OpenOptions w;
        w.shared = shared;
        std::unique_ptr<Table> written;
        Status s = Table::open(path, w, &written);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.genCode, EG_CORRUPTION) << describe(s);
        EXPECT_EQ(s.fileName, path);
        EXPECT_EQ(readText(path), b);
    }
    // Read-only with the index, its keys name records that are gone: the walk says so.
    std::unique_ptr<Table> ro;
    OpenOptions withIndex;
    withIndex.readOnly = true;
    ASSERT_TRUE(Table::open(path, withIndex, &ro));
    uint64_t count = 0;
    for (const std::string tag : {"NOMBRETRA", "NUMTRABAJA"}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(ro->setOrder(tag));
        Status s = ro->goBottom();
        if (s) s = ro->keyCount(&count);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.genCode, EG_CORRUPTION) << describe(s);
        EXPECT_EQ(s.fileName, p.dir.file("HTRABAJA.CDX"));
    }
}

TEST(Corruption, FlippedRecordBytesAreReadAsData) {
    Pristine p;
    const std::string path = p.dir.file("HTRABAJA.DBF");
    std::mt19937 rng(7);
    for (int round = 0; round < 50; ++round) {
        std::string b = p.dbfBytes;
        size_t at = 1058 + rng() % (b.size() - 1058);
        b[at] = char(rng());
        writeBytes(path, b);
        writeBytes(p.dir.file("HTRABAJA.CDX"), p.cdxBytes);
        Status s = exercise(path);  // a changed key byte makes the check fail; nothing worse
        if (!s) {
            EXPECT_FALSE(s.fileName.empty()) << describe(s);
        }
    }
}

TEST(Corruption, FlippedAndCutIndexPagesGiveCleanErrors) {
    Pristine p;
    const std::string path = p.dir.file("HTRABAJA.DBF");
    const std::string cdx = p.dir.file("HTRABAJA.CDX");
    std::mt19937 rng(11);
    int refused = 0;
    for (int round = 0; round < 150; ++round) {
        std::string b = p.cdxBytes;
        if (round % 10 == 9) {
            b.resize(rng() % b.size());
        } else {
            for (int k = 0; k < 1 + round % 3; ++k) b[rng() % b.size()] = char(rng());
        }
        writeBytes(path, p.dbfBytes);
        writeBytes(cdx, b);
        Status s = exercise(path);
        if (!s) {
            ++refused;
            EXPECT_FALSE(s.fileName.empty()) << "round " << round << ": " << describe(s);
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace dbf::testing
