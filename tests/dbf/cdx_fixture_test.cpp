// The index side against the tables and indexes written by the original
// runtime: reading gives its key orders and key bytes, evaluating the stored
// expressions gives the same keys, and rebuilding gives the same orders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

#include "CdxMemFile.h"
#include "CdxTestDbf.h"
#include "dbf/CdxCursor.h"
#include "dbf/CdxFile.h"
#include "dbf/Collation.h"

using namespace dbf;
using namespace cdxtest;

namespace {

struct TableCase {
    const char* folder;
    const char* table;
    std::vector<std::string> tags;  // in creation order
};

const TableCase kTables[] = {
    {"current", "HEMPRESA", {"NOMBRE", "NUMCLIENTE", "NIF"}},
    {"current", "HTRABAJA", {"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2"}},
    {"current", "HNOMINA", {"ANMESNUM", "DNI2", "CLAVENOM", "CLAVENOM2", "IRPF"}},
    {"current", "HTABLAS", {"ANYO"}},
    {"old", "HEMPRESA", {"NOMBRE", "NUMCLIENTE", "NIF"}},
    {"old", "HTRABAJA", {"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJA"}},
    {"old", "HNOMINA", {"ANMESNUM", "DNI2", "CLAVENOM"}},
    {"old", "HTABLAS", {"ANYO"}},
};

std::string folderPath(const char* folder) {
    return std::string(NODIRA_TEST_DATA) + "/harbour/" + folder;
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string describe(const Status& s) {
    return s.description + " " + s.fileName + " " + s.detail;
}

class FixtureTest : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override {
        base_ = folderPath(GetParam().folder) + "/" + GetParam().table;
        ASSERT_TRUE(std::filesystem::exists(base_ + ".CDX")) << "reference files missing at " << base_;
        Status s = CdxFile::open(memFile(loadBytes(base_ + ".CDX"), base_ + ".CDX"), true, &cdx_);
        ASSERT_TRUE(s) << describe(s);
        ASSERT_TRUE(dbf_.load(base_ + ".DBF"));
    }
    std::vector<std::string> keyLines(const std::vector<cdx::NodeEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(std::to_string(e.recno) + "\t" + toHex(e.key));
        return out;
    }
    static std::vector<std::string> walk(CdxTag* t, bool forward) {
        std::vector<std::string> out;
        IndexCursor c(t);
        Status s = forward ? c.first() : c.last();
        while (s && c.valid()) {
            out.push_back(std::to_string(c.recno()));
            s = forward ? c.next() : c.prev();
        }
        EXPECT_TRUE(s) << describe(s);
        return out;
    }
    std::string base_;
    std::unique_ptr<CdxFile> cdx_;
    TestDbf dbf_;
};

TEST_P(FixtureTest, TagsAreListedInCreationOrderAndPassTheCheck) {
    std::vector<std::string> names;
    for (CdxTag* t : cdx_->tags()) names.push_back(t->name());
    // Comparing the vectors checks the names, their number and their order at once.
    EXPECT_EQ(names, GetParam().tags);
    Status s = cdx_->check();
    EXPECT_TRUE(s) << describe(s);
}

TEST_P(FixtureTest, ReadingEveryTagGivesTheRuntimesKeysAndOrder) {
    for (CdxTag* t : cdx_->tags()) {
        SCOPED_TRACE(t->name());
        std::vector<cdx::NodeEntry> entries;
        ASSERT_TRUE(t->allEntries(&entries));
        EXPECT_EQ(keyLines(entries), readLines(base_ + "." + t->name() + ".keys"));
        // The cursor walks the same entries forward and backward.
        std::vector<std::string> order = walk(t, true), backward = walk(t, false);
        EXPECT_EQ(order, readLines(base_ + "." + t->name() + ".order"));
        // Once reversed, the backward walk must equal the forward one exactly, which also holds
        // entries with equal keys to one order in both directions.
        std::reverse(backward.begin(), backward.end());
        EXPECT_EQ(backward, order);
    }
}

TEST_P(FixtureTest, EvaluatingTheStoredExpressionsGivesTheStoredKeys) {
    for (CdxTag* t : cdx_->tags()) {
        SCOPED_TRACE(t->name());
        std::unique_ptr<KeyExpr> expr;
        Status s = KeyExpr::parse(t->expression(), base_ + ".CDX", &expr);
        ASSERT_TRUE(s) << describe(s);
        KeyType type;
        int keyLen = 0;
        // The blank record is enough to learn the key's type and length, which must not depend on
        // a record's contents; the length has to match the one stored in the tag.
        ASSERT_TRUE(expr->keyInfo(TestRecord(dbf_, GetParam().table, dbf_.record(0)), &type, &keyLen));
        EXPECT_EQ(type, KeyType::Character);
        EXPECT_EQ(keyLen, t->keyLen());
        // The expected lines drive this loop, so it covers the records present in the index; the
        // rebuild test below starts from the table's records instead.
        for (const std::string& line : readLines(base_ + "." + t->name() + ".keys")) {
            size_t tab = line.find('\t');
            size_t recno = std::stoul(line.substr(0, tab));
            std::string key;
            ASSERT_TRUE(expr->makeKey(TestRecord(dbf_, GetParam().table, dbf_.record(recno)), keyLen, &key));
            // The key made from the raw record is put back into the line format and compared
            // whole. ASSERT stops at the first difference, as a wrong expression would otherwise
            // fail on each line.
            ASSERT_EQ(std::to_string(recno) + "\t" + toHex(key), line);
        }
    }
}

TEST_P(FixtureTest, RebuildingFromTheRecordsGivesTheSameOrders) {
    std::unique_ptr<CdxFile> fresh;
    Bytes bytes = newBytes();
    ASSERT_TRUE(CdxFile::create(memFile(bytes), &fresh));
    for (CdxTag* t : cdx_->tags()) {
        std::unique_ptr<KeyExpr> expr;
        ASSERT_TRUE(KeyExpr::parse(t->expression(), "X", &expr));
        KeyList keys(t->keyLen(), KeyType::Character);
        // Takes the records by number from 1 to the last, deleted or not, since the flag byte is
        // not looked at. Keys are therefore added in record order, and putting them in key order
        // is left to the index code.
        for (size_t r = 1; r <= dbf_.count(); ++r) {
            std::string key;
            ASSERT_TRUE(expr->makeKey(TestRecord(dbf_, GetParam().table, dbf_.record(r)), t->keyLen(), &key));
            keys.add(key, uint32_t(r));
        }
        CdxTag* built = nullptr;
        // The list is moved into the call, so each tag fills a new one.
        Status s = fresh->createTag(t->name(), t->expression(), KeyType::Character, t->keyLen(),
                                    std::move(keys), &built);
        ASSERT_TRUE(s) << describe(s);
    }
    // The flush has to come before the reopening below: both files share bytes, and reread can see
    // only what has been written there.
    ASSERT_TRUE(fresh->flush(true, true));
    // Reopen the written bytes, as another process would.
    std::unique_ptr<CdxFile> reread;
    ASSERT_TRUE(CdxFile::open(memFile(bytes), true, &reread));
    ASSERT_TRUE(reread->check()) << describe(reread->check());
    ASSERT_EQ(reread->tags().size(), cdx_->tags().size());
    for (CdxTag* t : reread->tags()) {
        SCOPED_TRACE(t->name());
        // Tags are matched by name, so the expression must have survived the write and the read
        // unchanged.
        EXPECT_EQ(t->expression(), cdx_->tag(t->name())->expression());
        std::vector<cdx::NodeEntry> entries;
        ASSERT_TRUE(t->allEntries(&entries));
        // The rebuilt tag is held to the reference lines, so a lost, added or misplaced entry
        // shows up here.
        EXPECT_EQ(keyLines(entries), readLines(base_ + "." + t->name() + ".keys"));
    }
}

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.folder << "/" << c.table;
}

