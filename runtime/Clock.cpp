/*
 * Answers from one shared pair of optional overrides when they are set, and otherwise from the
 * system's local time or the steady clock. The two overrides are independent: fixing the date
 * leaves the tick running, and advanceMs moves only those that are set.
 */
#include "runtime/Clock.h"

#include <chrono>
#include <optional>

namespace runtime {
namespace {

struct Overrides {
    std::optional<QDateTime> now;
    std::optional<std::uint32_t> tick;
};

Overrides& overrides() {
    static Overrides instance;
    return instance;
}

}  // namespace

QDate Clock::today() {
    return now().date();
}

QDateTime Clock::now() {
    if (overrides().now) return *overrides().now;
    return QDateTime::currentDateTime();
}

std::uint32_t Clock::tickMs() {
    if (overrides().tick) return *overrides().tick;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
}

void Clock::setFixedNow(const QDateTime& now) {
    overrides().now = now;
}

void Clock::setFixedToday(const QDate& today) {
    overrides().now = QDateTime(today, QTime(0, 0, 0));
}

void Clock::setFixedTick(std::uint32_t tick) {
    overrides().tick = tick;
}

void Clock::advanceMs(std::int64_t ms) {
    Overrides& o = overrides();
    if (o.now) o.now = o.now->addMSecs(ms);
    // The sum is made in 64 bits and cut to 32, so a tick of 4294967290 advanced by 10 becomes 4.
    if (o.tick) o.tick = static_cast<std::uint32_t>(*o.tick + static_cast<std::uint64_t>(ms));
}

void Clock::reset() {
    overrides() = Overrides{};
}

}  // namespace runtime
