// CDX trees written by this driver: leaf codec, insert/delete against a
// reference multiset with the invariants checked after every step, wide
// record numbers, the tag directory, tag destroy and page reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "CdxMemFile.h"
#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

using namespace dbf;
using namespace cdxtest;

namespace {

// Builds index files in memory, changes them, and compares the result with a hand-made page, a
// sorted reference set or a saved copy of the bytes. Changes pass through a CdxTag into its
// CdxFile and reach the shared byte buffer at flush(), so tests that read raw bytes or open a
// second CdxFile flush first. check() verifies the structure, while entriesOf() yields the
// contents in a form that compares directly with the reference. Tests with several CdxFile objects
// on one buffer also need refreshIfChanged() before an object uses what another has written.
std::string describe(const Status& s) {
    return s.description + " " + s.fileName + " " + s.detail;
}

// Decodes a page laid out byte by byte, then encodes the node and expects the same page. The
// hand-made layout keeps a mistake shared by encoder and decoder from cancelling out.
TEST(CdxLeaf, HandBuiltLeafDecodesAndEncodesBackToTheSameBytes) {
    uint8_t page[512] = {};
    page[0] = 3;  // root leaf
    page[2] = 4;  // four keys
    cdx::putLE32(page + 4, cdx::kNoPage);
    cdx::putLE32(page + 8, cdx::kNoPage);
    cdx::putLE16(page + 12, 467);  // 488 - (4 * 3 + 3 + 2 + 4 + 0)
    cdx::putLE32(page + 14, 0xFFFF);
    // Masks and bit counts for the packed entries: 16 bits of record number, 4 of dup and 4 of
    // trail make 24 bits, the 3 bytes in the last field.
    page[18] = 0x0F, page[19] = 0x0F, page[20] = 16, page[21] = 4, page[22] = 4, page[23] = 3;
    // Entries: recno | dup << 16 | trail << 20, three bytes little-endian.
    const uint8_t entries[] = {0x01, 0x00, 0x50,   // "ABC" + 5 blanks
                               0x02, 0x00, 0x42,   // dup 2 "AB", "DE", 4 blanks
                               0x03, 0x00, 0x04,   // dup 4 "ABDE", "FGHI"
                               0xFF, 0xFF, 0x80};  // all blanks, record 65535
    std::memcpy(page + 24, entries, sizeof entries);
    // Key text is stored from the end of the page backward, without the shared start and the
    // trailing blanks: 3 bytes at 512 - 3 = 509, then 2 at 507, then 4 at 503. The blank key
    // stores nothing.
    std::memcpy(page + 509, "ABC", 3);
    std::memcpy(page + 507, "DE", 2);
    std::memcpy(page + 503, "FGHI", 4);

    cdx::Node node;
    std::string why;
    ASSERT_TRUE(cdx::decodeNode(page, 8, ' ', &node, &why)) << why;
    ASSERT_EQ(node.entries.size(), 4u);
    // The second entry takes 2 bytes from "ABC", adds "DE" and 4 blanks: 2 + 2 + 4 = 8, the key
    // length. The blank key comes last although it would sort first, since only the coding is
    // tested here.
    const std::pair<std::string, uint32_t> want[] = {
        {"ABC     ", 1}, {"ABDE    ", 2}, {"ABDEFGHI", 3}, {"        ", 65535}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(node.entries[i].key, want[i].first);
        EXPECT_EQ(node.entries[i].recno, want[i].second);
    }
    // The free count written in the header has to agree with the one worked out from the entries.
    EXPECT_EQ(node.storedFree, node.actualFree);
    // Left uninitialised, so comparing the full 512 bytes also shows that the encoder fills the
    // unused gap with zeros.
    uint8_t again[512];
    ASSERT_TRUE(cdx::encodeNode(node, 8, ' ', again));
    EXPECT_EQ(0, std::memcmp(page, again, 512));
}

TEST(CdxLeaf, GeometryFollowsKeyLengthAndGrowsForWideRecordNumbers) {
    struct Case {
        int keyLen;
        uint32_t maxRecno;
        int reqByte, rnBits;
    };
    // Dup and trail each need enough bits to hold the key length, and the record number gets the
    // rest. A 4-byte key needs 3 + 3 bits, leaving 18 of 24, so 262143 still fits and 262144
    // forces a fourth byte. With 240-byte keys the two counts take 16 bits, so record 1 << 30
    // needs 6 bytes: 5 would leave only 24 bits.
    const Case cases[] = {{4, 262143, 3, 18}, {4, 262144, 4, 26}, {8, 65535, 3, 16},     {10, 65536, 4, 24},
                          {16, 16383, 3, 14}, {26, 16384, 4, 22}, {40, 4095, 3, 12},     {40, 4096, 4, 20},
                          {60, 4095, 3, 12},  {240, 1, 3, 8},     {240, 1u << 30, 6, 32}};
    for (const auto& c : cases) {
        cdx::LeafGeometry g = cdx::leafGeometry(c.keyLen, c.maxRecno);
        EXPECT_EQ(g.reqByte, c.reqByte) << c.keyLen << " " << c.maxRecno;
        EXPECT_EQ(g.rnBits, c.rnBits) << c.keyLen << " " << c.maxRecno;
    }
}

// A tag in a fresh in-memory file.
struct Fixture {
    // The buffer is shared with the file object, so a test can look at the flushed bytes or open
    // them again through another CdxFile.
    Bytes bytes = newBytes();
    std::unique_ptr<CdxFile> cdx;
    CdxTag* tag = nullptr;
    explicit Fixture(int keyLen = 6, const char* name = "T") {
        EXPECT_TRUE(CdxFile::create(memFile(bytes), &cdx));
        // Starts with an empty key list, which still gives the tag a root page. The tag pointer is
        // borrowed from cdx.
        EXPECT_TRUE(
            cdx->createTag(name, "F", KeyType::Character, keyLen, KeyList(keyLen, KeyType::Character), &tag));
    }
};

using RefSet = std::set<std::pair<std::string, uint32_t>>;  // (weighted key, recno)

// Keys are turned into their weights because RefSet orders plain bytes. Comparing the two
// sequences therefore checks the tree's order as well as its contents.
std::vector<std::pair<std::string, uint32_t>> entriesOf(CdxTag* t) {
    std::vector<cdx::NodeEntry> e;
    EXPECT_TRUE(t->allEntries(&e));
    std::vector<std::pair<std::string, uint32_t>> out;
    for (auto& x : e) out.emplace_back(collation::weighted(x.key), x.recno);
    return out;
}

// Runs about 60% inserts, 30% deletes of present entries and 10% deletes of an absent one. The
// fixed seed makes a failing step repeatable.
TEST(CdxTree, RandomInsertsAndDeletesKeepTheInvariants) {
    Fixture f(6);
    RefSet ref;
    // Maps a weighted key back to its original bytes, which deleteKey() needs; the reference set
    // holds only the weighted form.
    std::map<std::pair<std::string, uint32_t>, std::string> raw;
    std::mt19937 rng(4242);
    // The literal is split because a hex escape takes in following hex digits: \xD1 joined to "a0"
    // would be read as one escape.
    const std::string alphabet = std::string(
        "AB Z\xC1\xD1"
        "a0");
    auto randomKey = [&] {
        std::string k(6, ' ');
        // Lengths run from 0 to 6 and the rest stays blank, giving many equal keys, shared starts
        // and wholly blank keys.
        int len = int(rng() % 7);
        for (int i = 0; i < len; ++i) k[size_t(i)] = alphabet[rng() % alphabet.size()];
        return k;
    };
    for (int step = 0; step < 2500; ++step) {
        int op = int(rng() % 10);
        if (op < 6 || ref.empty()) {
            // Large record numbers run from 262100 to 262199, on both sides of the 18-bit limit
            // 262143, so leaves have to widen while the tree is in use.
            std::string k = randomKey();
            // Mostly small record numbers; some beyond the 18-bit mask of 6-byte keys.
            uint32_t recno = rng() % 8 == 0 ? 262100 + rng() % 100 : 1 + rng() % 3000;
            ASSERT_TRUE(f.tag->insertKey(k, recno));
            // The set ignores a pair it already holds, so inserting the same key and record twice
            // must leave one entry in the tree too.
            ref.emplace(collation::weighted(k), recno);
            raw[{collation::weighted(k), recno}] = k;
        } else if (op < 9) {
            auto it = ref.begin();
            std::advance(it, long(rng() % ref.size()));
            bool found = false;
            ASSERT_TRUE(f.tag->deleteKey(raw[*it], it->second, &found));
            ASSERT_TRUE(found);
            ref.erase(it);
        } else {
            // Q is not in the alphabet, so this key can't be present. found starts true to show
            // that the call clears it.
            bool found = true;
            ASSERT_TRUE(f.tag->deleteKey("QQQQQQ", 7, &found));
            EXPECT_FALSE(found);
        }
        Status s = f.cdx->check();
        ASSERT_TRUE(s) << "step " << step << ": " << describe(s);
        // Reading back the whole tree is costly, so it is done at intervals and then at each of
        // the last steps; the structure check above runs at each step.
        if (step % 50 == 0 || step > 2400) {
            ASSERT_EQ(entriesOf(f.tag), std::vector(ref.begin(), ref.end()));
        }
        if (step == 1500) {  // delete almost everything: merges and root collapses
            // Deleting from the front empties the leftmost leaves one after another. The three
            // entries left let the remaining steps grow the tree again from almost nothing.
            while (ref.size() > 3) {
                auto it = ref.begin();
                ASSERT_TRUE(f.tag->deleteKey(raw[*it], it->second));
                ref.erase(it);
                ASSERT_TRUE(f.cdx->check());
            }
        }
    }
    // What was written reads back the same from the bytes.
    ASSERT_TRUE(f.cdx->flush(true, false));
    std::unique_ptr<CdxFile> again;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), true, &again));
    ASSERT_TRUE(again->check());
    EXPECT_EQ(entriesOf(again->tag("T")), std::vector(ref.begin(), ref.end()));
}

