/*
 * Lists the dress-up clock's pictures: window, pressed buttons, indicators, two digit sizes, the
 * room with its sliding doors, five heroines with masks, then the shared character window from
 * character_window.h.
 */
#pragma once
// Pictures of the dress-up clock.
#include "assets/lists/character_window.h"

namespace assets::lists {

// The exit, settings, indicator and AM/PM entries are listed from index 1. The large time field
// fits its digits exactly: two 21-wide digits, the 7-wide colon at x 43..49, then two more digits
// make 2 x 21 + 7 + 2 x 21 = 91. The stage and background hold the same 178x137 room. The two door
// pictures differ in height, 126 and 127. Each heroine's nine frames are three outfits times three
// poses, and the masks repeat the same parameters.
inline constexpr PictureEntry kTessavel[] = {
    Plain("frmClock", -1, 196, 210, "window background: frame, top strip, room"),
    Plain("frmClock.imgExit", 1, 21, 15, "pressed exit button"),
    Plain("frmClock.imgTimerAlarmButton", 1, 19, 15, "pressed settings button"),
    Plain("frmClock.imgAlarmTimer", 1, 28, 15, "countdown indicator"),
    Plain("frmClock.imgAlarmTimer", 2, 28, 15, "alarm indicator"),
    Plain("frmClock.imgAMPM", 1, 28, 19, "AM lit"),
    Plain("frmClock.imgAMPM", 2, 28, 19, "PM lit"),
    Plain("frmClock.picTimeBig", -1, 91, 32, "black field with a colon at x 43..49"),
    Plain("frmClock.picTimeMin", -1, 35, 18, "black field with a colon at x 0..8"),
    Cells("frmClock.picNumberBig", -1, 10, 21, 32, "digits 0..9"),
    Cells("frmClock.picNumberMin", -1, 10, 12, 18, "digits 0..9"),
    Plain("frmClock.picAnimeStage", -1, 178, 137, "room with the doorway open"),
    Plain("frmClock.picBG", -1, 178, 137, "room with the doorway open"),
    Plain("frmClock.picShouji", 0, 82, 126, "moving sliding door"),
    Plain("frmClock.picShouji", 1, 82, 127, "fixed sliding door, 50 wide at the left"),
    Strip("frmClock.picChar", 0, 9, 60, 120, "heroine 0: 3 outfits x 3 poses"),
    Strip("frmClock.picChar", 1, 9, 60, 120, "heroine 1: 3 outfits x 3 poses"),
    Strip("frmClock.picChar", 2, 9, 60, 120, "heroine 2: 3 outfits x 3 poses"),
    Strip("frmClock.picChar", 3, 9, 60, 120, "heroine 3: 3 outfits x 3 poses"),
    Strip("frmClock.picChar", 4, 9, 60, 120, "heroine 4: 3 outfits x 3 poses"),
    MaskOf("frmClock.picCharMask", "frmClock.picChar", 0, 9, 60, 120),
    MaskOf("frmClock.picCharMask", "frmClock.picChar", 1, 9, 60, 120),
    MaskOf("frmClock.picCharMask", "frmClock.picChar", 2, 9, 60, 120),
    MaskOf("frmClock.picCharMask", "frmClock.picChar", 3, 9, 60, 120),
    MaskOf("frmClock.picCharMask", "frmClock.picChar", 4, 9, 60, 120),
    ASSETS_CHARACTER_WINDOW_PICTURES,
};

}  // namespace assets::lists
