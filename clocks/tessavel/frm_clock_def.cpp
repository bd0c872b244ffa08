// The window definition of frmClock: every control with its place, size, picture and state.
// Places of the visible controls are set again at load (LayoutClockControls).

#include "clocks/tessavel/frm_clock_def.h"

#include "clocks/tessavel/clock_state.h"
#include "clocks/tessavel/pictures.h"

namespace tessavel {

using platform::ControlDef;
using platform::ControlKind;

namespace {

ControlDef Img(const char* name, int index, int l, int t, int w, int h, const char* picture, bool visible) {
    ControlDef d;
    d.name = name;
    d.index = index;
    d.kind = ControlKind::Image;
    d.left = l, d.top = t, d.width = w, d.height = h;
    d.picture = picture ? picture : "";
    d.visible = visible;
    return d;
}

ControlDef Pic(const char* name, int index, int l, int t, int w, int h, const char* picture, bool visible,
               bool autoRedraw = false) {
    ControlDef d;
    d.name = name;
    d.index = index;
    d.kind = ControlKind::PictureBox;
    d.left = l, d.top = t, d.width = w, d.height = h;
    d.picture = picture ? picture : "";
    d.visible = visible;
    d.autoRedraw = autoRedraw;
    d.backColor = {0, 0, 0};
    return d;
}

ControlDef Tmr(const char* name, int interval, bool enabled) {
    ControlDef d;
    d.name = name;
    d.kind = ControlKind::Timer;
    d.interval = interval;
    d.enabled = enabled;
    return d;
}

platform::FormDef MakeDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = 196;
    f.height = 210;
    f.picture = ClockPicture("frmClock");
    f.autoRedraw = true;
    f.keyPreview = true;
    f.controls = {
        Img("imgExit", 0, 170, 5, 21, 15, nullptr, true),
        Img("imgExit", 1, 0, 0, 21, 15, ClockPicture("frmClock.imgExit#1"), false),
        Img("imgTimerAlarmButton", 0, 144, 11, 19, 15, nullptr, true),
        Img("imgTimerAlarmButton", 1, 0, 0, 19, 15, ClockPicture("frmClock.imgTimerAlarmButton#1"), false),
        Img("imgAlarmTimer", 0, 19, 12, 28, 15, nullptr, true),
        Img("imgAlarmTimer", 1, 0, 0, 28, 15, ClockPicture("frmClock.imgAlarmTimer#1"), false),
        Img("imgAlarmTimer", 2, 0, 0, 28, 15, ClockPicture("frmClock.imgAlarmTimer#2"), false),
        Img("imgAMPM", 0, 19, 29, 28, 19, nullptr, true),
        Img("imgAMPM", 1, 0, 0, 28, 19, ClockPicture("frmClock.imgAMPM#1"), false),
        Img("imgAMPM", 2, 0, 0, 28, 19, ClockPicture("frmClock.imgAMPM#2"), false),
        Pic("picTimeBig", -1, 50, 14, 91, 32, ClockPicture("frmClock.picTimeBig"), true, true),
        Pic("picTimeMin", -1, 141, 28, 35, 18, ClockPicture("frmClock.picTimeMin"), true, true),
        Pic("picNumberBig", -1, 0, 0, 210, 32, ClockPicture("frmClock.picNumberBig"), false),
        Pic("picNumberMin", -1, 0, 0, 120, 18, ClockPicture("frmClock.picNumberMin"), false),
        Pic("picAnimeStage", -1, 9, 62, 178, 137, ClockPicture("frmClock.picAnimeStage"), true),
        Pic("picBG", -1, 0, 0, 178, 137, ClockPicture("frmClock.picBG"), false),
        Pic("picOffScreen", -1, 0, 0, 254, 176, nullptr, false),
        Pic("picShouji", 0, 0, 0, 82, 126, ClockPicture("frmClock.picShouji#0"), false),
        Pic("picShouji", 1, 0, 0, 82, 127, ClockPicture("frmClock.picShouji#1"), false),
        Pic("picChar", 0, 0, 0, 540, 120, ClockPicture("frmClock.picChar#0"), false),
        Pic("picChar", 1, 0, 0, 540, 120, ClockPicture("frmClock.picChar#1"), false),
        Pic("picChar", 2, 0, 0, 540, 120, ClockPicture("frmClock.picChar#2"), false),
        Pic("picChar", 3, 0, 0, 540, 120, ClockPicture("frmClock.picChar#3"), false),
        Pic("picChar", 4, 0, 0, 540, 120, ClockPicture("frmClock.picChar#4"), false),
        Pic("picCharMask", 0, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#0"), false),
        Pic("picCharMask", 1, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#1"), false),
        Pic("picCharMask", 2, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#2"), false),
        Pic("picCharMask", 3, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#3"), false),
        Pic("picCharMask", 4, 0, 0, 540, 120, ClockPicture("frmClock.picCharMask#4"), false),
        Pic("picTimer", -1, 339, 529, 135, 137, nullptr, true, true),
        Tmr("tmrClock", 100, true),
        Tmr("tmrAlerm", 200, false),
        Tmr("tmrTimer", 200, false),
        Tmr("tmrAnime", 5000, false),
        Tmr("tmrAlermBrink", 1000, false),
    };
    return f;
}

}  // namespace

const platform::FormDef& FrmClockDef() {
    static const platform::FormDef def = MakeDef();
    return def;
}

}  // namespace tessavel
