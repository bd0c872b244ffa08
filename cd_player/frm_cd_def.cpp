// The window definition of frmCD: every control with its place, size, picture and state. The
// hidden twins and strips lie outside the window's outline and are never shown.

#include "cd_player/frm_cd.h"

#include "cd_player/pictures.h"
#include "cd_player/state.h"
#include "window_helpers/control_defs.h"

namespace vinoreo {

using clocks::ImageDef;
using clocks::PictureBoxDef;
using clocks::TimerDef;

namespace {

// Takes the definition by value and returns it with enabled cleared; all seven transport buttons
// are built this way, so they start unusable.
platform::ControlDef Disabled(platform::ControlDef d) {
    d.enabled = false;
    return d;
}

// Builds the form definition once: a borderless window kept out of the taskbar, sized by
// kWindowWidth and kWindowHeight, with the player's face as its picture.
platform::FormDef MakeDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = kWindowWidth;
    f.height = kWindowHeight;
    f.picture = PlayerPicture("frmCD");
    // White fills any area the face picture does not cover.
    f.backColor = {255, 255, 255};
    f.autoRedraw = true;
    // The visible images carry no picture and stay blank until a handler copies one from the
    // hidden twin of the same name and index, placed at 0, 0 with its last flag false. Each twin
    // matches its control's size: the wide transport button 2 (120 x 16) matches imgBufferButton
    // 2, and the others are 40 x 16. The setting rows are listed as 2, 1, 3, so mode 2 lies
    // leftmost and topmost, mode 1 in the middle and mode 3 to the right and lowest.
    f.controls = {
        PictureBoxDef("picTrack", -1, 20, 30, 56, 50, PlayerPicture("frmCD.picTrack"), true, true),
        PictureBoxDef("picTime", -1, 130, 40, 80, 40, PlayerPicture("frmCD.picTime"), true, true),
        PictureBoxDef("picAnimeStage", -1, 10, 110, 210, 120, PlayerPicture("frmCD.picAnimeStage"), true, true),
        ImageDef("imgSettingDisp", 2, 76, 44, 42, 8, nullptr, true),
        ImageDef("imgSettingDisp", 1, 76, 53, 42, 8, nullptr, true),
        ImageDef("imgSettingDisp", 3, 76, 62, 42, 8, nullptr, true),
        ImageDef("imgSetting", 2, 24, 88, 64, 20, nullptr, true),
        ImageDef("imgSetting", 1, 88, 88, 64, 20, nullptr, true),
        ImageDef("imgSetting", 3, 152, 88, 64, 20, nullptr, true),
        Disabled(ImageDef("imgButton", 2, 16, 256, 120, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 6, 136, 256, 40, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 5, 176, 256, 40, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 0, 16, 272, 40, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 1, 56, 272, 40, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 3, 96, 272, 40, 16, nullptr, true)),
        Disabled(ImageDef("imgButton", 4, 136, 272, 40, 16, nullptr, true)),
        ImageDef("imgEject", -1, 184, 272, 32, 16, nullptr, true),
        ImageDef("imgExit", -1, 201, 8, 23, 17, nullptr, true),
        ImageDef("imgBufferButton", 0, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#0"), false),
        ImageDef("imgBufferButton", 1, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#1"), false),
        ImageDef("imgBufferButton", 2, 0, 0, 120, 16, PlayerPicture("frmCD.imgBufferButton#2"), false),
        ImageDef("imgBufferButton", 3, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#3"), false),
        ImageDef("imgBufferButton", 4, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#4"), false),
        ImageDef("imgBufferButton", 5, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#5"), false),
        ImageDef("imgBufferButton", 6, 0, 0, 40, 16, PlayerPicture("frmCD.imgBufferButton#6"), false),
        ImageDef("imgBufferEject", -1, 0, 0, 32, 16, PlayerPicture("frmCD.imgBufferEject"), false),
        ImageDef("imgBufferExit", -1, 0, 0, 23, 17, PlayerPicture("frmCD.imgBufferExit"), false),
        ImageDef("imgSettingBuffer", 1, 0, 0, 64, 20, PlayerPicture("frmCD.imgSettingBuffer#1"), false),
        ImageDef("imgSettingBuffer", 2, 0, 0, 64, 20, PlayerPicture("frmCD.imgSettingBuffer#2"), false),
        ImageDef("imgSettingBuffer", 3, 0, 0, 64, 20, PlayerPicture("frmCD.imgSettingBuffer#3"), false),
        ImageDef("imgSettingDispBuffer", 1, 0, 0, 42, 8, PlayerPicture("frmCD.imgSettingDispBuffer#1"), false),
        ImageDef("imgSettingDispBuffer", 2, 0, 0, 42, 8, PlayerPicture("frmCD.imgSettingDispBuffer#2"), false),
        ImageDef("imgSettingDispBuffer", 3, 0, 0, 42, 8, PlayerPicture("frmCD.imgSettingDispBuffer#3"), false),
        PictureBoxDef("picBG", -1, 0, 0, 210, 120, PlayerPicture("frmCD.picBG"), false),
        PictureBoxDef("picOffScreen", -1, 0, 0, 210, 120, nullptr, false, true),
        PictureBoxDef("picChar", 0, 0, 0, 700, 120, PlayerPicture("frmCD.picChar#0"), false),
        PictureBoxDef("picChar", 1, 0, 0, 700, 120, PlayerPicture("frmCD.picChar#1"), false),
        PictureBoxDef("picChar", 2, 0, 0, 700, 120, PlayerPicture("frmCD.picChar#2"), false),
        PictureBoxDef("picChar", 3, 0, 0, 700, 120, PlayerPicture("frmCD.picChar#3"), false),
        PictureBoxDef("picChar", 4, 0, 0, 700, 120, PlayerPicture("frmCD.picChar#4"), false),
        PictureBoxDef("picCharMask", 0, 0, 0, 700, 120, PlayerPicture("frmCD.picCharMask#0"), false),
        PictureBoxDef("picCharMask", 1, 0, 0, 700, 120, PlayerPicture("frmCD.picCharMask#1"), false),
        PictureBoxDef("picCharMask", 2, 0, 0, 700, 120, PlayerPicture("frmCD.picCharMask#2"), false),
        PictureBoxDef("picCharMask", 3, 0, 0, 700, 120, PlayerPicture("frmCD.picCharMask#3"), false),
        PictureBoxDef("picCharMask", 4, 0, 0, 700, 120, PlayerPicture("frmCD.picCharMask#4"), false),
        PictureBoxDef("picNumber_Big", 0, 0, 0, 240, 33, PlayerPicture("frmCD.picNumber_Big#0"), false),
        PictureBoxDef("picNumber_Big", 1, 0, 0, 240, 33, PlayerPicture("frmCD.picNumber_Big#1"), false),
        PictureBoxDef("picNumber_Min", 0, 0, 0, 160, 32, PlayerPicture("frmCD.picNumber_Min#0"), false),
        PictureBoxDef("picNumber_Min", 1, 0, 0, 160, 32, PlayerPicture("frmCD.picNumber_Min#1"), false),
        PictureBoxDef("picNumber_Min", 2, 0, 0, 160, 32, PlayerPicture("frmCD.picNumber_Min#2"), false),
        PictureBoxDef("picNumber_Min", 3, 0, 0, 160, 32, PlayerPicture("frmCD.picNumber_Min#3"), false),
        PictureBoxDef("picKoron", -1, 0, 0, 10, 32, PlayerPicture("frmCD.picKoron"), false),
        PictureBoxDef("picKoronMask", -1, 0, 0, 10, 32, PlayerPicture("frmCD.picKoronMask"), false),
        TimerDef("TimerAnime", 200, false),
    };
    // The filled definition is returned by value to the static below.
    return f;
}

}  // namespace

const platform::FormDef& FrmCDDef() {
    // The function-local static is built on the first call and kept for the program's lifetime, so
    // the reference that frmCD's constructor passes to Form never dangles.
    static const platform::FormDef def = MakeDef();
    return def;
}

}  // namespace vinoreo
