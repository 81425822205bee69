// The power-cut model of the fault-injecting seam: folder entry changes lost
// unless their folders were synced (renames whole), unsynced 512-byte blocks
// kept or lost one by one, a run of the first entry changes kept by some cuts;
// and the driver's appends under it.
#include <algorithm>
#include <cstdlib>
#include <set>

#include "TableStructures.h"
#include "TableTestSupport.h"
#include "dbf/FaultEnv.h"

namespace dbf::testing {
namespace {

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The power cut strikes at the next operation.
void cutNow(FaultEnv& env, uint64_t seed = 0) {
    env.crashAt(env.operations() + 1, true, seed);
    EXPECT_FALSE(env.exists("/"));
    EXPECT_TRUE(env.crashed());
}

// Creates path through the seam with its contents synced (its folder is not).
void createSynced(FaultEnv& env, const std::string& path, const std::string& bytes) {
    std::unique_ptr<File> f;
    ASSERT_TRUE(env.open(path, OpenMode::Create, &f));
    ASSERT_TRUE(f->write(0, bytes.data(), bytes.size()));
    ASSERT_TRUE(f->sync());
}

TEST(CrashModel, AFolderEntryChangeSurvivesOnlyWhenEveryFolderItChangesWasSynced) {
    struct Case {
        const char* what;
        std::function<void(FaultEnv&, const ScratchDir&)> change;
        // Files expected after the cut besides D/R (name -> contents); every
        // other of P, Q, N, T, D/Q, E/F must be missing.
        std::map<std::string, std::string> after;
    };
    const std::vector<Case> cases = {
        {"a new file, its folder not synced",
         [](FaultEnv& env, const ScratchDir& d) { createSynced(env, d.file("N"), "new"); },
         {{"P", "p"}, {"T", "t"}}},
        {"a new file, its folder synced",
         [](FaultEnv& env, const ScratchDir& d) {
             createSynced(env, d.file("N"), "new");
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"P", "p"}, {"T", "t"}, {"N", "new"}}},
        {"a rename in one folder, not synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.renameNoReplace(d.file("P"), d.file("Q")));
         },
         {{"P", "p"}, {"T", "t"}}},
        {"a rename in one folder, synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.renameNoReplace(d.file("P"), d.file("Q")));
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"Q", "p"}, {"T", "t"}}},
        {"a rename into a subfolder, only the source folder synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.renameNoReplace(d.file("P"), d.file("D/Q")));
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"P", "p"}, {"T", "t"}}},
        {"a rename into a subfolder, both folders synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.renameNoReplace(d.file("P"), d.file("D/Q")));
             ASSERT_TRUE(env.syncDir(d.file("D")));
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"D/Q", "p"}, {"T", "t"}}},
        {"a rename over another file, not synced",
         [](FaultEnv& env, const ScratchDir& d) { ASSERT_TRUE(env.rename(d.file("P"), d.file("T"))); },
         {{"P", "p"}, {"T", "t"}}},
        {"a removal, not synced",
         [](FaultEnv& env, const ScratchDir& d) { ASSERT_TRUE(env.remove(d.file("P"))); },
         {{"P", "p"}, {"T", "t"}}},
        {"a removal, synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.remove(d.file("P")));
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"T", "t"}}},
        {"a file in a new folder whose own entry was not synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.makeDir(d.file("E")));
             createSynced(env, d.file("E/F"), "f");
             ASSERT_TRUE(env.syncDir(d.file("E")));
         },
         {{"P", "p"}, {"T", "t"}}},
        {"a file in a new folder, both synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.makeDir(d.file("E")));
             createSynced(env, d.file("E/F"), "f");
             ASSERT_TRUE(env.syncDir(d.file("E")));
             ASSERT_TRUE(env.syncDir(d.path()));
         },
         {{"P", "p"}, {"T", "t"}, {"E/F", "f"}}},
        {"a folder emptied and removed, nothing synced",
         [](FaultEnv& env, const ScratchDir& d) {
             ASSERT_TRUE(env.remove(d.file("D/R")));
             ASSERT_TRUE(env.removeDir(d.file("D")));
         },
         {{"P", "p"}, {"T", "t"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        fs::create_directory(dir.file("D"));
        writeFile(dir.file("P"), "p");
        writeFile(dir.file("T"), "t");
        writeFile(dir.file("D/R"), "r");
        FaultEnv env;
        c.change(env, dir);
        cutNow(env);
        std::map<std::string, std::string> expected = c.after;
        expected["D/R"] = "r";  // no case loses the subfolder's file
        for (const char* name : {"P", "Q", "N", "T", "D/Q", "D/R", "E/F"}) {
            SCOPED_TRACE(name);
            auto it = expected.find(name);
            ASSERT_EQ(fs::exists(dir.file(name)), it != expected.end());
            if (it != expected.end()) {
                EXPECT_EQ(readText(dir.file(name)), it->second);
            }
        }
        EXPECT_EQ(fs::exists(dir.file("E")), expected.count("E/F") == 1);
    }
}

TEST(CrashModel, EachUnsyncedBlockIsKeptOrLostOnItsOwn) {
    const std::string synced(1536, 'a');
    std::set<std::string> outcomes;
    bool holeSeen = false;
    for (uint64_t seed = 0; seed < 64; ++seed) {
        SCOPED_TRACE(seed);
        ScratchDir dir;
        const std::string path = dir.file("F");
        writeFile(path, synced);
        FaultEnv env;
        std::unique_ptr<File> f;
        ASSERT_TRUE(env.open(path, OpenMode::ReadWrite, &f));
        // Synced: the first block's first half; then unsynced: an overwrite
        // of everything after it and two more blocks.
        ASSERT_TRUE(f->write(0, std::string(256, 's').data(), 256));
        ASSERT_TRUE(f->sync());
        ASSERT_TRUE(f->write(256, std::string(2304, 'b').data(), 2304));
        cutNow(env, seed);
        const std::string after = readText(path);
        ASSERT_EQ(after.substr(0, 256), std::string(256, 's')) << "synced bytes are never lost";
        const CrashModel::Outcome outcome = env.cutOutcome();
        EXPECT_EQ(outcome.blocksDrawn, 5u);
        ASSERT_EQ(after.size() % 512, 0u);
        size_t kept = 0;
        for (size_t at = 0; at < after.size(); at += 512) {
            const std::string block = after.substr(at, 512);
            const std::string old =
                at == 0 ? std::string(256, 's') + std::string(256, 'a') : std::string(512, 'a');
            const std::string written =
                at == 0 ? std::string(256, 's') + std::string(256, 'b') : std::string(512, 'b');
            if (block == written) ++kept;
            if (at >= 1536 && block == std::string(512, '\0')) holeSeen = true;
            EXPECT_TRUE(block == written || (at < 1536 && block == old) ||
                        (at >= 1536 && block == std::string(512, '\0')))
                << "block at " << at;
        }
        EXPECT_EQ(kept, outcome.blocksKept);
        if (seed == 0) {
            EXPECT_EQ(after, std::string(256, 's') + std::string(1280, 'a'));
        }
        outcomes.insert(after);
    }
    EXPECT_GT(outcomes.size(), 8u) << "torn writes of many shapes";
    EXPECT_TRUE(holeSeen) << "a kept block past a lost one leaves zeros between";
}

TEST(CrashModel, SomeCutsKeepARunOfTheFirstEntryChanges) {
    std::set<std::string> outcomes;
    for (uint64_t seed = 0; seed < 32; ++seed) {
        ScratchDir dir;
        FaultEnv env;
        createSynced(env, dir.file("A"), "a");
        createSynced(env, dir.file("B"), "b");
        cutNow(env, seed);
        const std::string outcome =
            std::string(fs::exists(dir.file("A")) ? "A" : "") + (fs::exists(dir.file("B")) ? "B" : "");
        if (seed == 0) {
            EXPECT_EQ(outcome, "");
        }
        EXPECT_NE(outcome, "B") << "never a later change without the earlier ones";
        outcomes.insert(outcome);
    }
    EXPECT_EQ(outcomes, (std::set<std::string>{"", "A", "AB"}));
}

TEST(CrashModel, ACutDuringRecoveryStartsFromWhatTheFirstCutLeft) {
    ScratchDir dir;
    writeFile(dir.file("P"), "old");
    {
        FaultEnv env;
        ASSERT_TRUE(env.rename(dir.file("P"), dir.file("Q")));
        ASSERT_TRUE(env.syncDir(dir.path()));
        cutNow(env);
    }
    ASSERT_TRUE(fs::exists(dir.file("Q")));
    FaultEnv recovery;  // what the first cut left is on disk now
    ASSERT_TRUE(recovery.rename(dir.file("Q"), dir.file("P")));
    cutNow(recovery);
    EXPECT_TRUE(fs::exists(dir.file("Q")));
    EXPECT_FALSE(fs::exists(dir.file("P")));
}

// An append, shared or exclusive, cut by a power cut at any point and with any
// choice of blocks: the table always opens for writing again (its header never
// counts a record the file lost), and once the session's commit (or close)
// answered the new records are there.
TEST(CrashModel, APowerCutDuringAnAppendNeverLeavesAHeaderAboveTheRecords) {
    ScratchDir dir;
    const std::string path = dir.file("HEMPRESA.DBF");
    ASSERT_TRUE(Table::create(path, hempresaFields()));
    {
        OpenOptions ex;
        ex.shared = false;
        auto t = openTable(path, ex);
        ASSERT_TRUE(t->append());
        ASSERT_TRUE(t->put("NumCliente", "0001"));
    }
    const std::string pristine = readText(path);
    const char* asked = std::getenv("NODIRA_POWER_CUT_SEEDS");
    const uint64_t seeds = std::max<uint64_t>(8, asked ? std::strtoull(asked, nullptr, 10) : 0);
    uint64_t cuts = 0, blocks = 0;
    struct Session {
        const char* what;
        bool shared;
        bool commit;  // a commit before the close, or the close alone
    };
    for (const Session& session :
         {Session{"shared, committed", true, true}, Session{"shared", true, false},
          Session{"exclusive, committed", false, true}, Session{"exclusive", false, false}}) {
        SCOPED_TRACE(session.what);
        const bool shared = session.shared;
        bool completed = false;
        for (uint64_t n = 1; !completed; ++n) {
            ASSERT_LT(n, 1000u);
            for (uint64_t seed = 0; seed < seeds && !completed; ++seed) {
                SCOPED_TRACE("cut at operation " + std::to_string(n) + ", seed " + std::to_string(seed));
                writeFile(path, pristine);
                FaultEnv env;
                env.crashAt(n, true, seed);
                bool committed = false;
                {
                    OpenOptions o;
                    o.shared = shared;
                    std::unique_ptr<Table> t;
                    Status s = Table::open(path, o, &t, &env);
                    for (const char* number : {"0002", "0003"}) {
                        if (s) s = t->append();
                        if (s) s = t->put("NumCliente", number);
                    }
                    if (s && session.commit) s = t->commit();
                    if (s && !session.commit) s = t->close();
                    committed = s.isOk();
                    if (s) s = t->close();
                }
                completed = !env.crashed();
                if (completed) break;
                ++cuts;
                blocks += env.cutOutcome().blocksDrawn;
                OpenOptions again;
                again.shared = shared;
                auto t = openTable(path, again);
                ASSERT_TRUE(t);
                uint32_t count = 0;
                ASSERT_TRUE(t->lastRec(&count));
                EXPECT_GE(t->headerCount(), 1u);
                EXPECT_LE(t->headerCount(), count);
                if (committed) {
                    ASSERT_EQ(count, 3u);
                    ASSERT_TRUE(t->goTo(3));
                    std::string number;
                    ASSERT_TRUE(t->get("NumCliente", &number));
                    EXPECT_EQ(number, "0003");
                }
            }
        }
    }
    std::printf("[ figures  ] appends: %llu power cuts (%llu seeds), %llu blocks drawn\n",
                (unsigned long long)cuts, (unsigned long long)seeds, (unsigned long long)blocks);
}

}  // namespace
}  // namespace dbf::testing
