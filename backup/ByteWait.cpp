#include "backup/ByteWait.h"

#include <algorithm>

#include "kit/services/MessageBox.h"

namespace backup {

namespace {

constexpr uint64_t kMiB = 1 << 20;

int wholeMiB(uint64_t bytes) {
    return static_cast<int>(std::min<uint64_t>((bytes + kMiB - 1) / kMiB, INT32_MAX));
}

}  // namespace

void waitOverBytes(const QString& text, const QString& title, uint64_t totalBytes,
                   const std::function<void(const ByteProgress&)>& action) {
    const int total = std::max(1, wholeMiB(totalBytes));
    kit::MsgWaitCount(text, title, total, [&](const kit::ProgressReport& report) {
        int shown = -1;
        action([&](uint64_t bytes) {
            // Whole MiB only: the count never passes the total, and is not
            // reported again while it stays the same.
            const int done = std::min(total, static_cast<int>(std::min<uint64_t>(bytes / kMiB, INT32_MAX)));
            if (done == shown) return;
            shown = done;
            report(done);
        });
        report(total);
    });
}

}  // namespace backup
