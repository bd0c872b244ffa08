/*
 * Implements the clocks declared in clock.h. RealClock reads CLOCK_MONOTONIC and CLOCK_REALTIME.
 * VirtualClock derives its tick count and local date from one 64-bit monotonic count plus two
 * offsets. The free functions all go through CurrentClock, which is the installed clock or else a
 * single function-local RealClock.
 */
#include "platform/time/clock.h"

#include <ctime>
#include <thread>

#include "platform/time/date.h"

namespace platform {

namespace {

std::int64_t SteadyMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

LocalDateTime FromLocalMs(std::int64_t localMs) {
    // Floors toward minus infinity so times before 1970 land in the right day: -1 gives days -1
    // and inDay 86399999, which is 23:59:59.999.
    long long days = localMs >= 0 ? localMs / 86400000 : -((-localMs + 86399999) / 86400000);
    std::int64_t inDay = localMs - days * 86400000;
    LocalDateTime t = ToLocalDateTime(CivilFromDays(days));
    t.hour = int(inDay / 3600000);
    t.minute = int(inDay / 60000 % 60);
    t.second = int(inDay / 1000 % 60);
    t.millisecond = int(inDay % 1000);
    return t;
}

std::int64_t ToLocalMs(const LocalDateTime& t) {
    return DaysFromCivil({t.year, t.month, t.day}) * 86400000 + std::int64_t(t.hour) * 3600000 +
           std::int64_t(t.minute) * 60000 + std::int64_t(t.second) * 1000 + t.millisecond;
}

RealClock& TheRealClock() {
    static RealClock clock;
    return clock;
}

Clock* g_clock = nullptr;

}  // namespace

std::int64_t RealClock::MonotonicMs() const { return SteadyMs(); }

// Keeps the low 32 bits, so the count wraps about every 49.7 days.
std::uint32_t RealClock::TickCount() const { return std::uint32_t(std::uint64_t(SteadyMs())); }

LocalDateTime RealClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t secs = ts.tv_sec;
    tm local{};
    localtime_r(&secs, &local);
    LocalDateTime t;
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second reads as :59
    t.millisecond = int(ts.tv_nsec / 1000000);
    t.weekday = local.tm_wday + 1;
    return t;
}

void RealClock::Sleep(std::int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

VirtualClock::VirtualClock(LocalDateTime start, std::uint32_t startTick)
    : tickOffset_(startTick), wallStartMs_(ToLocalMs(start)) {}

// Start at 4294967290 and Advance(10): 4294967300 mod 2^32 gives 4.
std::uint32_t VirtualClock::TickCount() const { return std::uint32_t(std::uint64_t(monotonic_ + tickOffset_)); }

LocalDateTime VirtualClock::Now() const { return FromLocalMs(wallStartMs_ + monotonic_); }

void VirtualClock::Sleep(std::int64_t ms) { Advance(ms); }

void VirtualClock::Advance(std::int64_t ms) {
    if (ms <= 0) return;
    monotonic_ += ms;
    if (hook_) hook_(monotonic_);
}

// Shifts the base so Now() returns now at once while monotonic_ and the tick count stay put.
void VirtualClock::SetNow(const LocalDateTime& now) { wallStartMs_ = ToLocalMs(now) - monotonic_; }

void VirtualClock::SetTickCount(std::uint32_t tick) {
    // The offset may be negative; the 32-bit truncation in TickCount wraps it back into range.
    tickOffset_ = std::int64_t(tick) - monotonic_;
}

Clock& CurrentClock() { return g_clock ? *g_clock : TheRealClock(); }

void SetCurrentClock(Clock* clock) { g_clock = clock; }

// A tick count above 2^31 - 1 reads as negative here.
std::int32_t GetTickCount() { return std::int32_t(CurrentClock().TickCount()); }

void Sleep(std::int64_t ms) { CurrentClock().Sleep(ms); }

LocalDateTime Now() { return CurrentClock().Now(); }

double Timer() {
    LocalDateTime t = Now();
    // Uses only the time of day, so the value falls back to 0 at midnight.
    return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.millisecond / 1000.0;
}

bool IsTickReached(std::int32_t deadline) { return GetTickCount() >= deadline; }

MonotonicDeadline MonotonicDeadline::In(std::int64_t ms) {
    MonotonicDeadline d;
    // A negative delay counts as 0, so the deadline is reached at once.
    d.at_ = CurrentClock().MonotonicMs() + (ms < 0 ? 0 : ms);
    return d;
}

// A deadline that is not set is never reached.
bool MonotonicDeadline::IsReached() const { return IsSet() && CurrentClock().MonotonicMs() >= at_; }

std::int64_t MonotonicDeadline::RemainingMs() const {
    if (!IsSet()) return -1;
    std::int64_t left = at_ - CurrentClock().MonotonicMs();
    return left > 0 ? left : 0;
}

}  // namespace platform
