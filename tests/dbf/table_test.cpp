// Table semantics on a small worker table W built by our own layer: scopes and
// seeks, scope persistence per tag, deleted visibility, settings and structure.
#include <sstream>

#include "TableStructures.h"
#include "TableTestSupport.h"

namespace dbf::testing {
namespace {

// One row of test data. An empty string stands for a blank field, and deleted marks the row for
// deletion after its values are put.
struct WRow {
    const char* num;
    const char* clave;
    const char* nombre;  // Windows-1252
    // Year, month and day as eight digits, or empty for no date.
    const char* fechaB;
    bool deleted;
};

const WRow kW[] = {
    {"0001", "00010001", "P\xC9REZ ANA", "", false},
    {"0002", "00010002", "\xC1LVAREZ EVA", "20250531", true},
    {"0003", "00010003", "ALVAREZ LUZ", "20251231", false},
    {"0004", "00020004",
     "NU\xD1"
     "EZ SOL",
     "", false},
    {"0005", "",
     "OCA\xD1"
     "A RUT",
     "", false},
};

// Creates W in dir (records first, then the five tags, as the runtime's files were made).
std::string buildW(const ScratchDir& dir, bool shared = false) {
    std::string path = dir.file("HTRABAJA.DBF");
    EXPECT_TRUE(Table::create(path, htrabajaFields()));
    OpenOptions o;
    o.shared = shared;
    auto t = openTable(path, o);
    for (const WRow& r : kW) {
        EXPECT_TRUE(t->append());
        EXPECT_TRUE(t->put("NumTrabaja", r.num));
        EXPECT_TRUE(t->put("CLAVETRA", r.clave));
        EXPECT_TRUE(t->put("nombretra", r.nombre));
        EXPECT_TRUE(t->put("FechaB", r.fechaB));
        if (r.deleted) {
            EXPECT_TRUE(t->deleteRecord());
        }
    }
    for (const TagDefinition& tag : htrabajaTags()) EXPECT_TRUE(t->createTag(tag.name, tag.expression));
    EXPECT_TRUE(t->close());
    return path;
}

// Runs a space-separated script of moves and returns the state after each:
// recno, then E (eof), B (bof), F (found).
//   top bottom skip:N goto:N seek:V soft:V   (V may be empty)
std::string run(Table& t, const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string op; in >> op;) {
        std::string arg = op.find(':') == std::string::npos ? "" : op.substr(op.find(':') + 1);
        Status s;
        if (op == "top")
            s = t.goTop();
        else if (op == "bottom")
            s = t.goBottom();
        else if (op.rfind("skip:", 0) == 0)
            s = t.skip(std::stol(arg));
        else if (op.rfind("goto:", 0) == 0)
            s = t.goTo(uint32_t(std::stoul(arg)));
        else if (op.rfind("seek:", 0) == 0)
            s = t.seek(arg, false);
        else if (op.rfind("soft:", 0) == 0)
            s = t.seek(arg, true);
        else
            ADD_FAILURE() << "bad op " << op;
        EXPECT_TRUE(s) << op << ": " << describe(s);
        if (!out.empty()) out += ' ';
        out +=
            std::to_string(t.recNo()) + (t.eof() ? "E" : "") + (t.bof() ? "B" : "") + (t.found() ? "F" : "");
    }
    return out;
}

// Gives each test its own copy of W, opened shared with deleted records hidden. A test that wants
// to see record 2 must turn setShowDeleted back on.
class TableW : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = buildW(dir_);
        t_ = openTable(path_);
        ASSERT_TRUE(t_);
        t_->setShowDeleted(false);
    }
    // Declared before t_, so it is destroyed after it and the table is closed while the directory
    // object still exists.
    ScratchDir dir_;
    std::string path_;
    std::unique_ptr<Table> t_;
};

