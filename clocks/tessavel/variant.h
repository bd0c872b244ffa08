#pragma once
// The dress-up clock's constants for the shared clock modules (module state, spoken time, alarm
// and countdown, the character window, the popup menu, the settings dialog), which it runs as
// its own.

#include "clocks/shared/clock_host.h"
#include "clocks/shared/frm_setting.h"

namespace tessavel {

using namespace clocks;

inline constexpr const char* kTitle = "テッサベル";
inline constexpr const char* kIniFileName = "Tessaro.ini";

// Its 196 x 210 window, ZOrder written only by the calls that save, an empty idle indicator,
// and two enabled heroines needed at load.
extern const ClockVariant kTessavelVariant;
// The settings dialog's differences: the 4/12/20/60-minute periods and two heroines needed.
extern const SettingVariant kTessavelSetting;

}  // namespace tessavel
