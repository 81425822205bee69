/*
 * Pins the clock to chosen times and checks what the readings give at awkward edges: the turn of a
 * year, midnight and the wrap of the tick counter. The fixed values are shared by the whole
 * program, so the fixture resets them after each test. The last test checks that a reset brings
 * real time back.
 */
#include "runtime/Clock.h"

#include <gtest/gtest.h>

using runtime::Clock;

namespace {

class ClockTest : public ::testing::Test {
protected:
    void TearDown() override { Clock::reset(); }
};

TEST_F(ClockTest, FixedNowGivesTodayAndAdvances) {
    Clock::setFixedNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 500)));
    EXPECT_EQ(Clock::today(), QDate(2026, 12, 31));
    Clock::advanceMs(600);
    EXPECT_EQ(Clock::today(), QDate(2027, 1, 1));
    EXPECT_EQ(Clock::now().time(), QTime(0, 0, 0, 100));
}

TEST_F(ClockTest, FixedTodayStartsAtMidnight) {
    Clock::setFixedToday(QDate(2025, 2, 28));
    EXPECT_EQ(Clock::now(), QDateTime(QDate(2025, 2, 28), QTime(0, 0)));
}

TEST_F(ClockTest, TickWrapsAtThirtyTwoBits) {
    Clock::setFixedTick(0xFFFFFF00u);
    // 0xFFFFFF00 plus 0x200 passes 32 bits and leaves 0x100, yet the difference must still be
    // 0x200.
    const std::uint32_t before = Clock::tickMs();
    Clock::advanceMs(0x200);
    EXPECT_EQ(Clock::tickMs(), 0x100u);
    EXPECT_EQ(Clock::ticksBetween(before, Clock::tickMs()), 0x200u);
}

TEST_F(ClockTest, ResetReturnsToTheRealClock) {
    Clock::setFixedNow(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    Clock::setFixedTick(7);
    Clock::reset();
    // One day of slack, in case midnight falls between the two readings.
    EXPECT_GE(Clock::today(), QDate::currentDate().addDays(-1));
    const std::uint32_t a = Clock::tickMs();
    const std::uint32_t b = Clock::tickMs();
    EXPECT_LT(Clock::ticksBetween(a, b), 1000u);  // monotonic: never goes back
}

}  // namespace
