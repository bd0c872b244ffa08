/*
 * Builds the clock window and a hidden image buffer window from definitions made once, wires the
 * clock window's mouse and timer events, and draws the hour and minute digits. The clock window
 * carries the digit field, the colon pictures, the exit button and the bath stage; the digit
 * strips sit outside its visible outline, and DrawTimeDigits copies from them into the field. The
 * buffer window holds the bath background, an off-screen work picture and, per heroine, a strip of
 * figure frames with its mask, which the stage drawing reads. Every 100 ms the clock timer updates
 * the clock and then schedules the stage scene.
 */
#include "window_helpers/control_defs.h"
#include "clocks/lumasol/frm_clock.h"

#include <string>
#include <utility>

#include "clocks/lumasol/bath.h"
#include "clocks/lumasol/pictures.h"
#include "clocks/lumasol/program.h"
#include "clocks/shared/alarm.h"
#include "clocks/shared/clock_display.h"
#include "clocks/shared/clock_state.h"
#include "clocks/shared/clock_voice.h"
#include "clocks/shared/clock_window.h"
#include "clocks/shared/frm_menu.h"
#include "platform/gfx/raster.h"
#include "platform/time/convert.h"

namespace lumasol {

using platform::ControlDef;
using clocks::ImageDef;
using clocks::PictureBoxDef;
using clocks::TimerDef;
using platform::ControlKind;
using platform::MouseEvent;
using namespace clocks;  // the module state and routines shared by both clocks

namespace {

// The strips of digits lie outside the window's outline, where they are never seen.
constexpr int kOutside = 300;

// The digit field picTimr is 92 columns wide: two 20-column hour digits, a 12-column colon and two
// minute digits (20 + 20 + 12 + 20 + 20).
platform::FormDef MakeClockDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = 230;
    f.height = 170;
    f.picture = ClockPicture("frmClock");
    f.autoRedraw = true;
    f.keyPreview = true;
    // The digit strips hold their digits side by side, 20 columns apart: 200 columns for the ten
    // unit digits, 120 for minute tens 0 to 5 and 40 for hour tens 0 and 1. Only the first alarm
    // image starts visible, and only tmrClock starts enabled.
    f.controls = {
        ImageDef("imgAlarmTimer", 0, 14, 12, 22, 22, ClockPicture("frmClock.imgAlarmTimer#0"), true),
        ImageDef("imgAlarmTimer", 1, 0, 0, 22, 22, ClockPicture("frmClock.imgAlarmTimer#1"), false),
        ImageDef("imgAlarmTimer", 2, 0, 0, 22, 22, ClockPicture("frmClock.imgAlarmTimer#2"), false),
        ImageDef("imgAlarmTimer", 3, 0, 0, 22, 22, ClockPicture("frmClock.imgAlarmTimer#3"), false),
        ImageDef("imgAMPM", 0, 36, 12, 31, 26, nullptr, true),
        ImageDef("imgAMPM", 1, 0, 0, 31, 26, ClockPicture("frmClock.imgAMPM#1"), false),
        ImageDef("imgAMPM", 2, 0, 0, 31, 26, ClockPicture("frmClock.imgAMPM#2"), false),
        PictureBoxDef("picTimr", -1, 67, 12, 92, 26, ClockPicture("frmClock.picTimr"), true, true),
        PictureBoxDef("picHour00", -1, kOutside, 0, 40, 26, ClockPicture("frmClock.picHour00"), true),
        PictureBoxDef("picHour0", -1, kOutside, 30, 200, 26, ClockPicture("frmClock.picHour0"), true),
        PictureBoxDef("picMin00", -1, kOutside, 60, 120, 26, ClockPicture("frmClock.picMin00"), true),
        PictureBoxDef("picMin0", -1, kOutside, 90, 200, 26, ClockPicture("frmClock.picMin0"), true),
        PictureBoxDef("picKoron", 0, 0, 0, 12, 26, ClockPicture("frmClock.picKoron#0"), false),
        PictureBoxDef("picKoron", 1, 0, 0, 12, 26, ClockPicture("frmClock.picKoron#1"), false),
        PictureBoxDef("picExitButton", -1, 179, 0, 52, 52, ClockPicture("frmClock.picExitButton"), true),
        PictureBoxDef("picExitButtonBuffer", -1, 0, 0, 52, 52, ClockPicture("frmClock.picExitButtonBuffer"), false),
        PictureBoxDef("picAnimeStage", -1, 9, 59, 212, 100, ClockPicture("frmClock.picAnimeStage"), true),
        PictureBoxDef("picTimer", -1, 476, 228, 135, 137, nullptr, true, true),
        TimerDef("tmrClock", 100, true),
        TimerDef("tmrAlerm", 200, false),
        TimerDef("tmrTimer", 200, false),
        TimerDef("tmrAnime", 5000, false),
        TimerDef("tmrAlermBrink", 1000, false),
    };
    return f;
}

// Built on first use and then shared by every frmClock.
const platform::FormDef& ClockDef() {
    static const platform::FormDef def = MakeClockDef();
    return def;
}

platform::FormDef MakeImageBufferDef() {
    platform::FormDef f;
    f.caption = "frmImageBuffer";
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = 400;
    f.height = 300;
    // picOffScreen starts at 124 columns, more than the 64 that DrawStageFigure asks for with its
    // trail of 4.
    f.controls = {
        PictureBoxDef("picScreenBuffer", -1, 0, 0, 212, 100, ClockPicture("frmImageBuffer.picScreenBuffer"), false),
        PictureBoxDef("picOffScreen", -1, 0, 0, 64 + 60, 100, nullptr, false),
    };
    static constexpr const char* kChar[] = {"frmImageBuffer.picChar#0", "frmImageBuffer.picChar#1",
                                           "frmImageBuffer.picChar#2", "frmImageBuffer.picChar#3",
                                           "frmImageBuffer.picChar#4"};
    static constexpr const char* kMask[] = {"frmImageBuffer.picCharMask#0", "frmImageBuffer.picCharMask#1",
                                           "frmImageBuffer.picCharMask#2", "frmImageBuffer.picCharMask#3",
                                           "frmImageBuffer.picCharMask#4"};
    // Fails the build if the fifth heroine's strip or mask has no picture, which needs
    // ClockPicture to be usable at compile time.
    static_assert(ClockPicture("frmImageBuffer.picChar#4") && ClockPicture("frmImageBuffer.picCharMask#4"));
    // All strips are added first, then all masks, each tagged with its heroine's index; 360
    // columns hold six 60-column frames, frames 0 to 5.
    for (int c = 0; c < kHeroineCount; ++c) f.controls.push_back(PictureBoxDef("picChar", c, 0, 0, 360, 100, kChar[c], false));
    for (int c = 0; c < kHeroineCount; ++c)
        f.controls.push_back(PictureBoxDef("picCharMask", c, 0, 0, 360, 100, kMask[c], false));
    return f;
}

const platform::FormDef& ImageBufferDef() {
    static const platform::FormDef def = MakeImageBufferDef();
    return def;
}

}  // namespace

