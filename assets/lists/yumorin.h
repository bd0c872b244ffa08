#pragma once
// Pictures of the bath saver: the bath of blue tiles with its wooden tub and steam, the six
// figures in bath towels (ペルノ, ルッカ, フィッカ, ティミ, ザビナ, ユリス) with their masks, the
// two effects of the tickling ending with their mask, and the still shown in the preview.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kYumorin[] = {
    Plain("frmImageBuffer.picBG", -1, 420, 240, "the bath: blue tiles, the wooden tub, steam; water line at row 150"),
    Strip("frmImageBuffer.picChar", 0, 8, 60, 120,
          "ペルノ in the water: sliding in, standing, talking, smiling, waving, hands together, trembling, "
          "tickled laughing"),
    Strip("frmImageBuffer.picChar", 1, 5, 60, 120,
          "ルッカ: wading in, standing, talking, leaving, laughing"),
    Strip("frmImageBuffer.picChar", 2, 5, 60, 120,
          "フィッカ: jumping (whole figure), standing, sidling up, leaving, tickling"),
    Strip("frmImageBuffer.picChar", 3, 4, 60, 120, "ティミ: wading in, standing, leaving, laughing"),
    Strip("frmImageBuffer.picChar", 4, 4, 60, 120, "ザビナ: wading in, standing, leaving, laughing"),
    Strip("frmImageBuffer.picChar", 5, 4, 60, 120, "ユリス: wading in, standing, leaving, laughing"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 8, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 1, 5, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 2, 5, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 3, 4, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 4, 4, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 5, 4, 60, 120),
    Strip("frmImageBuffer.picEffect", -1, 2, 120, 120, "effects: a splash of hot water, a burst of laughter"),
    MaskOf("frmImageBuffer.picEffectMask", "frmImageBuffer.picEffect", -1, 2, 120, 120),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
