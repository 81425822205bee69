// Key maintenance of a tag beyond the plain insert and delete: a replace
// against a delete and an insert, deep trees whose interior pages share out
// and merge, keys arriving in order, and what the pages weigh against a build
// of the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "CdxMemFile.h"
#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

using namespace dbf;
using namespace cdxtest;

namespace {

std::string describe(const Status& s) {
    return s.description + " " + s.fileName + " " + s.detail;
}

// A tag in a fresh in-memory file.
struct Fixture {
    Bytes bytes = newBytes();
    std::unique_ptr<CdxFile> cdx;
    CdxTag* tag = nullptr;
    explicit Fixture(int keyLen, const char* name = "T") {
        EXPECT_TRUE(CdxFile::create(memFile(bytes), &cdx));
        EXPECT_TRUE(
            cdx->createTag(name, "F", KeyType::Character, keyLen, KeyList(keyLen, KeyType::Character), &tag));
    }
};

using Entries = std::vector<std::pair<std::string, uint32_t>>;

Entries entriesOf(CdxTag* t) {
    std::vector<cdx::NodeEntry> e;
    EXPECT_TRUE(t->allEntries(&e));
    Entries out;
    for (auto& x : e) out.emplace_back(x.key, x.recno);
    return out;
}

// The entries of a reference keyed by weighted key, in the tag's order.
Entries inOrder(const std::map<std::pair<std::string, uint32_t>, std::string>& ref) {
    Entries out;
    for (const auto& [weighted, raw] : ref) out.emplace_back(raw, weighted.second);
    return out;
}

// A key of keyLen bytes: a few letters from a small alphabet (long shared
// prefixes, accented letters, blanks), padded with blanks.
std::string randomKey(std::mt19937& rng, int keyLen) {
    static const std::string alphabet =
        "AB Z\xC1\xD1"
        "a0";
    std::string k(size_t(keyLen), ' ');
    const int len = int(rng() % std::min(keyLen, 12));
    for (int i = 0; i < len; ++i) k[size_t(i)] = alphabet[rng() % alphabet.size()];
    return k;
}

// Two tags fed the same changes, one with replaceKey and one with deleteKey
// and insertKey, hold the same entries at every step, among them new keys in
// the old key's leaf, at its edges, equal to it and far from it.
TEST(CdxUpdate, AReplaceGivesWhatADeleteAndAnInsertGive) {
    for (const int keyLen : {6, 40}) {
        SCOPED_TRACE(keyLen);
        Fixture replaced(keyLen), plain(keyLen, "U");
        std::mt19937 rng(515);
        std::map<uint32_t, std::string> keyOf;  // record -> its key
        for (uint32_t r = 1; r <= 1500; ++r) {
            keyOf[r] = randomKey(rng, keyLen);
            ASSERT_TRUE(replaced.tag->insertKey(keyOf[r], r));
            ASSERT_TRUE(plain.tag->insertKey(keyOf[r], r));
        }
        for (int step = 0; step < 3000; ++step) {
            const uint32_t r = 1 + rng() % 1500;
            std::string next = randomKey(rng, keyLen);
            if (step % 7 == 0) next = keyOf[r];  // unchanged bytes
            if (step % 7 == 1) {                 // the key just beside it: most likely the same leaf
                next = keyOf[r];
                next[size_t(keyLen - 1)] = next[size_t(keyLen - 1)] == ' ' ? 'A' : ' ';
            }
            ASSERT_TRUE(replaced.tag->replaceKey(keyOf[r], next, r));
            bool found = false;
            ASSERT_TRUE(plain.tag->deleteKey(keyOf[r], r, &found));
            ASSERT_TRUE(found);
            ASSERT_TRUE(plain.tag->insertKey(next, r));
            keyOf[r] = next;
            if (step % 100 == 0 || step > 2950) {
                Status s = replaced.cdx->check();
                ASSERT_TRUE(s) << "step " << step << ": " << describe(s);
                ASSERT_EQ(entriesOf(replaced.tag), entriesOf(plain.tag)) << "step " << step;
            }
        }
        // A replace of a key that is not there inserts the new one, as the plain pair does.
        ASSERT_TRUE(replaced.tag->replaceKey("QQQQ", "QQQR", 9999));
        ASSERT_TRUE(plain.tag->insertKey("QQQR", 9999));
        EXPECT_EQ(entriesOf(replaced.tag), entriesOf(plain.tag));
        EXPECT_TRUE(replaced.cdx->check());
    }
}

// With 120-byte keys an interior page holds three entries, so a few thousand
// keys give a tree six levels deep: its interior pages share out, split, merge
// and give way to a single child as often as the leaves, and the invariants
// hold after every change.
TEST(CdxUpdate, DeepTreesKeepTheInvariantsThroughGrowthAndShrinking) {
    Fixture f(120);
    std::mt19937 rng(77);
    std::map<std::pair<std::string, uint32_t>, std::string> ref;  // (weighted key, recno) -> key
    auto longKey = [&] {
        std::string k(120, ' ');
        for (int i = 0; i < 60; ++i) k[size_t(i)] = char('A' + rng() % 3);
        return k;
    };
    uint32_t next = 1;
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 2500; ++step) {
            const bool grow = ref.size() < 50 || rng() % 10 < (round == 0 ? 7u : 3u);
            if (grow) {
                const std::string k = longKey();
                const uint32_t r = next++;
                ASSERT_TRUE(f.tag->insertKey(k, r));
                ref[{collation::weighted(k), r}] = k;
            } else if (rng() % 2) {
                auto it = ref.begin();
                std::advance(it, long(rng() % ref.size()));
                bool found = false;
                ASSERT_TRUE(f.tag->deleteKey(it->second, it->first.second, &found));
                ASSERT_TRUE(found);
                ref.erase(it);
            } else {
                auto it = ref.begin();
                std::advance(it, long(rng() % ref.size()));
                const std::string k = longKey();
                const uint32_t r = it->first.second;
                ASSERT_TRUE(f.tag->replaceKey(it->second, k, r));
                ref.erase(it);
                ref[{collation::weighted(k), r}] = k;
            }
            Status s = f.cdx->check();
            ASSERT_TRUE(s) << "round " << round << " step " << step << ": " << describe(s);
        }
        ASSERT_EQ(entriesOf(f.tag), inOrder(ref));
    }
    // Down to nothing: every level empties and the root becomes an empty leaf.
    while (!ref.empty()) {
        auto it = ref.begin();
        std::advance(it, long(rng() % ref.size()));
        ASSERT_TRUE(f.tag->deleteKey(it->second, it->first.second));
        ref.erase(it);
        ASSERT_TRUE(f.cdx->check());
    }
    std::vector<uint32_t> pages;
    ASSERT_TRUE(f.tag->check(&pages));
    EXPECT_EQ(pages.size(), 1u);
    ASSERT_TRUE(f.cdx->flush(true, false));
    std::unique_ptr<CdxFile> again;
    ASSERT_TRUE(CdxFile::open(memFile(f.bytes), true, &again));
    EXPECT_TRUE(again->check());
}

