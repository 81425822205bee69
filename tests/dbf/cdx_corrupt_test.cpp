// Damaged index files give a clean corruption error naming the file, never a
// crash or a hang (run this under the sanitizer build too).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "CdxMemFile.h"
#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"

using namespace dbf;
using namespace cdxtest;

namespace {

// Given as the path of the files opened here, and compared with Status::fileName to prove that an
// error names the damaged file.
const char* kName = "HTRABAJA.CDX";

// A real index: the runtime's own.
Bytes baseFile() {
    return loadBytes(std::string(NODIRA_TEST_DATA) + "/harbour/current/HTRABAJA.CDX");
}

// Copies the bytes themselves. Copying the shared pointer would let one case's damage reach the
// base buffer and the cases after it.
Bytes copyOf(const Bytes& b) {
    return std::make_shared<std::vector<uint8_t>>(*b);
}

// Opens, reads every tag in every way, changes a key and checks; returns the
// first error.
Status exercise(const Bytes& bytes) {
    std::unique_ptr<CdxFile> cdx;
    Status s = CdxFile::open(memFile(bytes, kName), false, &cdx);
    if (!s) return s;
    Status checked = cdx->check();  // reported after the reads, which must not crash either
    for (CdxTag* t : cdx->tags()) {
        std::vector<cdx::NodeEntry> all;
        if (!(s = t->allEntries(&all))) return s;
        IndexCursor c(t);
        // The body is empty because only the walk counts: it has to end, either with an error or
        // by running off the last entry. The loop below does the same backward.
        for (s = c.first(); s && c.valid(); s = c.next()) {
        }
        if (!s) return s;
        for (s = c.last(); s && c.valid(); s = c.prev()) {
        }
        if (!s) return s;
        // The probes run from the empty key to one starting with the highest byte value. Whether a
        // key is found is not looked at, only the status.
        for (const char* v : {"", "A", "M", "0001", "\xFF"})
            if (!(s = c.seek(v))) return s;
        uint64_t n;
        if (!(s = t->keyCount({}, &n))) return s;
        // This key is put in and taken out again, so the edit paths run without adding an entry
        // for good.
        if (!(s = t->insertKey("ZZZ", 99999)) || !(s = t->deleteKey("ZZZ", 99999))) return s;
        // This deletion is lasting, so exercise alters the buffer it is given and callers pass a
        // copy. An empty tag has nothing to delete.
        if (!all.empty() && !(s = t->deleteKey(all[0].key, all[0].recno))) return s;
    }
    // An error of the first check surfaces only here, once the reads and edits have passed; an
    // error met on the way is returned in its place. The last check covers the trees as the edits
    // left them.
    if (!checked) return checked;
    return cdx->check();
}

// Byte offsets in the file. 0 means not found, which works because the file header sits there.
struct Pages {
    uint32_t tagHeader = 0, root = 0, leaf = 0, interior = 0;
};

Pages findPages(const Bytes& b) {
    Pages p;
    std::unique_ptr<CdxFile> cdx;
    EXPECT_TRUE(CdxFile::open(memFile(copyOf(b), kName), true, &cdx));
    CdxTag* t = cdx->tags().front();
    std::vector<uint32_t> pages;
    EXPECT_TRUE(t->check(&pages));
    p.tagHeader = t->headerOffset();
    p.root = pages.front();
    for (uint32_t off : pages) {
        // Keeps the first leaf and the first interior page in the order check lists them. A tree
        // of a single leaf leaves interior at 0, which the test then refuses.
        if (((*b)[off] & cdx::kAttrLeaf) && !p.leaf) p.leaf = off;
        if (!((*b)[off] & cdx::kAttrLeaf) && !p.interior) p.interior = off;
    }
    return p;
}

TEST(CdxCorruption, DamagedBytesGiveACorruptionErrorNamingTheFile) {
    const Bytes base = baseFile();
    // Without this, an error below could come from the base file itself instead of the damage.
    ASSERT_TRUE(exercise(copyOf(base))) << "the undamaged file must pass";
    const Pages pg = findPages(base);
    ASSERT_NE(pg.leaf, 0u);
    ASSERT_NE(pg.interior, 0u) << "the first tag needs an interior level";
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    auto put32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) { cdx::putLE32(b.data() + at, v); };
    // Pages are 512 bytes, so 1030 and 0x12345 fail on alignment, while 0x7FFFFE00 is aligned and
    // fails only for lying outside the file. Leaf offsets below 24 are header fields, and packed
    // entries start at 24. Interior entries start at 12 and hold a 40-byte key, a 4-byte record
    // number and a 4-byte child offset, both big-endian: + 40 + 3 is the low byte of the first
    // entry's record number and + 40 + 4 its child. The 40 is the first tag's key length and must
    // follow it.
    const Case cases[] = {
        {"file cut inside the header", [](auto& b) { b.resize(100); }},
        {"file cut after the directory", [](auto& b) { b.resize(1536); }},
        {"file cut inside a tag", [&](auto& b) { b.resize(pg.leaf + 100); }},
        {"large-file signature", [](auto& b) { b[15] = 0x21; }},
        {"page length 1024", [](auto& b) { cdx::putLE16(b.data() + 18, 1024); }},
        {"directory root outside the file", [&](auto& b) { put32(b, 0, 0x7FFFFE00); }},
        {"directory root not on a page", [&](auto& b) { put32(b, 0, 1030); }},
        {"tag key length 0", [&](auto& b) { cdx::putLE16(b.data() + pg.tagHeader + 12, 0); }},
        {"tag key length 300", [&](auto& b) { cdx::putLE16(b.data() + pg.tagHeader + 12, 300); }},
        {"tag expression outside the pool",
         [&](auto& b) { cdx::putLE16(b.data() + pg.tagHeader + 508, 600); }},
        {"tag root not on a page", [&](auto& b) { put32(b, pg.tagHeader, 0x12345); }},
        {"tag root is the file header", [&](auto& b) { put32(b, pg.tagHeader, 0); }},
        {"leaf key count 0xFFFF", [&](auto& b) { cdx::putLE16(b.data() + pg.leaf + 2, 0xFFFF); }},
        {"leaf entry width 0", [&](auto& b) { b[pg.leaf + 23] = 0; }},
        {"leaf bit counts too wide", [&](auto& b) { b[pg.leaf + 20] = 40; }},
        {"leaf first key with a duplicate count", [&](auto& b) { b[pg.leaf + 24 + 2] |= 0x0F; }},
        {"leaf free-space field", [&](auto& b) { cdx::putLE16(b.data() + pg.leaf + 12, 7); }},
        {"leaf attribute 9", [&](auto& b) { b[pg.leaf] = 9; }},
        {"leaf right sibling is itself", [&](auto& b) { put32(b, pg.leaf + 8, pg.leaf); }},
        {"leaf left sibling outside", [&](auto& b) { put32(b, pg.leaf + 4, 0x00FFFE00); }},
        {"interior key count 0xFFFF", [&](auto& b) { cdx::putLE16(b.data() + pg.interior + 2, 0xFFFF); }},
        {"interior child is itself",
         [&](auto& b) { cdx::putBE32(b.data() + pg.interior + 12 + 40 + 4, pg.interior); }},
        {"interior entry record changed", [&](auto& b) { b[pg.interior + 12 + 40 + 3] ^= 0x55; }},
        {"free list head on a used page", [&](auto& b) { put32(b, 4, pg.leaf); }},
        {"free list head outside the file", [&](auto& b) { put32(b, 4, 0x7FFFFE00); }},
    };
    // EXPECT, not ASSERT, inside the loop lets the remaining cases run after one fails; the trace
    // tells which one it was.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = copyOf(base);
        c.damage(*b);
        Status s = exercise(b);
        EXPECT_FALSE(s);
        EXPECT_EQ(s.genCode, EG_CORRUPTION) << s.detail;
        EXPECT_EQ(s.fileName, kName);
    }
}

