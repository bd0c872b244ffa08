// The deadline test on the monotonic clock: the 32-bit tick count's sign flip and wrap do not
// matter to it.

#include <gtest/gtest.h>

#include "window_helpers/tick_deadline.h"
#include "platform/time/clock.h"

namespace {

TEST(TickDeadline, ReachedAtItsMomentWhereverTheTickCountStands) {
    for (std::uint32_t startTick : {0u, 0x7fffffffu - 1000u, 0xffffffffu - 1000u}) {
        SCOPED_TRACE(startTick);
        platform::VirtualClock clock({}, startTick);
        platform::SetCurrentClock(&clock);
        const clocks::TickDeadline d = clocks::DeadlineAfter(999 * 60000);  // the longest countdown
        EXPECT_FALSE(clocks::IsDeadlineReached(d));
        clock.Advance(999 * 60000 - 10001);
        EXPECT_FALSE(clocks::IsDeadlineReached(d - 10000));
        clock.Advance(1);
        EXPECT_TRUE(clocks::IsDeadlineReached(d - 10000));
        EXPECT_FALSE(clocks::IsDeadlineReached(d));
        clock.Advance(10000);
        EXPECT_TRUE(clocks::IsDeadlineReached(d));
        EXPECT_TRUE(clocks::IsDeadlineReached(clocks::kNoDeadline));
        platform::SetCurrentClock(nullptr);
    }
}

}  // namespace