TEST_F(TableW, ScopesAndSeeks) {
    struct Case {
        const char* tag;
        const char* scope;  // top = bottom; nullptr: none
        const char* script;
        const char* expected;
        int keyCount;  // -1: not checked
    };
    const Case cases[] = {
        {"CLAVETRA", nullptr, "seek:0001", "1F", 4},
        {"CLAVETRA", nullptr, "seek:00010002", "6E", -1},  // deleted rec 2 skipped, rec 3 does not match
        {"CLAVETRA", nullptr, "soft:00010002", "3", -1},
        {"CLAVETRA", nullptr, "soft:0003", "6E", -1},  // past the last key: EOF, not the last record
        {"CLAVETRA", nullptr, "soft:0003 bottom", "6E 4", -1},
        {"CLAVETRA", nullptr, "seek:", "5F", -1},  // the blank key sorts first
        {"CLAVETRA", "0002", "seek:0001", "6E", 1},
        {"CLAVEBAJ2", "0001", "top skip:1 skip:1", "1 3 6E", 2},
        {"CLAVEBAJ2", "XXXX", "top", "6EB", 0},
        {"CLAVEBAJ2", "0001", "bottom skip:1 top skip:-1", "3 6E 1 1B", -1},
        {"CLAVEBAJ2", "0001", "skip:-1", "1B", -1},  // from the top
        {"NOMBRETRA", nullptr, "top skip:1 skip:1 skip:1 skip:1", "3 4 5 1 6E", 4},
        {"NOMBRETRA", nullptr, "bottom skip:-1 skip:-1 skip:-1 skip:-1", "1 5 4 3 3B", -1},
        {"NUMTRABAJA", nullptr, "goto:2 skip:1 goto:2 skip:-1", "2 3 2 1", -1},  // leaving a deleted record
        {"NUMTRABAJA", nullptr, "goto:9 skip:-1 skip:3", "6EB 5 6E", -1},
        {"", nullptr, "top skip:1 bottom skip:1 skip:-2", "1 3 5 6E 4", 4},  // natural order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " / " + (c.scope ? c.scope : "-") + " / " + c.script);
        ASSERT_TRUE(t_->setOrder(c.tag));
        ASSERT_TRUE(t_->clearScope());
        if (c.scope) {
            ASSERT_TRUE(t_->setScopeTop(std::string(c.scope)));
            ASSERT_TRUE(t_->setScopeBottom(std::string(c.scope)));
        }
        ASSERT_TRUE(t_->goTop());
        EXPECT_EQ(run(*t_, c.script), c.expected);
        if (c.keyCount >= 0) {
            uint64_t n = 99;
            ASSERT_TRUE(t_->keyCount(&n));
            EXPECT_EQ(n, uint64_t(c.keyCount));
        }
        ASSERT_TRUE(t_->clearScope());
    }
}

// Positions are counted from 1 without the hidden records: record 3 is number 2, because the
// deleted record 2 between them does not count.
TEST_F(TableW, KeyNoCountsVisibleRecordsWithinTheScope) {
    ASSERT_TRUE(t_->setOrder("CLAVEBAJ2"));
    ASSERT_TRUE(t_->setScopeTop(std::string("0001")));
    ASSERT_TRUE(t_->setScopeBottom(std::string("0001")));
    std::vector<uint64_t> positions;
    ASSERT_TRUE(t_->goTop());
    while (!t_->eof()) {
        uint64_t n = 0;
        ASSERT_TRUE(t_->keyNo(&n));
        positions.push_back(n);
        ASSERT_TRUE(t_->skip(1));
    }
    EXPECT_EQ(positions, (std::vector<uint64_t>{1, 2}));
    // Showing deleted records brings record 2 back into the scope, and the count rises from 2 to
    // 3.
    t_->setShowDeleted(true);
    uint64_t all = 0;
    ASSERT_TRUE(t_->keyCount(&all));
    EXPECT_EQ(all, 3u);
}

