#pragma once
// The real clock with the wall clock standing at one date and time: the program's pauses and
// timers run in real time (as a sound recording needs) while what it says depends on the date.

#include <cstdint>

#include "platform/time/clock.h"

namespace testing_support {

class FixedDateClock final : public platform::Clock {
public:
    explicit FixedDateClock(platform::LocalDateTime now) : now_(now) {}
    std::int64_t MonotonicMs() const override { return real_.MonotonicMs(); }
    std::uint32_t TickCount() const override { return real_.TickCount(); }
    platform::LocalDateTime Now() const override { return now_; }
    void Sleep(std::int64_t ms) override { real_.Sleep(ms); }

private:
    platform::RealClock real_;
    platform::LocalDateTime now_;
};

}  // namespace testing_support
