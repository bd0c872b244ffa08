// The window definition of frmClock: every control with its place, size, picture and state.
// Places of the visible controls are set again at load (LayoutClockControls).

#include "window_helpers/control_defs.h"
#include "clocks/tessavel/frm_clock_def.h"

#include "clocks/tessavel/pictures.h"
#include "clocks/tessavel/variant.h"

namespace tessavel {

using platform::ControlDef;
using clocks::ImageDef;
using clocks::PictureBoxDef;
using clocks::TimerDef;
using platform::ControlKind;

namespace {

// Each control is given by name, index (-1 for a single control), left, top, width, height,
// picture and visibility. Some picture boxes take one more flag.
platform::FormDef MakeDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    // Both the outline and the tests check this 196 x 210 size. With no border and no taskbar
    // button, the window is just its picture.
    f.width = 196;
    f.height = 210;
    // ClockPicture is consteval, so every picture name below is checked against the picture list
    // when the program compiles.
    f.picture = ClockPicture("frmClock");
    f.autoRedraw = true;
    f.keyPreview = true;
    // Index 0 of each image array is the visible control, with no picture of its own. The hidden
    // indices hold the looks that handlers copy into it: the pressed looks, the alarm indicators
    // and AM or PM. picNumberBig is 210 wide, ten 21-pixel digits; picNumberMin is 120 wide, ten
    // 12-pixel digits. picOffScreen has no picture and is larger than the 178 x 137 stage. Each
    // heroine has one 540 x 120 picChar strip and one picCharMask strip. picTimer stands at 339,
    // 529, outside the window. Intervals are in ms, and only tmrClock starts enabled.
    f.controls = {
        ImageDef("imgExit", 0, 170, 5, 21, 15, nullptr, true),
        ImageDef("imgExit", 1, 0, 0, 21, 15, ClockPicture("frmClock.imgExit#1"), false),
        ImageDef("imgTimerAlarmButton", 0, 144, 11, 19, 15, nullptr, true),
        ImageDef("imgTimerAlarmButton", 1, 0, 0, 19, 15, ClockPicture("frmClock.imgTimerAlarmButton#1"), false),
        ImageDef("imgAlarmTimer", 0, 19, 12, 28, 15, nullptr, true),
        ImageDef("imgAlarmTimer", 1, 0, 0, 28, 15, ClockPicture("frmClock.imgAlarmTimer#1"), false),
        ImageDef("imgAlarmTimer", 2, 0, 0, 28, 15, ClockPicture("frmClock.imgAlarmTimer#2"), false),
        ImageDef("imgAMPM", 0, 19, 29, 28, 19, nullptr, true),
        ImageDef("imgAMPM", 1, 0, 0, 28, 19, ClockPicture("frmClock.imgAMPM#1"), false),
        ImageDef("imgAMPM", 2, 0, 0, 28, 19, ClockPicture("frmClock.imgAMPM#2"), false),
        PictureBoxDef("picTimeBig", -1, 50, 14, 91, 32, ClockPicture("frmClock.picTimeBig"), true, true),
        PictureBoxDef("picTimeMin", -1, 141, 28, 35, 18, ClockPicture("frmClock.picTimeMin"), true, true),
        PictureBoxDef("picNumberBig", -1, 0, 0, 210, 32, ClockPicture("frmClock.picNumberBig"), false),
        PictureBoxDef("picNumberMin", -1, 0, 0, 120, 18, ClockPicture("frmClock.picNumberMin"), false),
        PictureBoxDef("picAnimeStage", -1, 9, 62, 178, 137, ClockPicture("frmClock.picAnimeStage"), true),
        PictureBoxDef("picBG", -1, 0, 0, 178, 137, ClockPicture("frmClock.picBG"), false),
        PictureBoxDef("picOffScreen", -1, 0, 0, 254, 176, nullptr, false),
        PictureBoxDef("picShouji", 0, 0, 0, 82, 126, ClockPicture("frmClock.picShouji#0"), false),
        PictureBoxDef("picShouji", 1, 0, 0, 82, 127, ClockPicture("frmClock.picShouji#1"), false),
        PictureBoxDef("picChar", 0, 0, 0, 540, 120, ClockPicture("frmClock.picChar#0"), false),
        PictureBoxDef("picChar", 1, 0, 0, 540, 120, ClockPicture("frmClock.picChar#1"), false),
        PictureBoxDef("picChar", 2, 0, 0, 540, 120, ClockPicture("frmClock.picChar#2"), false),
        PictureBoxDef("picChar", 3, 0, 0, 540, 120, ClockPicture("frmClock.picChar#3"), false),
        PictureBoxDef("picChar", 4, 0, 0, 540, 120, ClockPicture("frmClock.picChar#4"), false),
        PictureBoxDef("picCharMask", 0, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#0"), false),
        PictureBoxDef("picCharMask", 1, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#1"), false),
        PictureBoxDef("picCharMask", 2, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#2"), false),
        PictureBoxDef("picCharMask", 3, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#3"), false),
        PictureBoxDef("picCharMask", 4, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#4"), false),
        PictureBoxDef("picTimer", -1, 339, 529, 135, 137, nullptr, true, true),
        TimerDef("tmrClock", 100, true),
        TimerDef("tmrAlerm", 200, false),
        TimerDef("tmrTimer", 200, false),
        TimerDef("tmrAnime", 5000, false),
        TimerDef("tmrAlermBrink", 1000, false),
    };
    return f;
}

}  // namespace

// A function-local static: it is built on the first call and then shared by every frmClock
// constructed later.
const platform::FormDef& FrmClockDef() {
    static const platform::FormDef def = MakeDef();
    return def;
}

}  // namespace tessavel
