// Locks and sharing between processes (fork) and between work areas of one
// process, probed with F_OFD_GETLK at the runtime's offsets.
#include "TableStructures.h"
#include "TableTestSupport.h"
#include "tests/support/ChildProcess.h"

namespace dbf::testing {
namespace {

std::string buildHempresa(const ScratchDir& dir, int records = 5) {
    std::string path = dir.file("HEMPRESA.DBF");
    EXPECT_TRUE(Table::create(path, hempresaFields()));
    OpenOptions ex;
    ex.shared = false;
    auto t = openTable(path, ex);
    for (int i = 1; i <= records; ++i) {
        EXPECT_TRUE(t->append());
        std::string num = std::string(4 - std::to_string(i).size(), '0') + std::to_string(i);
        EXPECT_TRUE(t->put("NumCliente", num));
        EXPECT_TRUE(t->put("Nombre", "EMPLEADOR " + num));
    }
    for (const TagDefinition& tag : hempresaTags()) EXPECT_TRUE(t->createTag(tag.name, tag.expression));
    return path;
}

// In a child: opens the table and reports the outcome of each lock call as "1"/"0".
std::string childLocks(const std::string& path, const std::function<std::string(Table&)>& body) {
    std::string out;
    // The child opens the file itself instead of using a Table inherited through fork, so its lock
    // requests come from a separate opening and can conflict with the parent's.
    ChildProcess child([&](ChildProcess& me) {
        std::unique_ptr<Table> t;
        Status s = Table::open(path, {}, &t);
        me.reply(s ? body(*t) : "open failed " + std::to_string(s.genCode));
    });
    out = child.next();
    child.finish();
    return out;
}

// Gives one character per attempt: "1" or "0" for a record granted or refused, "F" or "f" for the
// file lock, and "E" when the call itself fails. A refusal is a successful call with ok left
// false.
std::string tryLocks(Table& t, std::initializer_list<int> recnos, bool alsoFile) {
    std::string out;
    for (int r : recnos) {
        bool ok = false;
        // Passing false keeps the records locked earlier in the loop; the default would release
        // them at each call.
        Status s = t.rlock(uint32_t(r), &ok, false);
        out += s ? (ok ? "1" : "0") : "E";
    }
    if (alsoFile) {
        bool ok = false;
        Status s = t.flock(&ok);
        out += s ? (ok ? "F" : "f") : "E";
    }
    return out;
}

TEST(Locks, RecordAndFileLocksAcrossProcesses) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    auto a = openTable(path);
    bool ok = false;
    ASSERT_TRUE(a->rlock(3, &ok));
    ASSERT_TRUE(ok);
    // Record locks count down from 0x7FFFFFFE, so record 3 is the byte at 0x7FFFFFFB.
    EXPECT_TRUE(lockedElsewhere(path, 0x7FFFFFFE - 3));
    EXPECT_FALSE(lockedElsewhere(path, 0x7FFFFFFE - 4));
    // Record 3 is refused, record 4 is free, and the file lock fails because its range covers the
    // byte of record 3.
    EXPECT_EQ(childLocks(path, [](Table& b) { return tryLocks(b, {3, 4}, true); }), "01f");
    ASSERT_TRUE(a->unlock());
    EXPECT_FALSE(lockedElsewhere(path, 0x7FFFFFFE - 3));
    EXPECT_EQ(childLocks(path, [](Table& b) { return tryLocks(b, {}, true); }), "F");

