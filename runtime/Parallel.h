#pragma once
// Spreading the items of one long operation over worker threads while the
// calling thread keeps the order: the answers are handed back item by item, so
// whatever the caller does with them (messages, progress, writes) happens as in
// a plain loop. Workers only compute; they never touch the GUI or the tables.
#include <atomic>
#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace runtime {

// How many worker threads a long operation may start (0 on a single core).
int workerThreads();
// At most this many (0: none, everything on the calling thread; negative: as
// many as the cores allow). For comparing the two ways in tests and benchmarks.
void setWorkerThreadLimit(int most);

// Computes compute(i) for every i in [0, count) on worker threads, in roughly
// increasing order, while the caller takes the answers in order with take().
// An item whose compute throws is answered empty. When no thread can be
// started, take() computes the item itself.
template <class T>
class InOrderResults {
public:
    InOrderResults(size_t count, std::function<std::optional<T>(size_t)> compute)
        : compute_(std::move(compute)), slots_(count), ready_(new std::atomic<bool>[count]) {
        for (size_t i = 0; i < count; ++i) ready_[i].store(false, std::memory_order_relaxed);
        const int threads = count < 2 ? 0 : workerThreads();
        try {
            for (int t = 0; t < threads; ++t) workers_.emplace_back([this] { work(); });
        } catch (const std::exception&) {
            // Fewer threads than asked for: those started do all the items.
        }
    }
    ~InOrderResults() {
        stop_.store(true, std::memory_order_relaxed);
        for (std::thread& t : workers_) t.join();
    }
    InOrderResults(const InOrderResults&) = delete;
    InOrderResults& operator=(const InOrderResults&) = delete;

    // Waits for item i (each item is taken once, in increasing order).
    std::optional<T> take(size_t i) {
        assert(i < slots_.size() && (i >= nextTaken_) && "items are taken once, in increasing order");
        nextTaken_ = i + 1;
        if (workers_.empty()) return computeOne(i);
        ready_[i].wait(false, std::memory_order_acquire);
        return std::move(slots_[i]);
    }

private:
    std::optional<T> computeOne(size_t i) {
        try {
            return compute_(i);
        } catch (...) {
            return std::nullopt;
        }
    }
    void work() {
        for (;;) {
            const size_t i = next_.fetch_add(1, std::memory_order_relaxed);
            if (i >= slots_.size() || stop_.load(std::memory_order_relaxed)) return;
            slots_[i] = computeOne(i);
            ready_[i].store(true, std::memory_order_release);
            ready_[i].notify_one();
        }
    }

    std::function<std::optional<T>(size_t)> compute_;
    std::vector<std::optional<T>> slots_;
    std::unique_ptr<std::atomic<bool>[]> ready_;
    std::atomic<size_t> next_{0};
    size_t nextTaken_ = 0;  // the first item not yet taken (taking is the GUI thread's)
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;
};

}  // namespace runtime
