#include "clocks/shared/alarm.h"

#include <cstdio>

#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/shared/clock_window.h"
#include "clocks/shared/frm_char.h"
#include "clocks/shared/frm_setting.h"
#include "platform/time/convert.h"
#include "platform/time/date.h"
#include "voice/voice.h"

namespace clocks {

namespace {

constexpr std::int16_t kPresentAlarm = 0;
constexpr std::int16_t kPresentCountdown = 1;
// The countdown voice starts this long before the countdown's end.
constexpr std::int64_t kCountdownVoiceLead = 10000;
// Between two polls of the countdown voice the loop rests this long (no events are processed).
constexpr std::int64_t kVoicePollRest = 10;

std::string TodayText(const platform::LocalDateTime& now) { return platform::FormatDate(platform::DateOf(now)); }

// After a firing that ended the alarm or the countdown, the indicator shows what is still armed:
// the countdown while it runs, else the alarm while it is armed, else the clock's idle look.
void ShowRemainingIndicator() {
    ClockHost& host = Host();
    auto& indicator = *host.imgAlarmTimer;
    if (host.tmrTimer->Enabled() && TimerDeadline != clocks::kNoDeadline) {
        indicator[0].SetPicture(indicator[1].GetPicture());
    } else if (AlarmArmed == "1") {
        indicator[0].SetPicture(indicator[2].GetPicture());
    } else if (const int idle = Variant().idleIndicator; idle > 0) {
        indicator[0].SetPicture(indicator[idle].GetPicture());
    } else {
        indicator[0].SetPicture(platform::Picture());
    }
}

}  // namespace

int AlarmTargetHour(const std::string& amPm, const std::string& hour) {
    std::optional<double> n = platform::ToNumber(hour);
    if (!n || *n < -1e6 || *n > 1e6) return -1;
    const long h = platform::CLng(*n);
    if (amPm == "True") return hour == "12" ? 0 : int(h);
    if (hour == "12") return 12;
    return int(((h + 12) % 24 + 24) % 24);
}

bool IsAlarmDue(const platform::LocalDateTime& now) {
    if (AlarmArmed != "1") return false;
    if (AlarmTargetHour(AlarmAmPm, AlarmHour) != now.hour) return false;
    char minute[8];
    std::snprintf(minute, sizeof minute, "%02d", now.minute);
    if (AlarmMinute != minute) return false;
    return TodayText(now) != AlarmLastDay;
}

void ReadAlarmSettings() {
    AlarmAmPm = GetIniValue("Alerm", "AMPM", "True");
    AlarmHour = GetIniValue("Alerm", "Hour", "12");
    AlarmMinute = GetIniValue("Alerm", "Minute", "0");
    AlarmArmed = GetIniValue("Alerm", "Enabled", "0");
    AlarmEveryDay = platform::ToBoolean(GetIniValue("Alerm", "Eve", "False"));
    if (AlarmArmed == "1") {
        ClockHost& host = Host();
        host.tmrAlerm->SetEnabled(true);
        (*host.imgAlarmTimer)[0].SetPicture((*host.imgAlarmTimer)[2].GetPicture());
    }
}

void CheckAlarm() {
    if (AlarmArmed != "1") return;
    if (!IsAlarmDue(platform::Now())) return;
    ClockHost& host = Host();
    host.tmrAlerm->SetEnabled(false);
    UpdateClock();
    host.scheduleScene();
    ShowCharacterWindow(kPresentAlarm);
    AlarmLastDay = TodayText(platform::Now());
    if (AlarmEveryDay) {
        host.tmrAlerm->SetEnabled(true);
    } else {
        AlarmArmed = "0";
        PutIniValue("Alerm", "Enabled", "0");
        ShowRemainingIndicator();
    }
}

void CheckCountdown() {
    if (TimerDeadline == clocks::kNoDeadline) return;
    if (!clocks::IsDeadlineReached(TimerDeadline - kCountdownVoiceLead)) return;
    ClockHost& host = Host();
    host.tmrTimer->SetEnabled(false);
    const auto hwnd = host.window->Hwnd();
    const int heroine = (AlarmHeroine >= 0 && AlarmHeroine < kHeroineCount) ? AlarmHeroine : 0;
    mdlClnVoice::PlayVoice(mdlClockVoice::VoiceFolder + mdlClnVoice::VoiceFileName(196 + heroine), hwnd);
    // The digits and the stage keep running from inside the loop while the voice plays.
    while (mdlClnVoice::IsVoicePlaying(hwnd) == true) {
        UpdateClock();
        host.scheduleScene();
        platform::Sleep(kVoicePollRest);
    }
    host.tmrTimer->SetEnabled(false);
    ShowCharacterWindow(kPresentCountdown);
    ShowRemainingIndicator();
}

void ShowSettingDialog() {
    frmSetting& dialog = *Host().setting;
    if (dialog.IsLoaded()) return;  // already open
    dialog.Show(platform::ShowMode::Modal, Host().window);
}

}  // namespace clocks
