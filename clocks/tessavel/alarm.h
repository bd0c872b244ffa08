#pragma once
// The alarm and countdown checks of tmrAlerm and tmrTimer, and the settings dialog that arms
// them. They come with the alarm issue and the dialog; until then the checks find nothing due
// and the settings button leaves the clock as it was.

namespace tessavel {

void CheckAlarm();       // tmrAlerm, every 200 ms
void CheckCountdown();   // tmrTimer, every 200 ms
// Shows frmSetting modal; it puts the clock's always-on-top state back when it closes.
void ShowSettingDialog();

}  // namespace tessavel