    // While another process holds the file lock, an append fails with the append-lock error.
    ASSERT_TRUE(a->flock(&ok));
    ASSERT_TRUE(ok);
    // The range ends at 0x7FFFFFFD, which is the byte of record 1, so a file lock collides with a
    // lock on any record.
    EXPECT_TRUE(lockedElsewhere(path, 0x77FFFFFF, 0x07FFFFFF));
    std::string r = childLocks(path, [](Table& b) {
        Status s = b.append();
        return std::to_string(s.genCode) + "/" + std::to_string(s.subCode) + (s.isNetErr() ? " neterr" : "");
    });
    EXPECT_EQ(r, "40/1024 neterr");
    // An RLock releases the area's other record locks; FLock releases them all.
    ASSERT_TRUE(a->unlock());
    ASSERT_TRUE(a->rlock(1, &ok, false));
    ASSERT_TRUE(a->rlock(2, &ok, false));
    EXPECT_EQ(a->lockedRecords(), (std::vector<uint32_t>{1, 2}));
    ASSERT_TRUE(a->rlock(4, &ok));
    EXPECT_EQ(a->lockedRecords(), (std::vector<uint32_t>{4}));
    // The byte in the file must be free as well, not just gone from the area's own list.
    EXPECT_FALSE(lockedElsewhere(path, 0x7FFFFFFE - 1));
    ASSERT_TRUE(a->flock(&ok));
    EXPECT_TRUE(a->lockedRecords().empty());
}

TEST(Locks, ShareModesAcrossProcesses) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    auto openIn = [&](bool shared, bool readOnly) {
        ChildProcess child([&](ChildProcess& me) {
            OpenOptions o;
            o.shared = shared;
            o.readOnly = readOnly;
            std::unique_ptr<Table> t;
            Status s = Table::open(path, o, &t);
            me.reply(s ? "ok"
                       : std::to_string(s.genCode) + "/" + std::to_string(s.osCode) +
                             (s.isNetErr() ? " neterr" : ""));
        });
        return child.next();
    };
    {
        auto a = openTable(path);  // shared
        EXPECT_EQ(openIn(true, false), "ok");
        EXPECT_EQ(openIn(false, false), "21/32 neterr");
    }
    {
        OpenOptions ex;
        ex.shared = false;
        auto a = openTable(path, ex);
        EXPECT_EQ(openIn(true, false), "21/32 neterr");
        EXPECT_EQ(openIn(true, true), "21/32 neterr");
    }
    EXPECT_EQ(openIn(false, false), "ok");
}

// Classic POSIX locks are dropped as soon as the process closes any descriptor of the file.
// Closing the second area here must not free record 3 in that way.
TEST(Locks, SecondReadOnlyOpeningInTheSameProcessKeepsTheRecordLock) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    auto a = openTable(path);
    bool ok = false;
    ASSERT_TRUE(a->rlock(3, &ok));
    {
        OpenOptions ro;
        ro.readOnly = true;
        ro.alias = "QZRE";
        auto again = openTable(path, ro);
        ASSERT_TRUE(again->goTo(3));
        EXPECT_EQ(again->raw(1), "0003");
        ASSERT_TRUE(again->close());
    }
    // The probe has to come after the second area is closed, since the close is what could lose
    // the lock.
    EXPECT_TRUE(lockedElsewhere(path, 0x7FFFFFFE - 3));
    EXPECT_EQ(childLocks(path, [](Table& b) { return tryLocks(b, {3}, false); }), "0");
}

TEST(Locks, TwoWorkAreasOfOneProcessConflictLikeTwoProcesses) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    auto a = openTable(path);
    auto b = openTable(path);
    bool ok = false;
    ASSERT_TRUE(a->rlock(3, &ok));
    EXPECT_EQ(tryLocks(*b, {3, 4}, true), "01f");
    // Area b was granted record 4 above. It must let go first, because that byte lies inside the
    // range that a is about to lock.
    ASSERT_TRUE(b->unlock());
    ASSERT_TRUE(a->flock(&ok));
    EXPECT_EQ(tryLocks(*b, {5}, false), "0");
    Status s = b->append();
    EXPECT_TRUE(s.isNetErr());
    EXPECT_EQ(s.genCode, EG_APPENDLOCK);
    ASSERT_TRUE(a->unlock());
    EXPECT_EQ(tryLocks(*b, {3}, true), "1F");
    // Exclusive use and tables without index take no byte locks at all.
    b.reset();
    a.reset();
    OpenOptions ex;
    ex.shared = false;
    auto e = openTable(path, ex);
    ASSERT_TRUE(e->rlock(2, &ok));
    // The lock is reported as granted although no byte is locked in the file.
    EXPECT_TRUE(ok);
    EXPECT_FALSE(lockedElsewhere(path, 0x7FFFFFFE - 2));
}