TEST(CdxCorruption, RandomFlipsAndCutsNeverCrash) {
    const Bytes base = baseFile();
    // The fixed seed gives the same damage on each run over the same base file, so a failing round
    // can be repeated.
    std::mt19937 rng(2026);
    int errors = 0;
    for (int i = 0; i < 400; ++i) {
        Bytes b = copyOf(base);
        // One round in five, 80 of the 400, cuts the file to a random shorter length, possibly 0;
        // the other 320 change one to four bytes.
        if (i % 5 == 0) {
            b->resize(rng() % b->size());
        } else {
            int flips = 1 + int(rng() % 4);
            // The XOR value lies between 1 and 255, never 0, so each flip really changes its byte.
            for (int f = 0; f < flips; ++f) (*b)[rng() % b->size()] ^= uint8_t(1 + rng() % 255);
        }
        Status s = exercise(b);
        // Success is accepted too, since a flip may land in bytes that carry no meaning; an error,
        // though, must be a corruption error with the file's name.
        if (!s) {
            ++errors;
            EXPECT_TRUE(s.genCode == EG_CORRUPTION) << s.genCode << " " << s.detail;
            EXPECT_EQ(s.fileName, kName);
        }
    }
    // The 80 cuts alone cannot pass this bound, so some byte flips have to be detected as well.
    EXPECT_GT(errors, 80);  // most damage is found
}

}  // namespace