// Offsets of the leaves of a tag whose entries are ReqByte wide.
int leavesWithReqByte(Bytes b, CdxTag* t, int reqByte) {
    // Reads the raw buffer, so the file must be flushed first. check() supplies the tag's page
    // offsets; byte 0 of a page has the leaf flag and byte 23 the entry width.
    std::vector<uint32_t> pages;
    EXPECT_TRUE(t->check(&pages));
    int n = 0;
    for (uint32_t p : pages)
        if (((*b)[p] & cdx::kAttrLeaf) && (*b)[p + 23] == reqByte) ++n;
    return n;
}

TEST(CdxTree, FiveThousandFortyByteKeysWidenTheLeafEntries) {
    std::mt19937 rng(7);
    // Keys rise with the record number, so the first leaves hold only small ones.
    auto key = [&](uint32_t r) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%05u ", r);
        std::string k = buf + std::to_string(rng() % 100000);
        k.resize(40, ' ');
        return k;
    };
    KeyList keys(40, KeyType::Character);
    Fixture inserted(40);
    RefSet ref;
    for (uint32_t r = 1; r <= 5000; ++r) {
        std::string k = key(r);
        keys.add(k, r);
        ref.emplace(collation::weighted(k), r);
        ASSERT_TRUE(inserted.tag->insertKey(k, r));
    }
    Fixture built(40, "OTHER");
    CdxTag* tag = nullptr;
    ASSERT_TRUE(built.cdx->createTag("BIG", "F", KeyType::Character, 40, std::move(keys), &tag));
    for (auto [file, t, bytes] : {std::tuple{inserted.cdx.get(), inserted.tag, inserted.bytes},
                                  std::tuple{built.cdx.get(), tag, built.bytes}}) {
        ASSERT_TRUE(file->flush(false, false));
        Status s = file->check();
        ASSERT_TRUE(s) << describe(s);
        EXPECT_EQ(entriesOf(t), std::vector(ref.begin(), ref.end()));
        EXPECT_GT(leavesWithReqByte(bytes, t, 4), 0);  // records above 4095
        // Inserted keys widen only the pages that need it; a build gives
        // every leaf the width of the highest record number, as the runtime's.
        if (t == tag)
            EXPECT_EQ(leavesWithReqByte(bytes, t, 3), 0);
        else
            EXPECT_GT(leavesWithReqByte(bytes, t, 3), 0);  // pages holding only small ones
        uint64_t count = 0;
        ASSERT_TRUE(t->keyCount({}, &count));
        EXPECT_EQ(count, 5000u);
    }
}

