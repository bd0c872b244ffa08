/*
 * Reads the change settings from section "Setting" afresh at each call, turning the stored text
 * into a number and sending anything out of range to a fixed value. Also writes the change mode
 * together with its menu check, and picks the timed change's next wallpaper from the filled slots
 * of the in-use list, keeping the caller's position between calls.
 */
#include "wallpaper/timed_change.h"

#include <string>

#include "platform/forms/application.h"
#include "platform/time/convert.h"
#include "wallpaper/in_use_list.h"

namespace murivex {

clocks::TickDeadline MakeDeadline(int hours, int minutes, int seconds) {
    // Each part is widened to 64 bits before multiplying, so large hours do not overflow int.
    return clocks::DeadlineAfter(std::int64_t(hours) * 3600000 + std::int64_t(minutes) * 60000 +
                                 std::int64_t(seconds) * 1000);
}

namespace {
// Nothing for text that is not a number; otherwise CLng's conversion, so "4.4" gives 4.
std::optional<std::int32_t> ReadNumber(std::string_view key, std::string_view defaultValue) {
    const auto v = platform::ToNumber(GetIniValue("Setting", key, defaultValue));
    if (!v) return std::nullopt;
    return platform::CLng(*v);
}
}  // namespace

std::int16_t GetChangeMode() {
    const auto v = ReadNumber("Change", "0");
    return v && *v >= 0 && *v <= 2 ? std::int16_t(*v) : std::int16_t(0);
}

std::int16_t GetChangeMinutes() {
    const auto v = ReadNumber("Timer", "0");
    if (!v || *v < 0) return 0;
    return std::int16_t(*v > 999 ? 999 : *v);
}

std::int16_t GetPaperSize() {
    const auto v = ReadNumber("PaperSize", "-1");
    // -1, which is also the default for an absent key, picks by width: 1024 and up gives 2, 800 to
    // 1023 gives 1, narrower gives 0.
    if (v && *v == -1) {
        const int width = platform::Screen::Width();
        return width >= 1024 ? 2 : width >= 800 ? 1 : 0;
    }
    return v && *v >= 0 && *v <= 2 ? std::int16_t(*v) : std::int16_t(0);
}

bool SetChangeMode(MenuWindow window, int mode) {
    // An already checked item writes nothing and reports success.
    if (window.mnuTimer[mode].Checked()) return true;
    CheckOnly(window.mnuTimer, mode);
    return PutIniValue("Setting", "Change", std::to_string(mode));
}

bool TimedChangeOn() { return GetChangeMode() == 2 && GetChangeMinutes() > 0; }

std::optional<std::int16_t> NextTimedWallPaper(const SlotList& list, std::int16_t& nextPos) {
    const std::vector<std::int16_t> filled = FilledWallPapers(list);
    if (filled.empty()) return std::nullopt;
    // The list has shrunk below the position since the last call.
    if (nextPos < 0 || std::size_t(nextPos) >= filled.size()) nextPos = 0;
    const std::int16_t chosen = filled[std::size_t(nextPos)];
    nextPos = std::size_t(nextPos) + 1 >= filled.size() ? std::int16_t(0) : std::int16_t(nextPos + 1);
    return chosen;
}

}  // namespace murivex
