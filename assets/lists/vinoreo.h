/*
 * Lists the CD player's pictures: the face, the unlit displays, the empty stage, the lit or
 * pressed button looks, five dancing heroines with masks, and the digits and colon of the track
 * and time displays. Unlike the two clocks, it adds no character window entries.
 */
#pragma once
// Pictures of the CD player.
#include "assets/picture_list.h"

namespace assets::lists {

// Thirty-eight entries. Play is 120 wide while the other transport buttons are 40, and the button
// index 0..6 picks which one. The setting buttons and indicators are listed from index 1, one per
// mode: repeat all, random, repeat one. Each digit place has its own ten-cell set, chosen by
// index. Two 24-wide track digits take 48 of the 56-wide track display. Four 16-wide time digits
// and the 10-wide colon take 74 of 80. Each heroine's strip has seven 100x120 frames, with frame 3
// at rest, and a mask of the same index, count and size. picKoronMask is a plain picture of the
// dim colon, not a MaskOf entry, so it is shown in place of picKoron on odd seconds.
inline constexpr PictureEntry kVinoreo[] = {
    Plain("frmCD", -1, 232, 304, "the player's face: displays, stage, mode and transport buttons"),
    Plain("frmCD.picTrack", -1, 56, 50, "track display, unlit"),
    Plain("frmCD.picTime", -1, 80, 40, "time display, unlit"),
    Plain("frmCD.picAnimeStage", -1, 210, 120, "the empty stage"),
    Plain("frmCD.picBG", -1, 210, 120, "the empty stage"),
    Plain("frmCD.imgBufferButton", 0, 40, 16, "previous track, pressed"),
    Plain("frmCD.imgBufferButton", 1, 40, 16, "rewind, pressed"),
    Plain("frmCD.imgBufferButton", 2, 120, 16, "play, lit"),
    Plain("frmCD.imgBufferButton", 3, 40, 16, "fast forward, pressed"),
    Plain("frmCD.imgBufferButton", 4, 40, 16, "next track, pressed"),
    Plain("frmCD.imgBufferButton", 5, 40, 16, "stop, pressed"),
    Plain("frmCD.imgBufferButton", 6, 40, 16, "pause, pressed"),
    Plain("frmCD.imgBufferEject", -1, 32, 16, "eject, pressed"),
    Plain("frmCD.imgBufferExit", -1, 23, 17, "close, pressed"),
    Plain("frmCD.imgSettingBuffer", 1, 64, 20, "repeat all button, lit"),
    Plain("frmCD.imgSettingBuffer", 2, 64, 20, "random button, lit"),
    Plain("frmCD.imgSettingBuffer", 3, 64, 20, "repeat one button, lit"),
    Plain("frmCD.imgSettingDispBuffer", 1, 42, 8, "repeat all indicator, lit"),
    Plain("frmCD.imgSettingDispBuffer", 2, 42, 8, "random indicator, lit"),
    Plain("frmCD.imgSettingDispBuffer", 3, 42, 8, "repeat one indicator, lit"),
    Strip("frmCD.picChar", 0, 7, 100, 120, "heroine 0 dancing, frame 3 at rest"),
    Strip("frmCD.picChar", 1, 7, 100, 120, "heroine 1 dancing, frame 3 at rest"),
    Strip("frmCD.picChar", 2, 7, 100, 120, "heroine 2 dancing, frame 3 at rest"),
    Strip("frmCD.picChar", 3, 7, 100, 120, "heroine 3 dancing, frame 3 at rest"),
    Strip("frmCD.picChar", 4, 7, 100, 120, "heroine 4 dancing, frame 3 at rest"),
    MaskOf("frmCD.picCharMask", "frmCD.picChar", 0, 7, 100, 120),
    MaskOf("frmCD.picCharMask", "frmCD.picChar", 1, 7, 100, 120),
    MaskOf("frmCD.picCharMask", "frmCD.picChar", 2, 7, 100, 120),
    MaskOf("frmCD.picCharMask", "frmCD.picChar", 3, 7, 100, 120),
    MaskOf("frmCD.picCharMask", "frmCD.picChar", 4, 7, 100, 120),
    Cells("frmCD.picNumber_Big", 0, 10, 24, 33, "digits 0..9: tens of the track"),
    Cells("frmCD.picNumber_Big", 1, 10, 24, 33, "digits 0..9: units of the track"),
    Cells("frmCD.picNumber_Min", 0, 10, 16, 32, "digits 0..9: tens of the minutes"),
    Cells("frmCD.picNumber_Min", 1, 10, 16, 32, "digits 0..9: units of the minutes"),
    Cells("frmCD.picNumber_Min", 2, 10, 16, 32, "digits 0..9: tens of the seconds"),
    Cells("frmCD.picNumber_Min", 3, 10, 16, 32, "digits 0..9: units of the seconds"),
    Plain("frmCD.picKoron", -1, 10, 32, "colon place, even seconds: lit"),
    Plain("frmCD.picKoronMask", -1, 10, 32, "colon place, odd seconds: dim"),
};

}  // namespace assets::lists
