// Record input/output in exclusive use: appends held back and written
// together, reads ahead of a sequential run, and whole-record puts. Each fast
// path must give what the plain one gives, and shared use must stay as it was.
#include "TableStructures.h"
#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

namespace dbf::testing {
namespace {

const HeaderDate kDate{2026, 12, 19};

class HeldBackDate : public ::testing::Test {
protected:
    void SetUp() override { setHeaderDateForTests(&kDate); }
    void TearDown() override { setHeaderDateForTests(nullptr); }
    ScratchDir dir_;
};

OpenOptions mode(bool shared) {
    OpenOptions o;
    o.shared = shared;
    return o;
}

std::string nameOf(uint32_t n) {
    return "EMPLEADOR " + std::to_string(n);
}

std::string field(Table& t, const char* name) {
    std::string bytes;
    EXPECT_TRUE(t.get(name, &bytes));
    return bytes;
}

// Appends (more than one held-back write's worth), rewrites of earlier and
// just-appended records, deletions, counts, reads and a tag built while
// appends are held back; answers what each step saw, for comparing the modes.
// (The index files differ between the modes by their update counters.)
std::vector<std::string> appendWorkload(Table& t) {
    std::vector<std::string> seen;
    auto note = [&](const std::string& what) { seen.push_back(what); };
    for (uint32_t n = 1; n <= 400; ++n) {
        EXPECT_TRUE(t.append());
        EXPECT_TRUE(t.put("NUMCLIENTE", std::to_string(n)));
        EXPECT_TRUE(t.put("NOMBRE", nameOf(n)));
        if (n % 7 == 0) {
            EXPECT_TRUE(t.deleteRecord());
        }
        if (n % 50 == 0) {
            uint32_t count = 0;
            EXPECT_TRUE(t.lastRec(&count));
            note("lastRec " + std::to_string(count));
        }
        if (n == 120) {
            // Back to an earlier record and on again while appends are held.
            bool locked = false;
            EXPECT_TRUE(t.rlock(3, &locked));
            EXPECT_TRUE(t.goTo(3));
            note("3 " + field(t, "NOMBRE"));
            EXPECT_TRUE(t.put("NIF", "CAMBIADO"));
            EXPECT_TRUE(t.goTo(120));
            note("120 " + field(t, "NOMBRE") + (t.deleted() ? "*" : ""));
        }
        if (n == 200) {
            EXPECT_TRUE(t.createTag("NOMBRE", "UPPER(NOMBRE)"));
        }
    }
    t.setShowDeleted(false);
    uint64_t visible = 0;
    EXPECT_TRUE(t.keyCount(&visible));
    note("visible in tag order " + std::to_string(visible));
    EXPECT_TRUE(t.setOrder(""));
    EXPECT_TRUE(t.keyCount(&visible));
    note("visible " + std::to_string(visible));
    t.setShowDeleted(true);
    for (uint32_t n : {1u, 3u, 199u, 200u, 201u, 400u}) {
        EXPECT_TRUE(t.goTo(n));
        note(std::to_string(n) + " " + field(t, "NIF") + field(t, "NOMBRE") + (t.deleted() ? "*" : ""));
    }
    Status s = t.checkIndexes();
    EXPECT_TRUE(s) << describe(s);
    return seen;
}

TEST_F(HeldBackDate, ExclusiveAppendsGiveTheSameFilesAndAnswersAsSharedOnes) {
    struct Run {
        std::vector<std::string> seen;
        std::string dbf;
    };
    Run runs[2];
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        const std::string path = dir_.file(shared ? "S.DBF" : "X.DBF");
        ASSERT_TRUE(Table::create(path, hempresaFields()));
        {
            auto t = openTable(path, mode(shared));
            ASSERT_TRUE(t);
            runs[shared].seen = appendWorkload(*t);
            ASSERT_TRUE(t->close());
        }
        runs[shared].dbf = readText(path);
    }
    EXPECT_EQ(runs[0].seen, runs[1].seen);
    // The same bytes; only exclusive use ends the file with the end mark.
    EXPECT_EQ(runs[0].dbf, runs[1].dbf + '\x1A');
    EXPECT_EQ(runs[0].dbf.size(), 418u + 400u * 218u + 1u);
}

// Records appended whole, at once, make the same files as appending each and
// putting its bytes: in exclusive use (one write), in shared use and with a
// tag to keep (one at a time); the last becomes current.
TEST_F(HeldBackDate, RecordsAppendedWholeAreThoseOfAppendsOneByOne) {
    const auto recordsOf = [](Table& t, uint32_t from, uint32_t count) {
        std::string out;
        for (uint32_t n = from; n < from + count; ++n) {
            std::string r(t.record().size(), ' ');
            const std::string name = nameOf(n);
            r.replace(1 + 4, name.size(), name);  // past NUMCLIENTE, into NIF and on
            if (n % 5 == 0) r[0] = '*';
            out += r;
        }
        return out;
    };
    for (bool shared : {false, true}) {
        for (bool withTag : {false, true}) {
            SCOPED_TRACE(std::string(shared ? "shared" : "exclusive") + (withTag ? ", with a tag" : ""));
            std::string files[2];
            for (int whole = 0; whole < 2; ++whole) {
                const std::string path = dir_.file("A" + std::to_string(shared) + std::to_string(withTag) +
                                                   std::to_string(whole) + ".DBF");
                ASSERT_TRUE(Table::create(path, hempresaFields()));
                auto t = openTable(path, mode(shared));
                ASSERT_TRUE(t);
                if (withTag) {
                    ASSERT_TRUE(t->createTag("NOMBRE", "NOMBRE"));
                }
                ASSERT_TRUE(t->append());  // one record before, still current
                ASSERT_TRUE(t->put("NOMBRE", "PRIMERO"));
                const std::string records = recordsOf(*t, 2, 300);
                const size_t len = t->record().size();
                if (whole) {
                    ASSERT_TRUE(t->appendRecords(records));
                } else {
                    for (size_t at = 0; at < records.size(); at += len) {
                        ASSERT_TRUE(t->append());
                        ASSERT_TRUE(t->putRecord(std::string_view(records).substr(at, len)));
                    }
                }
                EXPECT_EQ(t->recNo(), 301u);
                EXPECT_EQ(std::string(t->record()), records.substr(records.size() - len));
                EXPECT_FALSE(t->appendRecords(std::string(len + 1, ' ')));  // not whole records
                ASSERT_TRUE(t->close());
                files[whole] = readText(path);
            }
            EXPECT_EQ(files[0], files[1]);
        }
    }
}

// A walk over the file's records sees every record as the table does: held
// back appends, the current record's unsaved change and deleted records,
// and leaves the record pointer where it was.
TEST_F(HeldBackDate, AWalkOverTheRecordsSeesWhatTheTableHolds) {
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        const std::string path = dir_.file(shared ? "WS.DBF" : "WX.DBF");
        ASSERT_TRUE(Table::create(path, hempresaFields()));
        auto t = openTable(path, mode(shared));
        ASSERT_TRUE(t);
        for (uint32_t n = 1; n <= 300; ++n) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->put("NOMBRE", nameOf(n)));
            if (n % 9 == 0) {
                ASSERT_TRUE(t->deleteRecord());
            }
            if (shared) {
                ASSERT_TRUE(t->unlock());
            }
        }
        bool locked = false;
        ASSERT_TRUE(t->rlock(5, &locked));
        ASSERT_TRUE(t->goTo(5));
        ASSERT_TRUE(t->put("NOMBRE", "CAMBIADO"));  // not yet written
        std::vector<std::string> walked;
        ASSERT_TRUE(t->forEachRecord([&](uint32_t recno, std::string_view record) {
            EXPECT_EQ(recno, walked.size() + 1);
            walked.emplace_back(record);
            return Status::ok();
        }));
        EXPECT_EQ(t->recNo(), 5u);
        ASSERT_EQ(walked.size(), 300u);
        for (uint32_t n = 1; n <= 300; ++n) {
            ASSERT_TRUE(t->goTo(n));
            EXPECT_EQ(walked[n - 1], std::string(t->record())) << n;
        }
        EXPECT_NE(walked[4].find("CAMBIADO"), std::string::npos);
        EXPECT_EQ(walked[8][0], '*');
        // An error answered by the walk stops it and is answered.
        size_t calls = 0;
        const Status stopped = t->forEachRecord([&](uint32_t recno, std::string_view) {
            ++calls;
            return recno == 7 ? Status::fail(EG_ARG, 0, 0, path) : Status::ok();
        });
        EXPECT_FALSE(stopped);
        EXPECT_EQ(calls, 7u);
        ASSERT_TRUE(t->close());
    }
}