TEST_F(TableW, ScopesBelongToTheirTag) {
    ASSERT_TRUE(t_->setOrder("CLAVEBAJ2"));
    ASSERT_TRUE(t_->setScopeTop(std::string("0001")));
    ASSERT_TRUE(t_->setScopeBottom(std::string("0001")));
    ASSERT_TRUE(t_->setOrder("NUMTRABAJA"));
    EXPECT_EQ(run(*t_, "bottom"), "5");  // outside the other tag's scope
    ASSERT_TRUE(t_->setOrder("CLAVEBAJ2"));
    EXPECT_EQ(run(*t_, "top skip:1 skip:1"), "1 3 6E");
    ASSERT_TRUE(t_->setOrder(""));
    EXPECT_EQ(run(*t_, "bottom"), "5");  // natural order ignores every scope
    ASSERT_TRUE(t_->setOrder("CLAVETRA"));
    ASSERT_TRUE(t_->clearScope());  // clears only CLAVETRA's
    ASSERT_TRUE(t_->setOrder("CLAVEBAJ2"));
    EXPECT_EQ(run(*t_, "bottom"), "3");
}

TEST_F(TableW, DeletedVisibility) {
    for (const char* tag : {"NOMBRETRA", "NUMTRABAJA", "DNITRA", "CLAVETRA", "CLAVEBAJ2", ""}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(t_->setOrder(tag));
        for (uint32_t r : walk(*t_)) EXPECT_NE(r, 2u);
        ASSERT_TRUE(t_->goBottom());
        // The backward walk is checked separately from the forward one. It ends because a skip
        // before the first visible record sets bof.
        while (!t_->bof()) {
            EXPECT_NE(t_->recNo(), 2u);
            ASSERT_TRUE(t_->skip(-1));
        }
    }
    ASSERT_TRUE(t_->goTo(2));  // a record-number walk lands on it
    EXPECT_EQ(t_->recNo(), 2u);
    EXPECT_TRUE(t_->deleted());
    EXPECT_FALSE(t_->eof());
    t_->setShowDeleted(true);
    ASSERT_TRUE(t_->setOrder(""));
    EXPECT_EQ(walk(*t_), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    // Deleting leaves every key in the index.
    ASSERT_TRUE(t_->goTo(5));
    bool locked = false;
    // Record number 0 means the current record, here 5. In a shared area deleteRecord is refused
    // without this lock.
    ASSERT_TRUE(t_->rlock(0, &locked));
    ASSERT_TRUE(t_->deleteRecord());
    ASSERT_TRUE(t_->commit());
    for (const char* tag : {"NOMBRETRA", "NUMTRABAJA", "CLAVEBAJ2"}) {
        ASSERT_TRUE(t_->setOrder(tag));
        std::vector<cdx::NodeEntry> entries;
        // Reads the entries straight from the tag, past the deleted filter, so records 2 and 5
        // must both still be there.
        ASSERT_TRUE(t_->tagObject(tag)->allEntries(&entries));
        EXPECT_EQ(entries.size(), 5u) << tag;
    }
    // The highest live number, after deleting the highest, is the one below it.
    t_->setShowDeleted(false);
    ASSERT_TRUE(t_->setOrder("NUMTRABAJA"));
    // Record 5 keeps its key but is now hidden, so the bottom moves back to record 4.
    ASSERT_TRUE(t_->goBottom());
    EXPECT_EQ(t_->raw(1), "0004");
}

TEST_F(TableW, BeyondTheEndIsTheBlankPhantomRecord) {
    // Any number past the end lands on record 6, one after the last, with eof and bof both set.
    ASSERT_TRUE(t_->goTo(77));
    EXPECT_TRUE(t_->eof());
    EXPECT_TRUE(t_->bof());
    EXPECT_EQ(t_->recNo(), 6u);
    // Raw values keep the full field width, so a blank field is 40 spaces and not an empty string.
    EXPECT_EQ(t_->raw(3), std::string(40, ' '));
    EXPECT_FALSE(t_->deleted());
    // A value put there goes nowhere: no record is added.
    EXPECT_TRUE(t_->put("NombreTra", "NADIE"));
    // A change is written when its record is left, so the count is checked only after moving away.
    ASSERT_TRUE(t_->goTo(1));
    uint32_t n = 0;
    ASSERT_TRUE(t_->lastRec(&n));
    EXPECT_EQ(n, 5u);
}

// A put changes the record at once but its keys move later. The three parts cover the three
// moments that trigger it: moving to another record, unlocking, and commit. After each one the
// order and the indexes must agree with the data.
TEST_F(TableW, KeysFollowChangedRecordsWhenTheRecordIsLeft) {
    ASSERT_TRUE(t_->close());
    OpenOptions o;
    // This new area does not hide deleted records, which is why record 2 appears in the walks
    // below.
    auto t = openTable(path_, o);  // shared
    ASSERT_TRUE(t->setOrder("NOMBRETRA"));
    ASSERT_TRUE(t->goTo(5));
    // The refused put must leave nothing behind; the same value is accepted once the record is
    // locked.
    EXPECT_EQ(t->put("NombreTra", "AAA").genCode, EG_UNLOCKED);
    bool locked = false;
    ASSERT_TRUE(t->rlock(5, &locked));
    ASSERT_TRUE(locked);
    ASSERT_TRUE(t->put("NombreTra", "AAA"));
    ASSERT_TRUE(t->goTo(1));  // leaving the record makes it cold
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{5, 3, 2, 4, 1}));
    EXPECT_TRUE(t->checkIndexes()) << describe(t->checkIndexes());
    ASSERT_TRUE(t->goTo(4));
    ASSERT_TRUE(t->rlock(4, &locked));
    ASSERT_TRUE(t->put("NombreTra", "ZZZ"));
    ASSERT_TRUE(t->unlock());  // unlocking makes it cold too
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{5, 3, 2, 1, 4}));
    ASSERT_TRUE(t->goTo(1));
    ASSERT_TRUE(t->rlock(1, &locked));
    ASSERT_TRUE(t->put("NombreTra", "ZZZZ"));
    ASSERT_TRUE(t->commit());
    // ZZZZ sorts after the ZZZ of record 4, so record 1 moves from fourth place to last.
    EXPECT_EQ(walk(*t), (std::vector<uint32_t>{5, 3, 2, 4, 1}));
    EXPECT_TRUE(t->checkIndexes());
}