// The directory is itself a small tree whose entries hold a tag's header offset in place of a
// record number. Offsets above 65535 no longer fit the 16 bits left by 10-byte names in a
// three-byte entry.
TEST(CdxDirectory, TagHeadersBeyond65535AreListedAndFound) {
    Fixture f(40, "FIRST");
    KeyList keys(40, KeyType::Character);
    std::mt19937 rng(99);
    // 3000 random keys of 30 letters share little of their start, so their leaves push the next
    // header past 65535.
    for (uint32_t r = 1; r <= 3000; ++r) {
        std::string k;
        for (int i = 0; i < 30; ++i) k += char('A' + rng() % 26);
        keys.add(k, r);
    }
    ASSERT_TRUE(f.cdx->createTag("BIG", "F", KeyType::Character, 40, std::move(keys), nullptr));
    CdxTag* late = nullptr;
    ASSERT_TRUE(f.cdx->createTag("LATE", "G", KeyType::Character, 8, KeyList(8, KeyType::Character), &late));
    ASSERT_GT(late->headerOffset(), 65535u);
    ASSERT_TRUE(f.cdx->flush(true, false));
    EXPECT_EQ((*f.bytes)[1024 + 23], 4);  // the directory leaf widened to ReqByte 4
    std::unique_ptr<CdxFile> again;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), true, &again));
    ASSERT_TRUE(again->check());
    ASSERT_EQ(again->tags().size(), 3u);
    EXPECT_EQ(again->tags()[2]->name(), "LATE");
    // Lookup by name ignores case: the tag was created as "LATE".
    EXPECT_EQ(again->tag("late")->headerOffset(), late->headerOffset());
    EXPECT_EQ(again->tag("late")->expression(), "G");
}

