#pragma once
// Power-cut loops over a journalled operation: the operation runs in the
// working folder with a power cut at its file operation N (N = 1, 2, ... until
// it completes), for several seeds of what the cut keeps (dbf::CrashModel);
// each folder a cut leaves is then started on: a start-up recovery that is
// itself cut at each of its operations, with a seed of its own, then one that
// runs to the end. Every start must end with exactly the old or exactly the
// new files (the old ones when the cut came before the journal was in place,
// the new ones once the commit was durable), and a start cut along the way
// must end as an uncut one does.
//
// NODIRA_POWER_CUT_SEEDS sets the number of seeds (at least 1; seed 0 loses
// everything that was not made durable, the others draw at random).
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "datastore/ModuleState.h"
#include "dbf/DbfFile.h"
#include "dbf/FaultEnv.h"
#include "kit/services/MessageBox.h"
#include "runtime/Database.h"
#include "runtime/RuntimeError.h"
#include "tests/support/SeamGuard.h"

namespace power_cut {

// Every file and folder under the working folder, by relative path.
struct FolderImage {
    std::map<QString, QByteArray> files;
    std::set<QString> folders;
    bool operator<(const FolderImage& o) const {
        return files != o.files ? files < o.files : folders < o.folders;
    }
    bool operator==(const FolderImage&) const = default;
};

inline FolderImage imageOfFolder() {
    FolderImage image;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isDir()) {
            image.folders.insert(path);
            continue;
        }
        QFile f(path);
        image.files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return image;
}

// Puts the working folder back as the image has it (the files that differ
// only: most of a folder is the same from one run to the next).
inline void restoreFolder(const FolderImage& image) {
    const FolderImage now = imageOfFolder();
    for (const auto& [path, bytes] : now.files)
        if (!image.files.count(path)) QFile::remove(path);
    for (auto it = now.folders.rbegin(); it != now.folders.rend(); ++it)
        if (!image.folders.count(*it)) QDir(*it).removeRecursively();
    for (const QString& folder : image.folders) QDir().mkpath(folder);
    for (const auto& [path, bytes] : image.files) {
        auto there = now.files.find(path);
        if (there != now.files.end() && there->second == bytes) continue;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            ADD_FAILURE() << "cannot write " << path.toStdString();
            continue;
        }
        f.write(bytes);
    }
}

// Fixes the date table headers are written with while it lives, so that the
// files an operation writes are the same bytes from one run to the next.
class FixedHeaderDate {
public:
    FixedHeaderDate() { dbf::setHeaderDateForTests(&kDate); }
    ~FixedHeaderDate() { dbf::setHeaderDateForTests(nullptr); }
    FixedHeaderDate(const FixedHeaderDate&) = delete;
    FixedHeaderDate& operator=(const FixedHeaderDate&) = delete;

private:
    static constexpr dbf::HeaderDate kDate{2026, 4, 2};
};

// What a scenario's bury does for the data store: the tables the dead process
// held are closed as far as the seam, which refuses every file operation now,
// lets them; the table settings it changed and the data store's state go. The
// scenario installs its own start-up interfaces again.
inline void forgetTheProcess() {
    try {
        runtime::Database::closeAll();
    } catch (const runtime::RuntimeError&) {
    }
    runtime::Database::setAutoOpen(true);
    runtime::Database::setDeletedHidden(true);
    datastore::resetModuleState();
}

// The first file of the install journal named `journal` ("QZ_NOM_LOTE") that
// the folder still holds, as "<file> left"; empty when none is there.
inline std::string journalLeft(const FolderImage& image, const QString& journal) {
    for (const char* ext : {".JSON", ".OK", ".JSON.TMP", ".OK.TMP"}) {
        const QString name = journal + QString::fromLatin1(ext);
        if (image.files.count(QStringLiteral("./") + name)) return name.toStdString() + " left";
    }
    return {};
}

inline uint64_t seedCount() {
    const char* text = std::getenv("NODIRA_POWER_CUT_SEEDS");
    const long n = text ? std::atol(text) : 0;
    return n >= 1 ? static_cast<uint64_t>(n) : 4;
}

// Boxes of a process that is cut anywhere: noted and answered (yes, continue),
// since what a cut leaves the operation to say is not the point here.
class NotedBoxes : public kit::MessagePresenter {
public:
    NotedBoxes() : previous_(kit::installMessagePresenter(this)) {}
    ~NotedBoxes() override { kit::installMessagePresenter(previous_); }
    bool yesNo(const QString& text, const QString& title) override {
        shown << title + QStringLiteral("|") + text;
        return true;
    }
    void show(kit::BoxKind, const QString& text, const QString& title) override {
        shown << title + QStringLiteral("|") + text;
    }
    std::unique_ptr<kit::WaitWindow> openWait(const QString&, const QString&, int) override {
        return std::make_unique<Wait>();
    }
    void beep() override {}
    bool errorDialog(const QString& text) override {
        shown << QStringLiteral("Error|") + text;
        return false;
    }
    QStringList shown;

private:
    struct Wait : kit::WaitWindow {
        void showProgress(int) override {}
    };
    kit::MessagePresenter* previous_;
};

