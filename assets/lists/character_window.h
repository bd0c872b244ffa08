/*
 * Holds the alarm and countdown character window's entries in one macro, which the bath clock and
 * dress-up clock lists each expand at the end of their own arrays, so both carry the same fourteen
 * entries.
 */
#pragma once
// The alarm and countdown character window, carried by both clocks.
#include "assets/picture_list.h"

// A macro rather than an array, because it must expand inside another array's braced initializer.
// Names carry assets:: so it expands from any namespace. The last entry has no trailing comma, so
// the comma comes from the including list. Each MaskOf repeats its strip's control index, frame
// count and size: heroines 0..4 have two 120x120 frames each. The turtle uses index -1, a single
// control with one 86x46 frame.
#define ASSETS_CHARACTER_WINDOW_PICTURES                                                          \
    assets::Plain("frmChar.picBG", 0, 208, 224, "alarm background: frame and bubble"),           \
    assets::Plain("frmChar.picBG", 1, 208, 224, "countdown background: frame and bubble"),      \
    assets::Strip("frmChar.picTimerChar", 0, 2, 120, 120, "heroine 0: mouth closed, open"),      \
    assets::Strip("frmChar.picTimerChar", 1, 2, 120, 120, "heroine 1: mouth closed, open"),      \
    assets::Strip("frmChar.picTimerChar", 2, 2, 120, 120, "heroine 2: mouth closed, open"),      \
    assets::Strip("frmChar.picTimerChar", 3, 2, 120, 120, "heroine 3: mouth closed, open"),      \
    assets::Strip("frmChar.picTimerChar", 4, 2, 120, 120, "heroine 4: mouth closed, open"),      \
    assets::MaskOf("frmChar.picTimerCharMask", "frmChar.picTimerChar", 0, 2, 120, 120),           \
    assets::MaskOf("frmChar.picTimerCharMask", "frmChar.picTimerChar", 1, 2, 120, 120),           \
    assets::MaskOf("frmChar.picTimerCharMask", "frmChar.picTimerChar", 2, 2, 120, 120),           \
    assets::MaskOf("frmChar.picTimerCharMask", "frmChar.picTimerChar", 3, 2, 120, 120),           \
    assets::MaskOf("frmChar.picTimerCharMask", "frmChar.picTimerChar", 4, 2, 120, 120),           \
    assets::Strip("frmChar.picCharMipo", -1, 1, 86, 46, "the turtle"),                            \
    assets::MaskOf("frmChar.picCharMipoMask", "frmChar.picCharMipo", -1, 1, 86, 46)