frmImageBuffer::frmImageBuffer() : Form(ImageBufferDef()) {}

// A double click on picTimer speaks the time just as a click on the stage does; the alarm and
// countdown timers call the shared checks directly.
frmClock::frmClock() : Form(ClockDef()) {
    picExitButton.MouseDown = [this](const MouseEvent& e) { picExitButton_MouseDown(e); };
    picExitButton.MouseUp = [this](const MouseEvent& e) { picExitButton_MouseUp(e); };
    imgAlarmTimer.Click = [this](int i) { imgAlarmTimer_Click(i); };
    picAnimeStage.Click = [this] { picAnimeStage_Click(); };
    picAnimeStage.MouseDown = [this](const MouseEvent& e) { picAnimeStage_MouseDown(e); };
    picTimer.MouseDown = [this](const MouseEvent& e) { picTimer_MouseDown(e); };
    picTimer.DblClick = [this] { picAnimeStage_Click(); };
    tmrClock.Timer = [this] { tmrClock_Timer(); };
    tmrAlerm.Timer = [] { CheckAlarm(); };
    tmrTimer.Timer = [] { CheckCountdown(); };
}

void frmClock::Form_Load() {
    TimerDeadline = clocks::kNoDeadline;

    ReadAlarmSettings();

    ReadStageSettings();

    // PickCharacter draws from HeroineEnabled as it stands after the settings are read. With none
    // enabled, CurrentHeroine is left as it was, and the stage and voice routines skip an index
    // that is out of range.
    mdlAnime::PickCharacter(false);
    ShapeWindow(*this);
    // The ZOrder key defaults to False, so the window is not kept on top unless the setting says
    // so.
    TopMostSetting = platform::ToBoolean(GetIniValue("Setting", "ZOrder", "False"));
    SetAlwaysOnTop(*this, TopMostSetting, false);
    InitTimeVoices();
    clocks::ShapeExitButton(picExitButton);
    SaveRestoreWindowPosition(*this, clocks::kRestorePosition);
    ShapeTimerDial(picTimer);
}

