/*
 * Both calls read the current clock's monotonic milliseconds, so a deadline and its test share one
 * 64-bit scale.
 */
#include "window_helpers/tick_deadline.h"

#include "platform/time/clock.h"

namespace clocks {

TickDeadline DeadlineAfter(std::int64_t ms) { return platform::CurrentClock().MonotonicMs() + ms; }

bool IsDeadlineReached(TickDeadline deadline) { return platform::CurrentClock().MonotonicMs() >= deadline; }

}  // namespace clocks
