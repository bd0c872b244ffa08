#pragma once
// Time as the programs see it: the millisecond tick count, Sleep, and the local date and time.
//
// All time goes through one Clock. The real clock reads the system's monotonic and wall
// clocks; the virtual clock is set and advanced by tests, so a day of program time can pass in
// milliseconds. Deadlines are kept on the 64-bit monotonic milliseconds; the 32-bit tick count
// is what the programs read, and it wraps.

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// A local calendar date and time of day. weekday: 1 = Sunday ... 7 = Saturday.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int weekday = 7;  // 2000-01-01 was a Saturday

    friend bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a monotonic 64-bit scale; never goes back, never wraps.
    virtual std::int64_t MonotonicMs() const = 0;

    // The system tick count: monotonic milliseconds modulo 2^32 (GetTickCount).
    virtual std::uint32_t TickCount() const = 0;

    // The local date and time, read afresh at every call.
    virtual LocalDateTime Now() const = 0;

    // Blocks the caller for ms milliseconds (nothing else runs on this thread meanwhile).
    virtual void Sleep(std::int64_t ms) = 0;
};

// Reads the system clocks. Its tick count is CLOCK_MONOTONIC in milliseconds, modulo 2^32.
class RealClock final : public Clock {
public:
    std::int64_t MonotonicMs() const override;
    std::uint32_t TickCount() const override;
    LocalDateTime Now() const override;
    void Sleep(std::int64_t ms) override;
};

// A clock that moves only when told. Sleep advances it at once. The tick count starts at any
// value (tests start it near the sign flip at 2^31 or the wrap at 2^32), the wall clock at any
// date; both move together with Advance.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(LocalDateTime start = {}, std::uint32_t startTick = 0);

    std::int64_t MonotonicMs() const override { return monotonic_; }
    std::uint32_t TickCount() const override;
    LocalDateTime Now() const override;
    void Sleep(std::int64_t ms) override;

    void Advance(std::int64_t ms);
    void SetNow(const LocalDateTime& now);  // moves the wall clock only (a user changing the time)
    void SetTickCount(std::uint32_t tick);  // moves the tick count only

    // Called after every Advance or Sleep with the new monotonic time (e.g. to let a headless
    // run time deliver what became due).
    void SetAdvanceHook(std::function<void(std::int64_t)> hook) { hook_ = std::move(hook); }

private:
    std::int64_t monotonic_ = 0;
    std::int64_t tickOffset_ = 0;      // tick = (monotonic + tickOffset) mod 2^32
    std::int64_t wallStartMs_ = 0;     // local milliseconds since 1970-01-01 at monotonic 0
    std::function<void(std::int64_t)> hook_;
};

// The process's clock: the real one unless a test installed another.
Clock& CurrentClock();
// Installs a clock (nullptr restores the real one). The caller keeps it alive.
void SetCurrentClock(Clock* clock);

// Shorthands on the current clock, named as the programs call them.
std::int32_t GetTickCount();   // the tick count read as a signed 32-bit value
void Sleep(std::int64_t ms);
LocalDateTime Now();
double Timer();                // seconds since local midnight, with milliseconds

// True when a signed 32-bit tick deadline has been reached, as the programs compare it:
// GetTickCount() >= deadline (signed compare, so it misbehaves at the sign flip exactly as the
// programs' own comparison did; use MonotonicDeadline for new code).
bool IsTickReached(std::int32_t deadline);

// A deadline on the 64-bit monotonic clock: immune to the 32-bit sign flip and wrap.
class MonotonicDeadline {
public:
    MonotonicDeadline() = default;  // none
    static MonotonicDeadline In(std::int64_t ms);
    bool IsSet() const { return at_ >= 0; }
    bool IsReached() const;
    std::int64_t RemainingMs() const;  // 0 once reached; -1 when none
    void Clear() { at_ = -1; }

private:
    std::int64_t at_ = -1;
};

}  // namespace platform
