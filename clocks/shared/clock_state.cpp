/*
 * Holds the process-wide clock state: the running clock's variant and host, the stage settings
 * read, the reset, and the cached settings file that GetIniValue and PutIniValue go through.
 * SetVariant must run before Settings, ReadStageSettings or anything else that calls Variant,
 * which dereferences the stored pointer.
 */
#include "clocks/shared/clock_state.h"

#include <cmath>

#include "clocks/shared/clock_host.h"
#include "platform/store/store_batch.h"
#include "platform/time/convert.h"

namespace clocks {

// Only the variables of clock_state.h are reset; LastSecondDrawn and the voice tables keep their
// values.
void ResetClockState() {
    CurrentHeroine = 0;
    PreviousHeroine = -1;
    HeroineEnabled = {};
    ScenePlayed = {};
    RepeatIndex = 3;
    TopMostSetting = false;
    AlarmAmPm = "True";
    AlarmHour = "12";
    AlarmMinute = "0";
    AlarmArmed = "0";
    AlarmEveryDay = false;
    AlarmLastDay.clear();
    TimerDeadline = clocks::kNoDeadline;
    AlarmHeroine = 0;
    CharacterWindowMode = 0;
}

namespace {
const ClockVariant* g_variant = nullptr;
ClockHost g_host;
}  // namespace

const ClockVariant& Variant() { return *g_variant; }
void SetVariant(const ClockVariant& variant) { g_variant = &variant; }
ClockHost& Host() { return g_host; }

void ReadStageSettings() {
    // Text that is no number counts as the default period.
    RepeatIndex = ToInteger(GetIniValue("Setting", "Event", "3")).value_or(3);

    // A missing Char key reads as False. With minHeroines 2 and only Char3 set, count is 1, so all
    // five are switched on.
    int count = 0;
    for (int i = 0; i < kHeroineCount; ++i) {
        HeroineEnabled[i] = platform::ToBoolean(GetIniValue("Setting", "Char" + std::to_string(i), "False"));
        if (HeroineEnabled[i]) ++count;
    }
    if (count < Variant().minHeroines) {
        platform::StoreBatch batch(Settings().File());
        for (int i = 0; i < kHeroineCount; ++i) {
            PutIniValue("Setting", "Char" + std::to_string(i), "True");
            HeroineEnabled[i] = true;
        }
        batch.Commit();  // all five or none; the clock runs on with them in memory
    }
}

const clocks::IniSettingsStore& Settings() {
    static std::string name;
    static std::optional<clocks::IniSettingsStore> store;
    // The store is rebuilt whenever the variant's file name differs from the cached one, so a
    // SetVariant to another clock opens that clock's file.
    if (!store || name != Variant().iniFileName) {
        name = Variant().iniFileName;
        store.emplace(name);
    }
    return *store;
}

std::string GetIniValue(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return Settings().GetIniValue(section, key, defaultValue);
}

void PutIniValue(std::string_view section, std::string_view key, std::string_view value) {
    Settings().PutIniValue(section, key, value);
}

std::optional<std::int16_t> ToInteger(std::string_view text) {
    std::optional<double> n = platform::ToNumber(text);
    if (!n) return std::nullopt;
    // The range is checked on the rounded value: 32767.4 rounds to 32767 and passes, while 32767.6
    // rounds to 32768 and gives nothing.
    double r = std::nearbyint(*n);
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return platform::CInt(*n);
}

}  // namespace clocks