// A held-back write that fails is the write error it is, at the call that
// made it; a transient fault loses nothing (the records are written by the
// next attempt) and a persistent one is still an error at close.
TEST(HeldBackAppends, AFailedWriteIsReportedWhereItHappens) {
    struct Case {
        const char* what;
        bool persistent;
        bool atCommit;  // fail the write made by commit(); otherwise the one made by a later append
    };
    const Case cases[] = {{"transient, at commit", false, true},
                          {"persistent, at commit", true, true},
                          {"transient, in an append", false, false},
                          {"persistent, in an append", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        const std::string path = dir.file("H.DBF");
        ASSERT_TRUE(Table::create(path, hempresaFields()));
        FaultEnv env;
        std::unique_ptr<Table> t;
        ASSERT_TRUE(Table::open(path, mode(false), &t, &env));
        uint32_t stored = 0;  // appends that answered success
        auto appendOne = [&] {
            Status s = t->append();
            if (!s) return s;
            ++stored;
            EXPECT_TRUE(t->put("NOMBRE", nameOf(stored)));
            return s;
        };
        for (int i = 0; i < 5; ++i) ASSERT_TRUE(appendOne());
        const uint64_t before = env.operations();
        env.failAt(before + 1, c.persistent);  // the next file operation, whatever makes it
        Status failed;
        if (c.atCommit) {
            failed = t->commit();
        } else {
            for (int i = 0; i < 1000 && failed; ++i) failed = appendOne();
            EXPECT_GT(stored, 5u);
        }
        EXPECT_TRUE(env.faultHit());
        ASSERT_FALSE(failed);
        EXPECT_EQ(failed.genCode, EG_WRITE) << describe(failed);
        EXPECT_EQ(failed.subCode, EDBF_WRITE);
        EXPECT_EQ(failed.fileName, path);
        Status closed = t->close();
        EXPECT_EQ(bool(closed), !c.persistent) << describe(closed);
        if (c.persistent) {
            EXPECT_EQ(closed.genCode, EG_WRITE);
            continue;
        }
        auto back = openTable(path, mode(true));
        uint32_t count = 0;
        ASSERT_TRUE(back->lastRec(&count));
        EXPECT_EQ(count, stored);
        EXPECT_EQ(back->headerCount(), stored);
        for (uint32_t n = 1; n <= count; ++n) {
            ASSERT_TRUE(back->goTo(n));
            EXPECT_EQ(field(*back, "NOMBRE"), nameOf(n) + std::string(40 - nameOf(n).size(), ' ')) << n;
        }
    }
}

// In shared use an append is in the file at once: another opener counts the
// new record and reads its values once they are committed.
TEST(SharedAppends, AnotherOpenerSeesThemAsBefore) {
    ScratchDir dir;
    const std::string path = dir.file("C.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    auto writer = openTable(path, mode(true));
    auto reader = openTable(path, mode(true));
    for (uint32_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(writer->append());
        uint32_t count = 0;
        ASSERT_TRUE(reader->lastRec(&count));
        EXPECT_EQ(count, n) << "the blank record is in the file right after the append";
        ASSERT_TRUE(writer->put("NOMBRE", nameOf(n)));
        ASSERT_TRUE(writer->commit());
        ASSERT_TRUE(reader->goTo(n));
        EXPECT_EQ(field(*reader, "NOMBRE").substr(0, nameOf(n).size()), nameOf(n));
    }
}

// Reads ahead in exclusive use never answer bytes older than the last write.
TEST(ExclusiveReads, SeeEveryWrite) {
    ScratchDir dir;
    const std::string path = dir.file("R.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    {
        auto t = openTable(path, mode(false));
        for (uint32_t n = 1; n <= 20; ++n) {
            ASSERT_TRUE(t->append());
            ASSERT_TRUE(t->put("NOMBRE", nameOf(n)));
        }
        ASSERT_TRUE(t->close());
    }
    auto t = openTable(path, mode(false));
    ASSERT_TRUE(t->goTo(1));
    ASSERT_TRUE(t->goTo(2));  // a sequential run: the following records are read ahead
    ASSERT_TRUE(t->goTo(3));
    ASSERT_TRUE(t->put("NOMBRE", "NUEVO 3"));
    ASSERT_TRUE(t->goTo(4));  // writes record 3
    ASSERT_TRUE(t->goTo(3));
    EXPECT_EQ(field(*t, "NOMBRE").substr(0, 7), "NUEVO 3");
    ASSERT_TRUE(t->goTo(4));
    ASSERT_TRUE(t->goTo(5));
    ASSERT_TRUE(t->deleteRecord());
    ASSERT_TRUE(t->goTo(6));  // writes record 5
    t->setShowDeleted(false);
    uint64_t visible = 0;
    ASSERT_TRUE(t->keyCount(&visible));
    EXPECT_EQ(visible, 19u);
    ASSERT_TRUE(t->append());
    ASSERT_TRUE(t->put("NOMBRE", "NUEVO 21"));
    ASSERT_TRUE(t->goTo(20));
    ASSERT_TRUE(t->skip(1));
    EXPECT_EQ(t->recNo(), 21u);
    EXPECT_EQ(field(*t, "NOMBRE").substr(0, 8), "NUEVO 21");
    EXPECT_EQ(walk(*t).size(), 20u);  // 21 records, one deleted and hidden
}

// putRecord() against put() of every field and the deletion flag.
TEST(WholeRecordPut, IsTheSameAsPuttingEveryField) {
    ScratchDir dir;
    const std::string path = dir.file("W.DBF");
    ASSERT_TRUE(Table::create(path, htrabajaFields()));
    auto t = openTable(path, mode(false));
    ASSERT_TRUE(t->append());
    // A record of the layout: every field's bytes, the deletion flag first.
    auto recordOf = [&](char flag, const std::vector<std::string>& bytes) {
        std::string r(1, flag);
        for (const std::string& b : bytes) r += b;
        return r;
    };
    std::vector<std::string> bytes;
    for (const FieldInfo& f : t->fields()) {
        std::string b(f.width, ' ');
        if (f.type == 'N') {
            const std::string one = f.decimals > 0 ? "1." + std::string(f.decimals, '0') : "1";
            b = std::string(f.width - one.size(), ' ') + one;
        }
        if (f.type == 'D') b = "20260319";
        if (f.type == 'L') b = "T";
        if (f.type == 'C') b.replace(0, std::min<size_t>(f.width, f.name.size()), f.name.substr(0, f.width));
        bytes.push_back(b);
    }
    for (char flag : {' ', '*'}) {
        SCOPED_TRACE(std::string("flag ") + flag);
        for (size_t i = 0; i < bytes.size(); ++i) ASSERT_TRUE(t->put(int(i) + 1, bytes[i]));
        ASSERT_TRUE(flag == '*' ? t->deleteRecord() : t->recall());
        const std::string byFields(t->record());
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->putRecord(recordOf(flag, bytes)));
        EXPECT_EQ(std::string(t->record()), byFields);
        ASSERT_TRUE(t->append());
    }
    // A record of another length is refused and changes nothing.
    const std::string before(t->record());
    Status s = t->putRecord(before.substr(1));
    EXPECT_FALSE(s);
    EXPECT_EQ(s.genCode, EG_ARG);
    EXPECT_EQ(std::string(t->record()), before);
    // The phantom record takes no values, as with put().
    ASSERT_TRUE(t->goTo(1000));
    ASSERT_TRUE(t->eof());
    EXPECT_TRUE(t->putRecord(recordOf(' ', bytes)));
    EXPECT_EQ(std::string(t->record()), t->dbf().blankRecord());
    ASSERT_TRUE(t->close());
    // Shared and unlocked: refused like put().
    auto shared = openTable(path, mode(true));
    ASSERT_TRUE(shared->goTo(1));
    Status put = shared->put(1, bytes[0]);
    Status whole = shared->putRecord(recordOf(' ', bytes));
    EXPECT_FALSE(whole);
    EXPECT_EQ(whole.genCode, put.genCode);
    EXPECT_EQ(whole.genCode, EG_UNLOCKED);
}

}  // namespace
}  // namespace dbf::testing
