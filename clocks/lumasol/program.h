#pragma once
// The bath clock's forms, one instance of each per process, and its start. The bath clock runs
// the shared clock modules (module state, spoken time, alarm and countdown, the character
// window, the popup menu, the settings dialog) with its own ClockVariant and its own window.

#include "clocks/lumasol/frm_clock.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/frm_char.h"
#include "clocks/shared/frm_menu.h"
#include "clocks/shared/frm_setting.h"

namespace lumasol {

inline constexpr const char* kTitle = "ルマソル";
inline constexpr const char* kIniFileName = "Lumaro.ini";

// The bath clock's constants for the shared routines: its settings file, its 230 x 170 window
// with the cut corners, ZOrder written by the calls that do not save, the idle indicator
// picture (element 3), and one enabled heroine enough.
extern const clocks::ClockVariant kLumasolVariant;
// The settings dialog's differences: the 5/10/20/60-minute periods and one heroine enough.
extern const clocks::SettingVariant kLumasolSetting;

// Holds the program's forms for its lifetime (a test makes one per run).
class Program {
public:
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    frmClock clock;
    frmImageBuffer images;
    clocks::frmMenu menu;
    clocks::frmChar character;
    clocks::frmSetting setting{kLumasolSetting};
};

frmClock& ClockWindow();
frmImageBuffer& ImageBuffer();

// The program's start: ends at once, silently, when another instance runs; otherwise shows
// the clock window. Returns false when the program is to end.
bool Main();

}  // namespace lumasol
