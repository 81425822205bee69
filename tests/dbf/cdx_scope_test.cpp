// Seeks and scopes on the runtime's own index files give the runtime's
// results (the table layer's deleted filter is modelled here by skipping the
// records listed as deleted).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "CdxMemFile.h"
#include "CdxTestDbf.h"
#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"

using namespace dbf;
using namespace cdxtest;

namespace {

const std::string kDir = std::string(NODIRA_TEST_DATA) + "/harbour/current/";

// Owns the open index, so a CdxTag pointer taken from cdx is usable only while its Area lives.
struct Area {
    std::unique_ptr<CdxFile> cdx;
    std::set<uint32_t> deleted;
    size_t lastRec = 0;
};

Area openArea(const std::string& alias) {
    Area a;
    EXPECT_TRUE(CdxFile::open(memFile(loadBytes(kDir + alias + ".CDX")), true, &a.cdx));
    std::ifstream in(kDir + alias + ".deleted");
    EXPECT_TRUE(in) << "cannot read " << kDir << alias << ".deleted";
    for (uint32_t r; in >> r;) a.deleted.insert(r);
    TestDbf dbf;
    EXPECT_TRUE(dbf.load(kDir + alias + ".DBF"));
    a.lastRec = dbf.count();
    return a;
}

// The quoted argument that follows `call` in a line of calls ("" when absent).
std::string argument(const std::string& text, const std::string& call) {
    // For ordSetFocus("IRPF") and the call text "ordSetFocus(", at is 0, the opening quote is at
    // 12 and the closing one at 17, so substr(13, 4) gives IRPF.
    size_t at = text.find(call);
    if (at == std::string::npos) return {};
    size_t open = text.find('"', at + call.size());
    size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

std::vector<std::vector<std::string>> queries(const std::string& file) {
    std::vector<std::vector<std::string>> out;
    std::ifstream in(kDir + "scopes/" + file);
    EXPECT_TRUE(in) << "cannot read " << kDir << "scopes/" << file;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::stringstream ss(line);
        for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
        out.push_back(fields);
    }
    return out;
}

TEST(CdxHarbourScopes, ScopedWalksAndKeyCountsMatchTheRuntime) {
    ASSERT_TRUE(std::filesystem::exists(kDir + "scopes")) << "reference files missing at " << kDir;
    int checked = 0;
    for (const char* file : {"HTRABAJA.CLAVEBAJ2.txt", "HNOMINA.CLAVENOM2.txt", "HNOMINA.IRPF.txt"}) {
        for (const auto& q : queries(file)) {
            SCOPED_TRACE(q[1]);
            ASSERT_GE(q.size(), 4u);
            Area a = openArea(q[0]);
            bool hideDeleted = q[1].find("SET DELETED ON") != std::string::npos;
            CdxTag* tag = a.cdx->tag(argument(q[1], "ordSetFocus("));
            ASSERT_NE(tag, nullptr);
            tag->setScopeTop(argument(q[1], "ordScope(0,"));
            tag->setScopeBottom(argument(q[1], "ordScope(1,"));
            uint64_t count = 0;
            ASSERT_TRUE(tag->keyCount({}, &count));  // the runtime counts deleted keys too
            EXPECT_EQ("ordKeyCount()=" + std::to_string(count), q[2]);
            std::string walk = "dbGoTop() then dbSkip() until Eof():";
            IndexCursor c(tag);
            for (Status s = c.first(); c.valid(); s = c.next()) {
                ASSERT_TRUE(s);
                if (!hideDeleted || !a.deleted.count(c.recno())) walk += " " + std::to_string(c.recno());
            }
            EXPECT_EQ(walk, q[3]);
            // Backward from the bottom gives the same records.
            std::vector<uint32_t> fwd, bwd;
            for (Status s = c.first(); c.valid(); s = c.next()) fwd.push_back(c.recno());
            for (Status s = c.last(); c.valid(); s = c.prev()) bwd.push_back(c.recno());
            std::reverse(bwd.begin(), bwd.end());
            EXPECT_EQ(fwd, bwd);
            ++checked;
        }
    }
    EXPECT_EQ(checked, 16);
}

TEST(CdxHarbourScopes, SeeksMatchTheRuntime) {
    ASSERT_TRUE(std::filesystem::exists(kDir + "scopes")) << "reference files missing at " << kDir;
    int checked = 0;
    for (const auto& q : queries("seeks.txt")) {
        SCOPED_TRACE(q[1]);
        ASSERT_GE(q.size(), 5u);
        Area a = openArea(q[0]);
        CdxTag* tag = a.cdx->tag(argument(q[1], "ordSetFocus("));
        ASSERT_NE(tag, nullptr);
        std::string value = argument(q[1], "dbSeek(");
        bool soft = q[1].find(", .T.)") != std::string::npos;
        // Seek, skip deleted records forward, then Found() is the prefix match.
        IndexCursor c(tag);
        ASSERT_TRUE(c.seek(value));
        while (c.valid() && a.deleted.count(c.recno())) ASSERT_TRUE(c.next());
        bool found = c.matchesPrefix(value);
        if (!found && !soft) c.reset();
        size_t recno = c.valid() ? c.recno() : a.lastRec + 1;
        EXPECT_EQ(std::string("Found()=") + (found ? ".T." : ".F."), q[2]);
        EXPECT_EQ("RecNo()=" + std::to_string(recno), q[3]);
        EXPECT_EQ(std::string("Eof()=") + (c.valid() ? ".F." : ".T."), q[4]);
        ++checked;
    }
    EXPECT_EQ(checked, 10);
}

// Cursor semantics on a small tag of relation keys (records 1..5; 5 blank).
TEST(CdxCursor, SeekScopeAndPositionFollowTheRuntime) {
    Bytes bytes = newBytes();
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::create(memFile(bytes), &cdx));
    // The blank key of record 5 sorts before the digits, so the index order is 5, 1, 2, 3, 4.
    KeyList keys(8, KeyType::Character);
    const char* clave[] = {"00010001", "00010002", "00010003", "00020004", ""};
    for (uint32_t r = 1; r <= 5; ++r) keys.add(clave[r - 1], r);
    CdxTag* t;
    ASSERT_TRUE(cdx->createTag("CLAVETRA", "HTRABAJA->ClaveTra", KeyType::Character, 8, std::move(keys), &t));
    IndexCursor c(t);
    struct Case {
        const char* top;
        const char* bottom;
        const char* seek;
        int recno;  // 0 = off the keys
        bool found;
    };
    // "00010009" falls between 00010003 and 00020004, so it lands on record 4 without a match,
    // while "0003" is above the whole list and leaves the cursor off the keys.
    const Case cases[] = {
        {nullptr, nullptr, "0001", 1, true},
        {nullptr, nullptr, "00010002", 2, true},
        {nullptr, nullptr, "00010009", 4, false},
        {nullptr, nullptr, "0003", 0, false},
        {nullptr, nullptr, "", 5, true},
        {"0002", "0002", "0001", 4, false},  // first in scope, not Found
        {"0002", "0002", "00020004", 4, true},
        {"0001", "0001", "0002", 0, false},
        {nullptr, nullptr, "000100020000", 2, true},  // longer than the key: cut
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.seek);
        // Without this the scope of the previous case would still limit the next one.
        t->clearScopes();
        if (k.top) t->setScopeTop(std::string(k.top));
        if (k.bottom) t->setScopeBottom(std::string(k.bottom));
        ASSERT_TRUE(c.seek(k.seek));
        EXPECT_EQ(c.valid() ? int(c.recno()) : 0, k.recno);
        if (k.recno) {
            EXPECT_EQ(c.matchesPrefix(k.seek), k.found);
        }
    }
    // The scope belongs to the tag: a second cursor sees it.
    t->clearScopes();
    t->setScopeTop(std::string("0001"));
    // The bottom is compared as a prefix: "0001" takes in 00010003, so the last key in scope is
    // record 3.
    t->setScopeBottom(std::string("0001"));
    IndexCursor other(t);
    ASSERT_TRUE(other.last());
    EXPECT_EQ(other.recno(), 3u);
    ASSERT_TRUE(other.next());
    EXPECT_FALSE(other.valid());
    ASSERT_TRUE(other.first());
    EXPECT_EQ(other.recno(), 1u);
    ASSERT_TRUE(other.prev());
    EXPECT_FALSE(other.valid());
    // Counts and positions leave out what the caller hides (record 2).
    auto visible = [](uint32_t r) { return r != 2; };
    uint64_t n = 0;
    ASSERT_TRUE(t->keyCount(visible, &n));
    EXPECT_EQ(n, 2u);
    ASSERT_TRUE(t->keyCount({}, &n));
    EXPECT_EQ(n, 3u);
    // Records 1 and 3 are the visible ones in scope, so record 3 has position 2, not 3.
    ASSERT_TRUE(other.seekEntry("00010003", 3));
    ASSERT_TRUE(other.keyPosition(visible, &n));
    EXPECT_EQ(n, 2u);
    // Putting the cursor on a record outside the scope is allowed.
    bool exact = false;
    ASSERT_TRUE(other.seekEntry("00020004", 4, &exact));
    EXPECT_TRUE(exact);
    EXPECT_EQ(other.recno(), 4u);
    t->clearScopes();
    // A key changed under a positioned cursor: it finds its place again.
    ASSERT_TRUE(c.seekEntry("00010002", 2));
    ASSERT_TRUE(t->deleteKey("00010002", 2));
    ASSERT_TRUE(t->insertKey("00030002", 2));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(c.recno(), 3u);
    ASSERT_TRUE(c.prev());
    EXPECT_EQ(c.recno(), 1u);
}

}  // namespace
