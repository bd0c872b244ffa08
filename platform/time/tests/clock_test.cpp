/*
 * Tests VirtualClock's tick count across the signed flip and the 32-bit wrap, deadlines measured
 * across both, wall-clock rollover over midnight and a year end, the advance hook, IsTickReached's
 * signed compare, and RealClock's agreement between its tick and monotonic readings.
 */
#include <gtest/gtest.h>

#include "platform/time/clock.h"

using namespace platform;

namespace {

// Installs a clock for one test's scope and sets nullptr again when the scope ends, so later tests
// don't see a destroyed clock.
struct ClockScope {
    explicit ClockScope(Clock& c) { SetCurrentClock(&c); }
    ~ClockScope() { SetCurrentClock(nullptr); }
};

}  // namespace

TEST(VirtualClock, TickCountCrossesSignFlipAndWrapWhileDeadlinesHold) {
    // Starting at 0x7fffff00 means 0x100 ms later the tick is 0x80000000, the signed minimum.
    VirtualClock clock({2026, 12, 14, 23, 59, 59, 900, 2}, 0x7fffff00u);
    ClockScope scope(clock);
    MonotonicDeadline deadline = MonotonicDeadline::In(1000);
    EXPECT_EQ(GetTickCount(), 0x7fffff00);
    clock.Advance(0x100);
    EXPECT_EQ(GetTickCount(), INT32_MIN);  // read as signed: the flip
    EXPECT_FALSE(deadline.IsReached());
    // Elapsed 256 ms of the 1000, so 744 remain.
    EXPECT_EQ(deadline.RemainingMs(), 1000 - 0x100);
    clock.Advance(1000);
    EXPECT_TRUE(deadline.IsReached());
    EXPECT_EQ(deadline.RemainingMs(), 0);

    // 0xffffffff + 2 wraps to 1, and the 5 ms deadline made just before the wrap must still need
    // all 5 ms.
    clock.SetTickCount(0xffffffffu);
    MonotonicDeadline overWrap = MonotonicDeadline::In(5);
    clock.Advance(2);
    EXPECT_EQ(clock.TickCount(), 1u);
    EXPECT_FALSE(overWrap.IsReached());
    clock.Advance(3);
    EXPECT_TRUE(overWrap.IsReached());
}

TEST(VirtualClock, WallClockRollsOverMidnightAndYear) {
    VirtualClock clock({2026, 12, 31, 23, 59, 59, 900, 5});
    ClockScope scope(clock);
    // 23:59:59.900 plus 100 ms lands on 2027-01-01 00:00:00.000, and the weekday moves from 5 to
    // 6.
    Sleep(100);
    LocalDateTime t = Now();
    EXPECT_EQ(t, (LocalDateTime{2027, 1, 1, 0, 0, 0, 0, 6}));  // a Friday
    EXPECT_DOUBLE_EQ(Timer(), 0.0);
    clock.SetNow({2027, 3, 1, 12, 30, 15, 250, 2});
    // 12:30:15.250 is 45015.25 seconds after midnight.
    EXPECT_DOUBLE_EQ(Timer(), 12 * 3600 + 30 * 60 + 15.25);
}

TEST(VirtualClock, AdvanceHookSeesEveryMove) {
    VirtualClock clock;
    std::int64_t seen = -1;
    // The hook receives the clock's new value. Sleep(40) then Advance(2) must end at 42, so Sleep
    // moves the virtual clock too.
    clock.SetAdvanceHook([&](std::int64_t now) { seen = now; });
    clock.Sleep(40);
    clock.Advance(2);
    EXPECT_EQ(seen, 42);
}

TEST(TickDeadline, SignedCompareAsTheProgramsDo) {
    // With the tick at 1000, targets at or below it count as reached. -1 compares signed, so it is
    // below 1000.
    VirtualClock clock({}, 1000);
    ClockScope scope(clock);
    EXPECT_FALSE(IsTickReached(1001));
    EXPECT_TRUE(IsTickReached(1000));
    EXPECT_TRUE(IsTickReached(-1));
}

TEST(RealClock, MovesForwardAndAgreesWithTickCount) {
    RealClock clock;
    std::int64_t a = clock.MonotonicMs();
    clock.Sleep(2);
    std::int64_t b = clock.MonotonicMs();
    EXPECT_GE(b - a, 2);
    // The tick count is the low 32 bits of MonotonicMs.
    EXPECT_EQ(clock.TickCount(), std::uint32_t(std::uint64_t(clock.MonotonicMs())) ) ;
    LocalDateTime t = clock.Now();
    EXPECT_GE(t.year, 2000);
    EXPECT_GE(t.weekday, 1);
    EXPECT_LE(t.weekday, 7);
}
