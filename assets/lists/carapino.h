#pragma once
// Pictures of the turtle saver: the sheets of リネア, ルッカ, モルネ and the turtle みぽ with
// their masks, and the still shown in the preview. The scene plays on black; it has no background.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kCarapino[] = {
    Strip("frmImageBuffer.picChar", 0, 5, 60, 120,
          "figure 0, リネア: walking left (3), standing, talking"),
    Strip("frmImageBuffer.picChar", 1, 5, 60, 120,
          "figure 1, ルッカ: walking left (3), standing, talking"),
    Strip("frmImageBuffer.picChar", 2, 10, 60, 120,
          "モルネ: walking right (3), the stop, turning and bowing to make way (4), listening, talking"),
    Strip("frmImageBuffer.picChar", 3, 7, 40, 40,
          "みぽ, facing left: walking (3), rising (2), coming down (2)"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 5, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 1, 5, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 2, 10, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 3, 7, 40, 40),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