using test_support::SeamGuard;

// One operation and the start after it.
struct Scenario {
    const char* name;
    // Puts the files before the operation in place (no seam installed).
    std::function<void()> stage;
    // The operation, run under the seam.
    std::function<void()> operation;
    // Lets go of what the dead process held (its tables, its state), still
    // under its seam, which refuses every file operation now.
    std::function<void()> bury;
    // The start: its recovery first. True when it went on without a stop.
    std::function<bool()> start;
    // What the folder holds after a start: "old", "new", another label the
    // operation accepts (see accepted), or the reason it is neither.
    std::function<std::string()> outcome;
    // From the file operations of a run that met no cut: the last crash point
    // that must leave the old files (before the journal is in place) and the
    // first that must leave the new ones (once the commit is durable).
    std::function<std::pair<uint64_t, uint64_t>(const std::vector<std::string>& trace)> bounds;
    // For an operation without a journal, whose files are whole at every
    // moment: what the folder holds right after a cut (of the operation or of
    // a start), before any start; the bounds then apply to it. Empty: the
    // bounds apply to what the next start leaves.
    std::function<std::string()> afterCut = {};
    // Outcomes besides "old" and "new" that are sound.
    std::set<std::string> accepted = {};
    // A box ("title|text") an uncut start may show; by default none.
    std::function<bool(const QString&)> startMayShow = {};
    // Whether each start on a folder a cut left is also cut at each of its
    // operations; an operation that is itself the start has its cuts already.
    bool cutTheStarts = true;
};

// 1-based position of the first operation at or after `from` that starts
// with `prefix` ("rename " + the file renamed, "syncdir ."); 0 when there is none.
inline uint64_t positionOf(const std::vector<std::string>& trace, const std::string& prefix,
                           uint64_t from = 1) {
    if (from == 0) return 0;  // after an operation that is not there
    for (uint64_t i = from; i <= trace.size(); ++i)
        if (trace[i - 1].rfind(prefix, 0) == 0) return i;
    return 0;
}
// The bounds of an operation under the install journal named `journal` ("QZ_NOM_LOTE"): old
// up to the journal's rename into place, new from the folder sync after its mark's rename.
inline auto journalBounds(const std::string& journal) {
    return [journal](const std::vector<std::string>& trace) {
        const uint64_t mark = positionOf(trace, "rename " + journal + ".OK.TMP");
        return std::pair{positionOf(trace, "rename " + journal + ".JSON.TMP"),
                         positionOf(trace, "syncdir .", mark) + 1};
    };
}
inline uint64_t lastPositionOf(const std::vector<std::string>& trace, const std::string& prefix) {
    for (uint64_t i = trace.size(); i >= 1; --i)
        if (trace[i - 1].rfind(prefix, 0) == 0) return i;
    return 0;
}

struct Figures {
    uint64_t crashPoints = 0;  // file operations of the operation, each cut
    uint64_t cuts = 0;         // crash points x seeds
    uint64_t blocksDrawn = 0;  // unsynced blocks kept or lost by those cuts
    uint64_t blocksKept = 0;
    uint64_t changesLost = 0;               // folder entry changes lost
    uint64_t states = 0;                    // distinct folders the cuts left
    uint64_t startCuts = 0;                 // cuts of a start on one of them
    std::map<std::string, uint64_t> ended;  // the starts' outcomes on those folders
};

inline void print(const char* name, const Figures& f, uint64_t seeds) {
    std::string ended;
    for (const auto& [outcome, count] : f.ended)
        ended += (ended.empty() ? "" : ", ") + outcome + " " + std::to_string(count);
    std::printf(
        "[ figures  ] %s: %llu crash points x %llu seeds = %llu power cuts (%llu unsynced blocks drawn, "
        "%llu kept; %llu folder entry changes lost); %llu distinct folders left, each started with a cut at "
        "every operation of its start: %llu cut starts; the starts ended: %s\n",
        name, (unsigned long long)f.crashPoints, (unsigned long long)seeds, (unsigned long long)f.cuts,
        (unsigned long long)f.blocksDrawn, (unsigned long long)f.blocksKept,
        (unsigned long long)f.changesLost, (unsigned long long)f.states, (unsigned long long)f.startCuts,
        ended.c_str());
}

inline bool isSound(const Scenario& s, const std::string& outcome) {
    return outcome == "old" || outcome == "new" || s.accepted.count(outcome) == 1;
}

