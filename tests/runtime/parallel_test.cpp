// Items computed on worker threads and taken back in order, and the guard
// that keeps worker threads away from the work areas.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "runtime/Database.h"
#include "runtime/Parallel.h"

using runtime::Database;
using runtime::InOrderResults;

namespace {

// The thread limit of a test, put back afterwards.
struct ThreadLimit {
    // The limit is shared by the whole program and the destructor sets -1, not the limit found
    // before, so only one of these should be alive at a time.
    explicit ThreadLimit(int most) { runtime::setWorkerThreadLimit(most); }
    ~ThreadLimit() { runtime::setWorkerThreadLimit(-1); }
};

TEST(InOrderResults, EveryItemIsComputedOnceAndTakenInOrderWithAnyNumberOfThreads) {
    for (int limit : {0, 1, 3, 16}) {
        const ThreadLimit threads(limit);
        constexpr size_t kItems = 2000;
        std::vector<std::atomic<int>> calls(kItems);
        std::atomic<bool> onAnotherThread{false};
        const std::thread::id caller = std::this_thread::get_id();
        InOrderResults<size_t> results(kItems, [&](size_t i) -> std::optional<size_t> {
            ++calls[i];
            if (std::this_thread::get_id() != caller) onAnotherThread = true;
            if (i % 97 == 5) throw std::runtime_error("refused");  // answered empty
            if (i % 89 == 7) return std::nullopt;
            return i * i;
        });
        for (size_t i = 0; i < kItems; ++i) {
            const std::optional<size_t> got = results.take(i);
            if (i % 97 == 5 || i % 89 == 7)
                EXPECT_FALSE(got) << i;
            else
                EXPECT_EQ(got, std::optional<size_t>(i * i)) << i;
        }
        for (size_t i = 0; i < kItems; ++i)
            EXPECT_EQ(calls[i].load(), 1) << "item " << i << ", limit " << limit;
        EXPECT_EQ(onAnotherThread.load(), limit > 0 && runtime::workerThreads() > 0) << limit;
    }
}

TEST(InOrderResults, LeavingBeforeTheLastItemStopsTheWorkers) {
    const ThreadLimit threads(4);
    constexpr size_t kItems = 1000000;  // about a second of work on four threads
    // Lives outside the block because workers may go on counting until the results are destroyed.
    std::atomic<size_t> computed{0};
    {
        InOrderResults<int> results(kItems, [&](size_t i) -> std::optional<int> {
            ++computed;
            // volatile keeps the compiler from removing the loop. Without that work the items
            // could all be done before the block ends, and the count below would prove nothing.
            volatile size_t spin = 0;
            for (size_t k = 0; k < 300; ++k) spin = spin + k + i;
            return 1;
        });
        EXPECT_EQ(results.take(0), std::optional<int>(1));
        EXPECT_EQ(results.take(1), std::optional<int>(1));
    }
    // The workers were stopped and joined when the results went.
    EXPECT_LT(computed.load(), kItems);
}

TEST(DatabaseRefusedHere, AWorkerThreadCannotReachTheWorkAreas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Database::create("GENTE", {{"NOMBRE", 'C', 10, 0}});
    ASSERT_NE(Database::use("GENTE", "GENTE", runtime::ShareMode::Exclusive), 0);

    std::atomic<int> refused{0};
    std::thread worker([&] {
        const Database::RefusedHere guard;
        EXPECT_TRUE(Database::refusedHere());
        const auto counts = [&](auto&& call) {
            try {
                call();
            } catch (const Database::AccessRefused&) {
                ++refused;
            }
        };
        counts([] { Database::require("GENTE"); });
        counts([] { Database::area("GENTE"); });
        counts([] { Database::area(1); });
        counts([] { Database::current(); });
        counts([] { Database::select("GENTE"); });
        counts([] { Database::use("GENTE", "OTRA", runtime::ShareMode::Shared); });
        counts([] { Database::create("NUEVA", {{"NOMBRE", 'C', 10, 0}}); });
        counts([] { Database::close("GENTE"); });
        counts([] { Database::commitAll(); });
        counts([] { Database::closeAll(); });
        counts([] { Database::areas(); });
    });
    worker.join();
    EXPECT_EQ(refused.load(), 11);
    // Nothing was opened, created or closed; this thread is not refused.
    EXPECT_FALSE(Database::refusedHere());
    EXPECT_FALSE(QFile::exists("NUEVA.DBF"));
    EXPECT_EQ(Database::areas().size(), 1u);
    EXPECT_NE(Database::area("GENTE"), nullptr);
    {
        const Database::RefusedHere outer;
        { const Database::RefusedHere inner; }
        EXPECT_TRUE(Database::refusedHere());  // the outer guard still holds
    }
    EXPECT_FALSE(Database::refusedHere());
    Database::closeAll();
    QDir::setCurrent(old);
}

}  // namespace