void frmClock::Form_QueryUnload(int&, platform::UnloadMode) {
    // Every unload request saves the window position and ends the program.
    SaveRestoreWindowPosition(*this, clocks::kSavePosition);
    platform::End();
}

void frmClock::Form_MouseDown(const MouseEvent& e) {
    if (e.button == platform::kLeftButton) {
        DragWindow(*this);
    } else if (e.button == platform::kRightButton) {
        ShowPopupMenu();
    }
}

void frmClock::picExitButton_MouseDown(const MouseEvent&) {
    // Shows the pressed picture held by the hidden buffer box; the release then unloads the
    // window.
    picExitButton.SetPicture(picExitButtonBuffer.GetPicture());
}

void frmClock::picExitButton_MouseUp(const MouseEvent&) { Unload(); }

void frmClock::imgAlarmTimer_Click(int index) {
    // Only the first image, the one that starts visible, opens the settings, and the window leaves
    // its topmost state first.
    if (index != 0) return;
    SetAlwaysOnTop(*this, false, true);
    clocks::ShowSettingDialog();
}

void frmClock::picAnimeStage_Click() {
    // The hourglass shows for as long as SpeakTime takes to return.
    platform::Screen::SetMousePointer(platform::MousePointer::Hourglass);
    SpeakTime(CurrentHeroine);
    platform::Screen::SetMousePointer(platform::MousePointer::Default);
}

void frmClock::picAnimeStage_MouseDown(const MouseEvent& e) {
    if (e.button == platform::kRightButton) ShowPopupMenu();
}

void frmClock::picTimer_MouseDown(const MouseEvent& e) {
    if (e.button == platform::kLeftButton) {
        DragWindow(*this);
    } else if (e.button == platform::kRightButton) {
        ShowPopupMenu();
    }
}

void frmClock::tmrClock_Timer() {
    // Runs every 100 ms; scenes 1 to 3 hold this handler for about 1 s in WaitUpdatingClock, which
    // keeps calling UpdateClock in the meantime.
    UpdateClock();
    mdlAnime::ScheduleScene();
}

void DrawTimeDigits(std::int16_t hour, std::int16_t minute, std::int16_t second) {
    using platform::BitBlt;
    using platform::RasterOp;
    frmClock& f = ClockWindow();
    platform::Picture& field = f.picTimr.Canvas();
    auto digit = [&](const platform::PictureBox& strip, int value, int x) {
        BitBlt(field, x, 0, 20, 26, strip.Canvas(), 20 * value, 0, RasterOp::SrcCopy);
    };
    // Folds any value into 0 to 99, negatives too: hour -3 gives -3 + 100 = 97.
    const int h = ((hour % 100) + 100) % 100, m = ((minute % 100) + 100) % 100;
    // Each digit copies column 20 × value of its strip: 9:37 takes column 0 of picHour00, 180 of
    // picHour0, 60 of picMin00 and 140 of picMin0.
    digit(std::as_const(f.picHour00), h / 10, 0);
    digit(std::as_const(f.picHour0), h % 10, 20);
    // Odd seconds show colon picture 0 and even ones picture 1, so the colon changes once a
    // second.
    const platform::PictureBox& colon = f.picKoron[second % 2 != 0 ? 0 : 1];
    BitBlt(field, 40, 0, 12, 26, colon.Canvas(), 0, 0, RasterOp::SrcCopy);
    digit(std::as_const(f.picMin00), m / 10, 52);
    digit(std::as_const(f.picMin0), m % 10, 72);
    f.picTimr.Refresh();
}

}  // namespace lumasol