TEST(Locks, WithoutTheIndexTheVfpOffsetsAreUsed) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    OpenOptions o;
    o.autoOpenIndex = false;
    auto a = openTable(path, o);
    bool ok = false;
    ASSERT_TRUE(a->rlock(2, &ok));
    // Here the offset follows the record's position in the file: 418 bytes of header plus one
    // record of 218 bytes before record 2.
    EXPECT_TRUE(lockedElsewhere(path, 0x40000000u + 418 + 218));
    EXPECT_FALSE(lockedElsewhere(path, 0x7FFFFFFE - 2));
}

TEST(SharedWriting, TwoProcessesAppendAndSeeEachOthersKeys) {
    ScratchDir dir;
    std::string path = buildHempresa(dir);
    auto headerMatchesSize = [&] {
        std::string b = readText(path);
        uint32_t count =
            uint8_t(b[4]) | uint8_t(b[5]) << 8 | uint8_t(b[6]) << 16 | uint32_t(uint8_t(b[7])) << 24;
        return count == (b.size() - 418) / 218;
    };
    auto a = openTable(path);
    ASSERT_TRUE(a->append());
    EXPECT_EQ(a->recNo(), 6u);
    EXPECT_TRUE(headerMatchesSize());
    ASSERT_TRUE(a->put("NumCliente", "0100"));
    ChildProcess child([&](ChildProcess& me) {
        std::unique_ptr<Table> b;
        if (!Table::open(path, {}, &b)) return me.reply("open failed");
        b->setShowDeleted(false);
        if (!b->setOrder("NUMCLIENTE") || !b->seek("0001")) return me.reply("seek failed");
        // the seek read the index before the other process's change
        me.reply(std::to_string(b->recNo()));
        me.waitForParent();
        Status s = b->append();
        if (s) s = b->put("NumCliente", "0200");
        if (s) s = b->commit();
        me.reply(s ? std::to_string(b->recNo()) : "append failed");
        me.waitForParent();
        if (!b->seek("0099")) return me.reply("seek failed");  // a key the parent changed meanwhile
        me.reply(std::to_string(b->recNo()) + (b->found() ? " found" : " not found"));
    });
    EXPECT_EQ(child.next(), "1");
    child.goAhead();
    EXPECT_EQ(child.next(), "7");
    EXPECT_TRUE(headerMatchesSize());
    ASSERT_TRUE(a->commit());
    // The parent changes a key; the child, which read the index before, finds it.
    ASSERT_TRUE(a->goTo(2));
    bool ok = false;
    ASSERT_TRUE(a->rlock(2, &ok));
    ASSERT_TRUE(a->put("NumCliente", "0099"));
    ASSERT_TRUE(a->commit());
    ASSERT_TRUE(a->unlock());
    child.goAhead();
    EXPECT_EQ(child.next(), "2 found");
    child.finish();

    ASSERT_TRUE(a->setOrder("NUMCLIENTE"));
    ASSERT_TRUE(a->seek("0200"));
    EXPECT_TRUE(a->found());
    EXPECT_EQ(a->recNo(), 7u);
    ASSERT_TRUE(a->seek("0100"));
    EXPECT_EQ(a->recNo(), 6u);
    Status s = a->checkIndexes();  // each key exactly once in every tag
    EXPECT_TRUE(s) << describe(s);
}

}  // namespace
}  // namespace dbf::testing