TEST(TableSettings, StructureNamesAutoOpenAndLockOffsets) {
    ScratchDir dir;
    std::string path = buildW(dir);
    OpenOptions o;
    o.autoOpenIndex = false;
    auto t = openTable(path, o);
    EXPECT_TRUE(t->tags().empty());
    EXPECT_EQ(t->order(), "");
    EXPECT_FALSE(t->usesIndexLockOffsets());
    EXPECT_EQ(t->recordLockOffset(3), 0x40000000u + t->dbf().headerLength() + 2u * t->dbf().recordLength());
    EXPECT_EQ(t->fileLockOffset(), 0x40000001u);
    EXPECT_EQ(t->appendLockOffset(), 0x40000000u);
    std::vector<FieldDefinition> s = t->structure();
    ASSERT_EQ(s.size(), 32u);
    EXPECT_EQ(s[0].name, "NUMTRABAJA");
    EXPECT_EQ(s[31].name, "HORASMES");
    EXPECT_EQ(t->fieldPos("horasmes"), 32);
    EXPECT_EQ(t->fieldPos("HorasM"), 0);
    t.reset();

    auto w = openTable(path);
    EXPECT_TRUE(w->usesIndexLockOffsets());
    EXPECT_EQ(w->recordLockOffset(3), 0x7FFFFFFEu - 3u);
    EXPECT_EQ(w->fileLockOffset(), 0x77FFFFFFu);
    EXPECT_EQ(w->fileLockLength(), 0x07FFFFFFu);
    EXPECT_EQ(w->tags().size(), 5u);
    // The index file is found whatever the case of its name.
    w.reset();
    fs::rename(dir.file("HTRABAJA.CDX"), dir.file("htrabaja.cdx"));
    auto lower = openTable(path);
    EXPECT_EQ(lower->tags().size(), 5u);
}

