#include "runtime/Parallel.h"

#include <algorithm>

namespace runtime {

namespace {
std::atomic<int> threadLimit{-1};
}  // namespace

int workerThreads() {
    // The items of the program's operations are small, and past sixteen
    // threads the rest of an operation, on one thread, is all that is left.
    const unsigned cores = std::thread::hardware_concurrency();
    const int byCores = cores <= 1 ? 0 : static_cast<int>(std::min(cores, 16u));
    const int limit = threadLimit.load();
    return limit < 0 ? byCores : std::min(byCores, limit);
}

void setWorkerThreadLimit(int most) {
    threadLimit.store(most);
}

}  // namespace runtime
