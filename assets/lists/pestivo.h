#pragma once
// Pictures of the nuisance saver: the room of paper doors and straw mats, フィッカ's sheet, the
// studying pair with their low table, the masks, and the still shown in the preview.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kPestivo[] = {
    Plain("frmImageBuffer.picBG", -1, 380, 230, "the room: shoji and tatami"),
    Strip("frmImageBuffer.picChar", 0, 6, 100, 120,
          "フィッカ: leaping arms spread, running, leaping laughing, standing laughing, standing smiling, "
          "crouching"),
    Strip("frmImageBuffer.picChar", 1, 6, 180, 120,
          "the pair at their low table: writing (2), annoyed (2), turned away angry, sighing"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 6, 100, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 1, 6, 180, 120),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
