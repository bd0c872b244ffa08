#pragma once
// Pictures of the falling-heroine saver: フィッカ's one strip on black (drawn without a mask) and
// the still shown in the preview.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kFikkaro[] = {
    Cells("frmImageBuffer.picChar", 0, 12, 100, 120,
          "フィッカ on black: leaping, peeking up (2), running left (3), running right (2), "
          "large face waving (2), large face laughing (2)"),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
