#pragma once
// The clocks' module state: one instance per process, shared by the running clock's forms and
// modules, and its settings file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "window_helpers/ini_settings.h"
#include "window_helpers/tick_deadline.h"

namespace clocks {

inline constexpr int kHeroineCount = 5;

// The heroine on the stage (HeroineIndex); her voices speak the time.
inline std::int16_t CurrentHeroine = 0;
// The heroine before the last pick, -1 for none.
inline std::int16_t PreviousHeroine = -1;
// Which heroines may appear on the stage ([Setting] Char0 to Char4).
inline std::array<bool, kHeroineCount> HeroineEnabled{};
// Which scene of the current period has played.
inline std::array<bool, 5> ScenePlayed{};
// Length of the scene period ([Setting] Event).
inline std::int16_t RepeatIndex = 3;
// The always-on-top choice ([Setting] ZOrder).
inline bool TopMostSetting = false;
// The stored alarm: "True" = AM; "01".."12"; "00".."59"; "1" = armed; every day or once.
inline std::string AlarmAmPm = "True";
inline std::string AlarmHour = "12";
inline std::string AlarmMinute = "0";
inline std::string AlarmArmed = "0";
inline bool AlarmEveryDay = false;
// The date ("yyyy/mm/dd") on which the alarm last fired; empty when it has not fired since the
// start. The whole date, so that a day of the month a month later still counts as a new day.
inline std::string AlarmLastDay;
// End of the countdown on the monotonic clock, clocks::kNoDeadline (-1) for none.
inline clocks::TickDeadline TimerDeadline = clocks::kNoDeadline;
// Heroine of the alarm and countdown voices; what the character window presents (0 alarm,
// 1 countdown).
inline std::int16_t AlarmHeroine = 0;
inline std::int16_t CharacterWindowMode = 0;

// Reads the scene period and the enabled heroines from [Setting]. With fewer enabled than the
// clock's variant needs, all five become enabled, in the file too.
void ReadStageSettings();

// Back to the values before the main window's load (a fresh process).
void ResetClockState();

// The running clock's settings file in the program's folder (its ClockVariant's iniFileName).
const clocks::IniSettingsStore& Settings();
std::string GetIniValue(std::string_view section, std::string_view key, std::string_view defaultValue);
void PutIniValue(std::string_view section, std::string_view key, std::string_view value);

// A 16-bit integer setting as the run time converted it; nothing for text that is no number or
// does not fit.
std::optional<std::int16_t> ToInteger(std::string_view text);

}  // namespace clocks
