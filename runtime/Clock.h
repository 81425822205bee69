#pragma once
// The clock seam: every reading of the date, the time or the millisecond tick
// goes through here so that tests can fix them.
#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace runtime {

class Clock {
public:
    // Local date and date-time (the fixed ones while a test has set them).
    static QDate today();
    static QDateTime now();

    // Milliseconds of a monotonic counter, truncated to 32 bits so that it wraps
    // like the original's tick count; compare ticks by unsigned difference.
    static std::uint32_t tickMs();

    // Test overrides. setFixedNow fixes both today() and now(); setFixedTick
    // fixes tickMs(). advanceMs moves whatever is fixed forward (the tick with
    // 32-bit wrap-around). reset() returns to the real clock.
    static void setFixedNow(const QDateTime& now);
    static void setFixedToday(const QDate& today);  // now() = that day at 00:00:00
    static void setFixedTick(std::uint32_t tick);
    static void advanceMs(std::int64_t ms);
    static void reset();

    // Milliseconds elapsed from `earlier` to `later`, correct across the wrap.
    static std::uint32_t ticksBetween(std::uint32_t earlier, std::uint32_t later) { return later - earlier; }
};

}  // namespace runtime
