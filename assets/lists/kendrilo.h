/*
 * Lists the sword saver's compiled-in pictures by control name and index. The Pic functions in
 * kendrilo_pictures.h pass this array to CheckedKey, so a name missing here fails at compile time.
 * The all.h table also lists it under "kendrilo".
 */
#pragma once
// Pictures of the sword saver: ten full-screen wallpapers of 16 colours, ザビナ's sheet with its
// mask, and the still shown in the preview.
#include "assets/picture_list.h"

namespace assets::lists {

// Thirteen entries. The ten 640x480 wallpapers share one control and are told apart only by index
// 0..9. ザビナ's strip has eight 180x120 frames, and its mask repeats index 0, count 8 and the same
// size, so the two line up frame by frame.
inline constexpr PictureEntry kKendrilo[] = {
    Plain("frmImageBuffer.picScreenBuffer", 0, 640, 480, "wallpaper 0: a town's roofs under the moon"),
    Plain("frmImageBuffer.picScreenBuffer", 1, 640, 480, "wallpaper 1: a tatami room lit by a lamp"),
    Plain("frmImageBuffer.picScreenBuffer", 2, 640, 480, "wallpaper 2: a shrine gate at night"),
    Plain("frmImageBuffer.picScreenBuffer", 3, 640, 480, "wallpaper 3: the bath with its wooden tub"),
    Plain("frmImageBuffer.picScreenBuffer", 4, 640, 480, "wallpaper 4: a bamboo grove by moonlight"),
    Plain("frmImageBuffer.picScreenBuffer", 5, 640, 480, "wallpaper 5: a study with a low table"),
    Plain("frmImageBuffer.picScreenBuffer", 6, 640, 480, "wallpaper 6: a bridge over a night river"),
    Plain("frmImageBuffer.picScreenBuffer", 7, 640, 480, "wallpaper 7: a veranda with paper lanterns"),
    Plain("frmImageBuffer.picScreenBuffer", 8, 640, 480, "wallpaper 8: mountains under the stars"),
    Plain("frmImageBuffer.picScreenBuffer", 9, 640, 480, "wallpaper 9: a dressing room of the clock's stage"),
    Strip("frmImageBuffer.picChar", 0, 8, 180, 120,
          "ザビナ facing left: walking (sword low, raised), the swing (level, down, its end), salute, sword on "
          "the shoulder, sword lowered"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 8, 180, 120),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
