#pragma once
// Pictures of the hacking saver: the scene's background, the two figure sheets with their masks,
// and the still shown in the preview.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kCodrixa[] = {
    Plain("frmImageBuffer.picBG", -1, 360, 260, "the wooden house front"),
    Strip("frmImageBuffer.picChar", 0, 10, 60, 120,
          "the hacker: visor down typing (2 hand poses), visor up talking, eyes closed, finger raised"),
    Strip("frmImageBuffer.picChar", 1, 14, 60, 120,
          "the girl in the beret: front, turned towards the hacker, face red; blinking and talking"),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 0, 10, 60, 120),
    MaskOf("frmImageBuffer.picCharMask", "frmImageBuffer.picChar", 1, 14, 60, 120),
    Plain("frmPreview.picPreview", 0, 153, 113, "preview still of the scene"),
};

}  // namespace assets::lists
