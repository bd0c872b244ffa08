/*
 * Lists the bath clock's pictures: window, time digits, indicators, the bath scene with five
 * heroines, then the shared character window. The picture_list.h helpers come in through
 * character_window.h, and the macro is expanded last in the array.
 */
#pragma once
// Pictures of the bath clock.
#include "assets/lists/character_window.h"

namespace assets::lists {

// The alarm indicator has four states. Index 0 is the picture as loaded, and 3 is also idle. AM
// and PM start at index 1. Each digit set holds as many cells as its place can show: hour tens 2
// (0, 1), minute tens 6 (0..5), units 10. The colon alternates between indices 0 and 1 on odd and
// even seconds. The stage and screen buffer both hold the 212x100 empty bath. Each heroine has six
// 60x100 frames, with a mask of matching index, count and size. The last mask line ends in a comma
// so the macro can follow.
inline constexpr PictureEntry kLumasol[] = {
    Plain("frmClock", -1, 230, 170, "window background: frame, top strip, bath"),
    Plain("frmClock.imgAlarmTimer", 0, 22, 22, "indicator as loaded: idle"),
    Plain("frmClock.imgAlarmTimer", 1, 22, 22, "countdown running"),
    Plain("frmClock.imgAlarmTimer", 2, 22, 22, "alarm armed"),
    Plain("frmClock.imgAlarmTimer", 3, 22, 22, "idle"),
    Plain("frmClock.imgAMPM", 1, 31, 26, "AM"),
    Plain("frmClock.imgAMPM", 2, 31, 26, "PM"),
    Plain("frmClock.picTimr", -1, 92, 26, "time field"),
    Cells("frmClock.picHour00", -1, 2, 20, 26, "digits 0, 1: tens of the hour"),
    Cells("frmClock.picHour0", -1, 10, 20, 26, "digits 0..9: units of the hour"),
    Cells("frmClock.picMin00", -1, 6, 20, 26, "digits 0..5: tens of the minute"),
    Cells("frmClock.picMin0", -1, 10, 20, 26, "digits 0..9: units of the minute"),
    Plain("frmClock.picKoron", 0, 12, 26, "colon, odd seconds"),
    Plain("frmClock.picKoron", 1, 12, 26, "colon, even seconds"),
    Plain("frmClock.picExitButton", -1, 52, 52, "exit button, upper-right triangle"),
    Plain("frmClock.picExitButtonBuffer", -1, 52, 52, "pressed exit button"),
    Plain("frmClock.picAnimeStage", -1, 212, 100, "the empty bath"),
    Plain("frmImageBuffer.picScreenBuffer", -1, 212, 100, "the empty bath"),
    Strip("frmImageBuffer.picChar", 0, 6, 60, 100, "heroine 0 in the bath"),
    Strip("frmImageBuffer.picChar", 1, 6, 60, 100, "heroine 1 in the bath"),
    Strip("frmImageBuffer.picChar", 2, 6, 60, 100, "heroine 2 in the bath"),
    Strip("frmImageBuffer.picChar", 3, 6, 60, 100, "heroine 3 in the bath"),
    Strip("frmImageBuffer.picChar", 4, 6, 60, 100, "heroine 4 in the bath"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 6, 60, 100),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 1, 6, 60, 100),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 2, 6, 60, 100),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 3, 6, 60, 100),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 4, 6, 60, 100),
    ASSETS_CHARACTER_WINDOW_PICTURES,
};

}  // namespace assets::lists
