#pragma once
// The alarm and countdown checks of tmrAlerm and tmrTimer. When one fires, the character window
// presents the alarm heroine. The settings dialog (ShowSettingDialog) arms them.

#include <string>

#include "platform/time/clock.h"

namespace clocks {

// The hour of the day (0 to 23) of the stored alarm: AM "12" is 0, PM "12" is 12, PM h is
// h + 12; -1 when the hour text is no number.
int AlarmTargetHour(const std::string& amPm, const std::string& hour);
// Whether the alarm is due at this moment, from the module state.
bool IsAlarmDue(const platform::LocalDateTime& now);

// Reads the stored alarm from [Alerm]; an armed one switches tmrAlerm on and shows the alarm
// indicator.
void ReadAlarmSettings();

void CheckAlarm();       // tmrAlerm, every 200 ms
void CheckCountdown();   // tmrTimer, every 200 ms
// Shows frmSetting modal; it puts the clock's always-on-top state back when it closes.
void ShowSettingDialog();

}  // namespace clocks