const char* const kNames[14] = {"NOMBRE",   "NUMCLIENTE", "NIF",       "NOMBRETRA", "NUMTRABAJA",
                                "DNITRA",   "CLAVETRA",   "CLAVEBAJ2", "ANMESNUM",  "DNI2",
                                "CLAVENOM", "CLAVENOM2",  "IRPF",      "ANYO"};

TEST(CdxDirectory, FourteenTagsKeepCreationOrderAndADestroyedTagsPagesAreReused) {
    Bytes bytes = newBytes();
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::create(memFile(bytes), &cdx));
    for (int i = 0; i < 14; ++i) {
        CdxTag* t;
        ASSERT_TRUE(cdx->createTag(kNames[i], std::string("E") + kNames[i], KeyType::Character, 10,
                                   KeyList(10, KeyType::Character), &t));
        // The layout of an empty index: header, directory root, then per tag its header and its root.
        EXPECT_EQ(t->headerOffset(), 1536u + 1536u * uint32_t(i));
    }
    ASSERT_TRUE(cdx->flush(true, false));
    std::unique_ptr<CdxFile> reread;
    ASSERT_TRUE(CdxFile::open(memFile(bytes), false, &reread));
    std::vector<std::string> names;
    for (CdxTag* t : reread->tags()) names.push_back(t->name());
    EXPECT_EQ(names, std::vector<std::string>(kNames, kNames + 14));

    // 1536 bytes for the file header and directory root plus 14 tags of 1536 each make 23040.
    const uint64_t sizeBefore = bytes->size();
    CdxTag* middle = reread->tag("CLAVETRA");
    std::vector<uint32_t> freedPages;
    ASSERT_TRUE(middle->check(&freedPages));
    // A header takes 1024 bytes, so both of its 512-byte pages are freed along with the tree pages
    // that check() listed.
    freedPages.push_back(middle->headerOffset());
    freedPages.push_back(middle->headerOffset() + 512);
    ASSERT_TRUE(reread->destroyTag("clavetra", true));
    EXPECT_EQ(reread->tag("CLAVETRA"), nullptr);
    // The tag object outlives its removal from the file, so an old pointer can still be asked and
    // gives an error.
    EXPECT_FALSE(middle->exists());
    EXPECT_EQ(middle->insertKey("X", 1).genCode, EG_NOORDER);  // a stale pointer is refused, not followed
    IndexCursor stale(middle);
    EXPECT_EQ(stale.first().genCode, EG_NOORDER);
    EXPECT_EQ(reread->tags().size(), 13u);
    CdxTag* fresh;
    ASSERT_TRUE(
        reread->createTag("NUEVO", "X", KeyType::Character, 10, KeyList(10, KeyType::Character), &fresh));
    ASSERT_TRUE(reread->flush(true, false));
    EXPECT_EQ(fresh->headerOffset(), sizeBefore);  // header at the end of the file
    EXPECT_EQ(bytes->size(), sizeBefore + 1024);   // and its root in a freed page
    std::vector<uint32_t> pages;
    ASSERT_TRUE(fresh->check(&pages));
    ASSERT_EQ(pages.size(), 1u);
    // Any of the freed pages will do; the order in which they are handed out isn't fixed here.
    EXPECT_NE(std::find(freedPages.begin(), freedPages.end(), pages[0]), freedPages.end());
    EXPECT_EQ(reread->tags().back()->name(), "NUEVO");
    Status s = reread->check();
    EXPECT_TRUE(s) << describe(s);
}