// Keys added in their order (new records of a rising key) leave every page but
// the last full, as a build lays them; the same keys added in a random order
// stay within a third more pages than the build.
TEST(CdxUpdate, KeysInOrderFillThePagesAsABuildDoes) {
    const int keyLen = 20;
    std::vector<std::string> keys;
    for (uint32_t r = 1; r <= 6000; ++r) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "2026%02u%04u%08u", 1 + r / 600, r % 97, r * 7919 % 100000000);
        keys.emplace_back(buf, size_t(keyLen));
    }
    KeyList list(keyLen, KeyType::Character);
    for (uint32_t r = 1; r <= keys.size(); ++r) list.add(keys[r - 1], r);
    Fixture built(keyLen);
    ASSERT_TRUE(built.cdx->createTag("BUILT", "F", KeyType::Character, keyLen, std::move(list), nullptr));
    std::vector<uint32_t> builtPages;
    ASSERT_TRUE(built.cdx->tag("BUILT")->check(&builtPages));

    std::vector<uint32_t> order(keys.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return collation::compareEntries(keys[a], a + 1, keys[b], b + 1) < 0;
    });
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "random order" : "in order");
        if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(3));
        Fixture f(keyLen);
        for (uint32_t i : order) ASSERT_TRUE(f.tag->insertKey(keys[i], i + 1));
        Status s = f.cdx->check();
        ASSERT_TRUE(s) << describe(s);
        std::vector<uint32_t> pages;
        ASSERT_TRUE(f.tag->check(&pages));
        if (shuffled)
            EXPECT_LE(double(pages.size()), 1.34 * double(builtPages.size()));
        else
            EXPECT_LE(pages.size(), builtPages.size() + 2);
        ASSERT_TRUE(f.cdx->flush(false, false));
        EXPECT_EQ(cdx::getLE32(f.bytes->data() + 4), 0u);  // nothing freed on the way
    }
}

}  // namespace

namespace {

// A page read brings the pages after it into the cache with it; a page this
// file changed and has not written yet keeps the change.
TEST(CdxReadAhead, PagesReadWithAnotherNeverReplaceAChangedOne) {
    Bytes bytes = newBytes();
    {
        std::unique_ptr<CdxFile> cdx;
        ASSERT_TRUE(CdxFile::create(memFile(bytes), &cdx));
        for (const char* name : {"A", "B"}) {
            KeyList keys(8, KeyType::Character);
            for (uint32_t r = 1; r <= 400; ++r) keys.add(std::string(name) + std::to_string(1000 + r), r);
            ASSERT_TRUE(cdx->createTag(name, "F", KeyType::Character, 8, std::move(keys), nullptr));
        }
        ASSERT_TRUE(cdx->flush(true, false));
    }
    for (uint32_t changed = 1; changed <= 400; changed += 57) {
        SCOPED_TRACE(changed);
        std::unique_ptr<CdxFile> cdx;
        ASSERT_TRUE(CdxFile::open(memFile(bytes), false, &cdx));
        // B's leaf changes first; A's pages, before it in the file, are read afterwards.
        const std::string key = "B" + std::to_string(1000 + changed);
        ASSERT_TRUE(cdx->tag("B")->replaceKey(key, key + "X", changed));
        std::vector<cdx::NodeEntry> entries;
        ASSERT_TRUE(cdx->tag("A")->allEntries(&entries));
        ASSERT_TRUE(cdx->tag("B")->allEntries(&entries));
        size_t found = 0;
        for (const cdx::NodeEntry& e : entries)
            found += e.key == key + "X" + std::string(8 - key.size() - 1, ' ');
        EXPECT_EQ(found, 1u);
        Status s = cdx->check();
        EXPECT_TRUE(s) << describe(s);
        ASSERT_TRUE(cdx->discardChanges());
    }
}

}  // namespace
