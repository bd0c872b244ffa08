#include "clocks/tessavel/alarm.h"

#include "clocks/tessavel/clock_state.h"
#include "clocks/tessavel/clock_window.h"
#include "clocks/tessavel/program.h"
#include "platform/time/convert.h"

namespace tessavel {

void CheckAlarm() {}

void CheckCountdown() {}

void ShowSettingDialog() {
    // The dialog's cancel: the clock takes the stored always-on-top choice again.
    SetAlwaysOnTop(ClockWindow(), platform::ToBoolean(GetIniValue("Setting", "ZOrder", "False")), false);
}

}  // namespace tessavel