TEST(CdxDirectory, DestroyingWithoutFreeingLeavesThePagesAlone) {
    Fixture f(6, "A");
    CdxTag* b;
    ASSERT_TRUE(f.cdx->createTag("B", "G", KeyType::Character, 6, KeyList(6, KeyType::Character), &b));
    ASSERT_TRUE(f.cdx->flush(true, false));
    const uint64_t size = f.bytes->size();
    ASSERT_TRUE(f.cdx->destroyTag("A", false));  // shared use: the runtime only drops the directory key
    ASSERT_TRUE(f.cdx->flush(true, false));
    EXPECT_EQ(cdx::getLE32(f.bytes->data() + 4), 0u);  // nothing on the free list
    // The size neither shrinks nor grows: the dropped tag's pages stay where they were.
    EXPECT_EQ(f.bytes->size(), size);
    ASSERT_EQ(f.cdx->tags().size(), 1u);
    EXPECT_EQ(f.cdx->tags()[0]->name(), "B");
    EXPECT_TRUE(f.cdx->check());
}

TEST(CdxTag, AnOpaqueTagIsListedAndDestroyableButRefusesWrites) {
    Fixture f(6, "GOOD");
    ASSERT_TRUE(f.cdx->createTag("ODD", "FOO(HTRABAJA->X)", KeyType::Character, 6,
                                 KeyList(6, KeyType::Character), nullptr));
    ASSERT_TRUE(f.cdx->flush(true, false));
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), false, &cdx));
    ASSERT_EQ(cdx->tags().size(), 2u);
    CdxTag* odd = cdx->tag("ODD");
    ASSERT_NE(odd, nullptr);
    std::unique_ptr<KeyExpr> expr;
    Status parsed = KeyExpr::parse(odd->expression(), cdx->fileName(), &expr);
    ASSERT_FALSE(parsed);  // what the table finds when it opens the index
    odd->setOpaque(parsed.detail);
    Status s = odd->insertKey("ABC", 1);
    EXPECT_FALSE(s);
    EXPECT_NE(s.detail.find("ODD"), std::string::npos) << s.detail;
    EXPECT_NE(s.detail.find("FOO(HTRABAJA->X)"), std::string::npos) << s.detail;
    EXPECT_FALSE(odd->deleteKey("ABC", 1));
    IndexCursor c(odd);  // reading it is still possible
    EXPECT_TRUE(c.first());
    EXPECT_TRUE(cdx->destroyTag("ODD", true));
    ASSERT_EQ(cdx->tags().size(), 1u);
    EXPECT_EQ(cdx->tags()[0]->name(), "GOOD");
    EXPECT_TRUE(cdx->check());
}

TEST(CdxShared, DiscardedChangesNeverReachTheFile) {
    Fixture f(6);
    ASSERT_TRUE(f.tag->insertKey("KEEP", 1));
    ASSERT_TRUE(f.cdx->flush(true, false));
    const std::vector<uint8_t> saved = *f.bytes;
    // 398 entries of at least 3 bytes exceed the 488 bytes a leaf has for them, so the discarded
    // work includes page splits, not just a changed root.
    for (uint32_t r = 2; r < 400; ++r) ASSERT_TRUE(f.tag->insertKey("DROP" + std::to_string(r), r));
    ASSERT_TRUE(f.cdx->discardChanges());
    EXPECT_FALSE(f.cdx->hasPendingWrites());
    // A flush with nothing pending must leave the bytes alone, even though it asks for the counter
    // to be raised.
    ASSERT_TRUE(f.cdx->flush(true, false));
    EXPECT_EQ(*f.bytes, saved);
    uint64_t n = 0;
    // The tag in memory has to return to the saved state as well, and the same pointer stays
    // usable.
    ASSERT_TRUE(f.tag->keyCount({}, &n));
    EXPECT_EQ(n, 1u);
    EXPECT_TRUE(f.cdx->check());
}