// Starts on the folder as it is: the start must go on and leave a sound outcome.
inline std::string startCleanly(const Scenario& s) {
    NotedBoxes boxes;
    EXPECT_TRUE(s.start()) << boxes.shown.join(QStringLiteral(" / ")).toStdString();
    for (const QString& box : boxes.shown)
        EXPECT_TRUE(s.startMayShow && s.startMayShow(box)) << "the start showed " << box.toStdString();
    const std::string outcome = s.outcome();
    s.bury();
    EXPECT_TRUE(isSound(s, outcome)) << outcome;
    return outcome;
}

// Runs what a cut may stop: whatever the dead process would still have raised
// (to the error handler that closes it) is of no concern.
inline void runCut(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

inline void expectWholeAfterCut(const Scenario& s) {
    if (!s.afterCut) return;
    const std::string now = s.afterCut();
    EXPECT_TRUE(isSound(s, now)) << "right after the cut: " << now;
}

// The folder a cut left: started uncut, then cut at every operation of the start.
inline void startOn(const Scenario& s, const FolderImage& state, uint64_t seeds, uint64_t salt, Figures* f) {
    restoreFolder(state);
    const std::string expected = startCleanly(s);
    ++f->ended[expected];
    for (uint64_t m = 1; s.cutTheStarts; ++m) {
        ASSERT_LT(m, 100000u);
        const uint64_t seed = (salt + m) % seeds;
        SCOPED_TRACE("start cut at operation " + std::to_string(m) + ", seed " + std::to_string(seed));
        restoreFolder(state);
        dbf::FaultEnv env;
        env.crashAt(m, true, seed);
        std::string uncut;
        {
            NotedBoxes boxes;
            SeamGuard seam(&env);
            runCut([&] { (void)s.start(); });
            if (!env.crashed()) {
                env.crashAt(0);  // the start is over: what it left is looked at
                uncut = s.outcome();
            }
            s.bury();
        }
        if (!env.crashed()) {
            EXPECT_EQ(uncut, expected);
            break;
        }
        ++f->startCuts;
        expectWholeAfterCut(s);
        EXPECT_EQ(startCleanly(s), expected);
        if (::testing::Test::HasFailure()) return;
    }
}

// The loop: first a run that meets no cut, which must leave the new files;
// then the operation cut at each of its file operations with every seed.
inline Figures run(const Scenario& s) {
    const uint64_t seeds = seedCount();
    Figures f;
    std::vector<std::string> trace;
    {
        s.stage();
        dbf::FaultEnv env;
        {
            NotedBoxes boxes;
            SeamGuard seam(&env);
            s.operation();
            s.bury();
        }
        trace = env.trace();
        if (s.afterCut) {
            EXPECT_EQ(s.afterCut(), "new") << s.name << ": the run without a cut";
        }
        EXPECT_EQ(startCleanly(s), "new") << s.name << ": the run without a cut";
    }
    const auto [lastOld, firstNew] = s.bounds(trace);
    EXPECT_GT(lastOld, 0u);
    EXPECT_GT(firstNew, lastOld);
    EXPECT_LE(firstNew, trace.size() + 1);
    std::set<FolderImage> seen;
    for (uint64_t n = 1;; ++n) {
        if (n >= 100000u || ::testing::Test::HasFailure()) {
            ADD_FAILURE() << s.name << ": stopped at crash point " << n;
            break;
        }
        bool completed = false;
        for (uint64_t seed = 0; seed < seeds; ++seed) {
            SCOPED_TRACE(std::string(s.name) + ": power cut at operation " + std::to_string(n) + ", seed " +
                         std::to_string(seed));
            s.stage();
            dbf::FaultEnv env;
            env.crashAt(n, true, seed);
            {
                NotedBoxes boxes;
                SeamGuard seam(&env);
                runCut([&] { s.operation(); });
                s.bury();
            }
            if (!env.crashed()) {
                completed = true;
                break;
            }
            if (seed == 0) ++f.crashPoints;
            ++f.cuts;
            const dbf::CrashModel::Outcome cut = env.cutOutcome();
            f.blocksDrawn += cut.blocksDrawn;
            f.blocksKept += cut.blocksKept;
            f.changesLost += cut.changesLost;
            expectWholeAfterCut(s);
            const FolderImage state = imageOfFolder();
            if (n <= lastOld || n >= firstNew) {
                const char* wanted = n <= lastOld ? "old" : "new";
                if (s.afterCut) {
                    EXPECT_EQ(s.afterCut(), wanted) << "right after the cut";
                } else {
                    EXPECT_EQ(startCleanly(s), wanted) << "before the journal / after the commit";
                    restoreFolder(state);
                }
            }
            if (!seen.insert(state).second) continue;
            ++f.states;
            startOn(s, state, seeds, n * seeds + seed, &f);
        }
        if (completed) break;
    }
    print(s.name, f, seeds);
    return f;
}

}  // namespace power_cut
