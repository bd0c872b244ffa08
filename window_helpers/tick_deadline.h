#pragma once
// The deadline test of the programs that wait for a moment: a countdown's end, the next
// wallpaper change. A deadline is a point on the 64-bit monotonic millisecond scale of the
// current clock, so it neither overflows nor turns negative at any uptime; kNoDeadline (-1)
// means none.

#include <cstdint>

namespace clocks {

using TickDeadline = std::int64_t;
inline constexpr TickDeadline kNoDeadline = -1;

// The monotonic time now plus ms milliseconds.
TickDeadline DeadlineAfter(std::int64_t ms);

// True when the monotonic time has reached the deadline (greater than or equal to it). As the
// time never goes below 0, kNoDeadline counts as reached: callers test for it first.
bool IsDeadlineReached(TickDeadline deadline);

}  // namespace clocks