// Two writers taking turns as the index write lock makes them: each session
// starts with refreshIfChanged() and ends with flush(bump).
TEST(CdxShared, TwoWritersTakingTurnsSeeEachOthersKeys) {
    Fixture f(10);
    ASSERT_TRUE(f.cdx->flush(true, false));
    std::unique_ptr<CdxFile> a, b;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), false, &a));
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), false, &b));
    RefSet ref;
    for (uint32_t r = 1; r <= 600; ++r) {
        CdxFile* w = r % 3 ? a.get() : b.get();  // uneven turns
        // Each object keeps its own view of the file, so without this a writer would build on
        // pages the other has since replaced.
        ASSERT_TRUE(w->refreshIfChanged());
        // 7919 shares no factor with 1000, so the 600 keys are distinct and come in scattered
        // order: record 1 gives W919, record 2 gives W838.
        std::string k = "W" + std::to_string(r * 7919 % 1000);
        ASSERT_TRUE(w->tag("T")->insertKey(k, r));
        // Inserts pass the short key, but entries read back have the full 10 bytes, so the
        // reference is padded.
        ref.emplace(collation::weighted(std::string(k).append(10 - k.size(), ' ')), r);
        if (r % 5 == 0) {  // and a key change now and then
            // At r = 5 writer a removes W757 of record 3, which writer b inserted; finding it
            // proves that the refresh worked.
            std::string old = "W" + std::to_string((r - 2) * 7919 % 1000);
            bool found = false;
            ASSERT_TRUE(w->tag("T")->deleteKey(old, r - 2, &found));
            ASSERT_TRUE(found) << r;
            ref.erase({collation::weighted(old.append(10 - old.size(), ' ')), r - 2});
        }
        ASSERT_TRUE(w->flush(true, false));
    }
    for (CdxFile* f2 : {a.get(), b.get()}) {
        // The last turn, r = 600, belonged to b, so a has to catch up before its contents are
        // compared.
        ASSERT_TRUE(f2->refreshIfChanged());
        Status s = f2->check();
        ASSERT_TRUE(s) << s.detail;
        EXPECT_EQ(entriesOf(f2->tag("T")), std::vector(ref.begin(), ref.end()));
    }
}

TEST(CdxShared, AnotherProcessesWriteIsSeenThroughTheUpdateCounter) {
    Fixture f(6);
    for (uint32_t r = 1; r <= 300; ++r) ASSERT_TRUE(f.tag->insertKey("K" + std::to_string(r % 100), r));
    ASSERT_TRUE(f.cdx->flush(true, true));
    std::unique_ptr<CdxFile> reader;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), true, &reader));
    IndexCursor c(reader->tag("T"));
    // Makes the reader load pages before the other side writes, so that later answers from old
    // pages would show up.
    ASSERT_TRUE(c.seek("K5"));
    ASSERT_TRUE(c.valid());
    const uint32_t counterBefore = cdx::getBE32(f.bytes->data() + 8);

    ASSERT_TRUE(f.tag->insertKey("K50", 1000));
    ASSERT_TRUE(f.tag->insertKey("A", 1001));
    ASSERT_TRUE(f.cdx->flush(true, true));
    // One flush raises the counter once, however many keys it carries. It is stored big-endian,
    // unlike the page links.
    EXPECT_EQ(cdx::getBE32(f.bytes->data() + 8), counterBefore + 1);

    bool changed = false;
    ASSERT_TRUE(reader->refreshIfChanged(&changed));
    EXPECT_TRUE(changed);
    // The first call took over the new counter value, so a second call with no write in between
    // reports no change.
    ASSERT_TRUE(reader->refreshIfChanged(&changed));
    EXPECT_FALSE(changed);
    ASSERT_TRUE(c.seek("K50"));
    std::vector<uint32_t> recs;
    while (c.valid() && c.matchesPrefix("K50")) {
        recs.push_back(c.recno());
        ASSERT_TRUE(c.next());
    }
    // Records 50, 150 and 250 share K50 because the key is r % 100. Equal keys are ordered by
    // record number, which puts 1000 last.
    EXPECT_EQ(recs, (std::vector<uint32_t>{50, 150, 250, 1000}));
    ASSERT_TRUE(c.first());
    EXPECT_EQ(c.recno(), 1001u);
}

}  // namespace
