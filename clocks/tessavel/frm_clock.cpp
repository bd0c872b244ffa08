/*
 * Wires the clock window's events to its handlers, loads the window and handles its mouse, speech
 * and timers. At load it seeds the random source, draws a first heroine, reads the alarm and stage
 * settings, picks the heroine on stage, then shapes, places and layers the window. tmrClock's tick
 * updates the clock and then lets the stage play a due scene. SpeakAnimation keeps doing the same
 * between its status polls, so the clock runs on while a voice plays. Each image button shows the
 * pressed look held at index 1 on press and acts on release.
 */
#include "clocks/tessavel/frm_clock.h"

#include <array>

#include "clocks/shared/alarm.h"
#include "clocks/shared/clock_host.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/shared/clock_window.h"
#include "clocks/shared/frm_menu.h"
#include "clocks/tessavel/anime.h"
#include "clocks/tessavel/clock_display.h"
#include "clocks/tessavel/frm_clock_def.h"
#include "clocks/tessavel/program.h"
#include "platform/sound/mci.h"
#include "platform/time/clock.h"
#include "platform/time/convert.h"
#include "platform/time/random.h"
#include "voice/voice.h"

namespace tessavel {

using platform::kLeftButton;
using platform::kRightButton;
using platform::MouseEvent;

// Control arrays pass the index of the control that raised the event. Every array handler here
// acts only for index 0, the visible control.
frmClock::frmClock() : Form(FrmClockDef()) {
    imgExit.MouseDown = [this](int i, const MouseEvent& e) { imgExit_MouseDown(i, e); };
    imgExit.MouseUp = [this](int i, const MouseEvent& e) { imgExit_MouseUp(i, e); };
    imgTimerAlarmButton.MouseDown = [this](int i, const MouseEvent& e) { imgTimerAlarmButton_MouseDown(i, e); };
    imgTimerAlarmButton.MouseUp = [this](int i, const MouseEvent& e) { imgTimerAlarmButton_MouseUp(i, e); };
    picAnimeStage.Click = [this] { picAnimeStage_Click(); };
    picAnimeStage.MouseDown = [this](const MouseEvent& e) { picAnimeStage_MouseDown(e); };
    picTimer.MouseDown = [this](const MouseEvent& e) { picTimer_MouseDown(e); };
    tmrClock.Timer = [this] { tmrClock_Timer(); };
    tmrAlerm.Timer = [this] { tmrAlerm_Timer(); };
    tmrTimer.Timer = [this] { tmrTimer_Timer(); };
}

void frmClock::Form_Load() {
    LayoutClockControls();

    platform::Randomize();
    // Int(5 * Rnd()) gives a heroine from 0 to 4, drawn before any setting is read. PickCharacter
    // then moves her to PreviousHeroine.
    CurrentHeroine = std::int16_t(platform::Int(5 * platform::Rnd()));
    PreviousHeroine = -1;
    TimerDeadline = clocks::kNoDeadline;

    ReadAlarmSettings();

    ReadStageSettings();

    // The pick runs after the settings are read. The tests expect the heroine on stage to be one
    // of the enabled heroines.
    PickCharacter(false);
    InitTimeVoices();
    ShapeWindow(*this);
    SaveRestoreWindowPosition(*this, clocks::kRestorePosition);
    ShapeTimerDial(picTimer);
    // ZOrder defaults to "False" when absent. The window's layer is set from it without writing
    // the file back (save is false).
    TopMostSetting = platform::ToBoolean(GetIniValue("Setting", "ZOrder", "False"));
    SetAlwaysOnTop(*this, TopMostSetting, false);
}

void frmClock::SpeakAnimation(const std::string& strPlayFile, const platform::Form& objApp) {
    // One 256-byte buffer takes every reply and every error text, and each command carries
    // objApp's window handle.
    std::array<char, 256> reply{};
    const platform::WindowHandle hwnd = objApp.Hwnd();
    auto send = [&](std::string_view command) { return platform::mciSendString(command, reply, hwnd); };
    // When the open fails, the error text is fetched, the alias is closed anyway and nothing is
    // played.
    if (std::uint32_t error = send(mdlClnVoice::OpenVoiceCommand(strPlayFile)); error != 0) {
        platform::mciGetErrorString(error, reply);
        send("close wavefiles");
        return;
    }
    send("play wavefiles");
    // The loop ends when the device reports "stopped" or when a status query fails. Each pass also
    // runs the clock update and the scene schedule, then sleeps 10 ms.
    for (;;) {
        if (std::uint32_t error = send("status wavefiles mode"); error != 0) {
            platform::mciGetErrorString(error, reply);
            send("close wavefiles");
            return;
        }
        if (platform::MciReplyText(reply) == "stopped") {
            send("stop wavefiles");
            send("close wavefiles");
            return;
        }
        UpdateClock();
        ScheduleScene();
        platform::Sleep(10);  // a short rest between polls instead of a busy loop
    }
}

// The place is saved before the program ends. The cancel flag is not changed, so the close always
// goes ahead.
void frmClock::Form_QueryUnload(int&, platform::UnloadMode) {
    SaveRestoreWindowPosition(*this, clocks::kSavePosition);
    platform::End();
}

// A left press on the background drags the window, and a right press opens the popup menu.
void frmClock::Form_MouseDown(const MouseEvent& e) {
    if (e.button == kLeftButton) {
        DragWindow(*this);
    } else if (e.button == kRightButton) {
        ShowPopupMenu();
    }
}

// The pressed look is the picture of hidden index 1, copied into the visible button.
void frmClock::imgExit_MouseDown(int index, const MouseEvent&) {
    if (index == 0) imgExit[0].SetPicture(imgExit[1].GetPicture());
}

void frmClock::imgExit_MouseUp(int index, const MouseEvent&) {
    // The release unloads the window, which runs Form_QueryUnload: the place is saved and the
    // program ends.
    if (index == 0) Unload();
}

void frmClock::imgTimerAlarmButton_MouseDown(int index, const MouseEvent&) {
    if (index == 0) imgTimerAlarmButton[0].SetPicture(imgTimerAlarmButton[1].GetPicture());
}

// Clears the pressed look and takes the window out of the topmost layer without writing the
// setting, then opens the settings dialog.
void frmClock::imgTimerAlarmButton_MouseUp(int index, const MouseEvent&) {
    if (index != 0) return;
    imgTimerAlarmButton[0].SetPicture(platform::Picture());
    SetAlwaysOnTop(*this, false, false);
    ShowSettingDialog();
}

void frmClock::picAnimeStage_Click() {
    // The hourglass stays while SpeakTime runs, because SpeakTime returns only once the time has
    // been spoken.
    platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
    SpeakTime(CurrentHeroine);
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
}

// A left press on the stage does nothing here, so the stage does not drag the window; a left click
// on it speaks the time through picAnimeStage_Click.
void frmClock::picAnimeStage_MouseDown(const MouseEvent& e) {
    if (e.button == kRightButton) ShowPopupMenu();
}

void frmClock::picTimer_MouseDown(const MouseEvent& e) {
    if (e.button == kLeftButton) {
        DragWindow(*this);
    } else if (e.button == kRightButton) {
        ShowPopupMenu();
    }
}

// Runs every 100 ms. ScheduleScene plays a due scene to its end within this tick.
void frmClock::tmrClock_Timer() {
    UpdateClock();
    ScheduleScene();
}

// tmrAlerm and tmrTimer both tick every 200 ms, and both start disabled in the window definition.
void frmClock::tmrAlerm_Timer() { CheckAlarm(); }

void frmClock::tmrTimer_Timer() { CheckCountdown(); }

}  // namespace tessavel