// Names the cases like current_HTRABAJA. The folder is needed because the same tables occur in
// both, and the underscore because test names may not contain a slash.
INSTANTIATE_TEST_SUITE_P(Harbour, FixtureTest, ::testing::ValuesIn(kTables), [](const auto& info) {
    return std::string(info.param.folder) + "_" + info.param.table;
});

}  // namespace

namespace {

// Changing the runtime's own trees: keys inserted and deleted in its pages
// (written with its own compression choices) keep every invariant.
TEST(HarbourTrees, KeysChangedInTheRuntimesPagesKeepTheInvariants) {
    const std::string path = folderPath("current") + "/HNOMINA.CDX";
    ASSERT_TRUE(std::filesystem::exists(path)) << "reference file missing: " << path;
    Bytes bytes = loadBytes(path);
    std::unique_ptr<CdxFile> cdx;
    ASSERT_TRUE(CdxFile::open(memFile(bytes, path), false, &cdx));
    std::mt19937 rng(11);
    for (CdxTag* t : cdx->tags()) {
        SCOPED_TRACE(t->name());
        std::vector<cdx::NodeEntry> entries;
        ASSERT_TRUE(t->allEntries(&entries));
        std::multiset<std::pair<std::string, uint32_t>> ref;
        for (const auto& e : entries) ref.emplace(collation::weighted(e.key), e.recno);
        for (int step = 0; step < 600; ++step) {
            if (step % 2 == 0) {  // move a key elsewhere, as a changed record does
                const auto& e = entries[rng() % entries.size()];
                bool found = false;
                Status d = t->deleteKey(e.key, e.recno, &found);
                ASSERT_TRUE(d) << d.detail << " step " << step;
                if (found) ref.erase(ref.find({collation::weighted(e.key), e.recno}));
            }
            std::string key = entries[rng() % entries.size()].key;
            key[rng() % key.size()] = char('0' + rng() % 10);
            uint32_t recno =
                step % 3 == 0 ? 70000 + uint32_t(step) : 6001 + uint32_t(step);  // some past 16383
            ASSERT_TRUE(t->insertKey(key, recno));
            ref.emplace(collation::weighted(key), recno);
        }
        Status s = cdx->check();
        ASSERT_TRUE(s) << describe(s) << " " << s.detail;
        ASSERT_TRUE(t->allEntries(&entries));
        std::vector<std::pair<std::string, uint32_t>> got;
        for (const auto& e : entries) got.emplace_back(collation::weighted(e.key), e.recno);
        EXPECT_EQ(got, std::vector(ref.begin(), ref.end()));
    }
    ASSERT_TRUE(cdx->flush(true, false));
    std::unique_ptr<CdxFile> again;
    ASSERT_TRUE(CdxFile::open(memFile(bytes, path), true, &again));
    EXPECT_TRUE(again->check());
}

}  // namespace