// The deleted source record is left out, so the source's 0003 becomes record 2 of the destination
// and three records arrive in all.
TEST(TableSettings, AppendFromMatchesFieldsByNameAndLeavesDeletedOut) {
    ScratchDir dir;
    std::string oldPath = dir.file("OLD.DBF"), newPath = dir.file("HTRABAJA.DBF");
    ASSERT_TRUE(Table::create(oldPath, htrabajaFields(false)));
    ASSERT_TRUE(Table::create(newPath, htrabajaFields(true)));
    OpenOptions ex;
    ex.shared = false;
    {
        auto src = openTable(oldPath, ex);
        for (int i = 1; i <= 4; ++i) {
            ASSERT_TRUE(src->append());
            ASSERT_TRUE(src->put("NumTrabaja", "000" + std::to_string(i)));
            ASSERT_TRUE(src->put("IrpfTra", " 2.50"));
            ASSERT_TRUE(src->put("Interna", "T"));
            if (i == 2) {
                ASSERT_TRUE(src->deleteRecord());
            }
        }
    }
    // The source can be opened shared only because the exclusive area above closed with its block.
    auto src = openTable(oldPath);
    auto dst = openTable(newPath);  // shared: each appended record is locked by append()
    // The tag exists before any record does, so appendFrom has to add each key itself;
    // checkIndexes at the end confirms it.
    ASSERT_TRUE(dst->createTag("NUMTRABAJA", "HTRABAJA->NumTrabaja"));
    Status s = dst->appendFrom(*src);
    ASSERT_TRUE(s) << describe(s);
    uint32_t n = 0;
    ASSERT_TRUE(dst->lastRec(&n));
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(walk(*dst), (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_TRUE(dst->goTo(2));
    EXPECT_EQ(dst->raw(1), "0003");
    // The leading blank survives, so the bytes are carried over as they were stored.
    EXPECT_EQ(dst->raw(dst->fieldPos("IRPFTRA")), " 2.50");
    EXPECT_EQ(dst->raw(dst->fieldPos("INTERNA")), "T");
    EXPECT_EQ(dst->raw(32), "      ");  // HorasMes: blank, reads 0
    EXPECT_TRUE(dst->checkIndexes());
}

TEST(TableSettings, WritesAreRefusedOnReadOnlyAndUnlockedAreas) {
    ScratchDir dir;
    std::string path = buildW(dir);
    OpenOptions ro;
    ro.readOnly = true;
    auto r = openTable(path, ro);
    ASSERT_TRUE(r->goTo(1));
    // This record is not locked either, yet the error is the read-only one: that check comes
    // before the lock check.
    Status s = r->put("NombreTra", "X");
    EXPECT_EQ(s.genCode, EG_READONLY);
    EXPECT_EQ(s.subCode, EDBF_READONLY);
    EXPECT_EQ(s.description, "Escritura no autorizada");
    EXPECT_EQ(s.fileName, path);
    EXPECT_EQ(r->append().genCode, EG_READONLY);
    auto w = openTable(path);
    ASSERT_TRUE(w->goTo(1));
    // The same put on a writable shared area gets as far as the lock check and fails there.
    s = w->put("NombreTra", "X");
    EXPECT_EQ(s.genCode, EG_UNLOCKED);
    EXPECT_EQ(s.subCode, EDBF_UNLOCKED);
    EXPECT_EQ(s.description, "Se requiere bloqueo");
    EXPECT_EQ(w->deleteRecord().genCode, EG_UNLOCKED);
    // Too wide a value is an error naming the field, and nothing is written.
    bool locked = false;
    // With the lock held, the width is the only reason left to refuse the next put: five
    // characters for a field of four.
    ASSERT_TRUE(w->rlock(1, &locked));
    s = w->put("NumTrabaja", "12345");
    EXPECT_EQ(s.genCode, EG_DATAWIDTH);
    EXPECT_EQ(s.operation, "NUMTRABAJA");
    // The old value is still there, so the text was neither cut to 1234 nor partly stored.
    EXPECT_EQ(w->raw(1), "0001");
}

}  // namespace
}  // namespace dbf::testing
