#pragma once
// Pictures of the launcher: the window's background, the six characters' strips (copied to the
// canvas without a mask), the chosen look of each character button and the pressed close button.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kPortelle[] = {
    Plain("Form1", -1, 228, 204,
          "the window: title, the six character buttons unchosen, the close button at rest, the frames of "
          "the canvas and of the five slots"),
    Cells("Form1.picDown", 0, 4, 120, 120, "ペルノ: normal, eyes closed, launch poses 0 and 1"),
    Cells("Form1.picDown", 1, 4, 120, 120, "ティミ: normal, eyes closed, launch poses 0 and 1"),
    Cells("Form1.picDown", 2, 4, 120, 120, "ザビナ: normal, eyes closed, launch poses 0 and 1"),
    Cells("Form1.picDown", 3, 4, 120, 120, "フィッカ: normal, eyes closed, launch poses 0 and 1"),
    Cells("Form1.picDown", 4, 4, 120, 120, "ユリス: normal, eyes closed, launch poses 0 and 1"),
    Cells("Form1.picDown", 5, 4, 120, 120, "みぽ: normal, eyes closed, launch poses 0 and 1"),
    Plain("Form1.imgChengeButtonUp", 0, 50, 18, "ペルノ's button, chosen"),
    Plain("Form1.imgChengeButtonUp", 1, 50, 18, "ティミ's button, chosen"),
    Plain("Form1.imgChengeButtonUp", 2, 50, 18, "ザビナ's button, chosen"),
    Plain("Form1.imgChengeButtonUp", 3, 50, 18, "フィッカ's button, chosen"),
    Plain("Form1.imgChengeButtonUp", 4, 50, 18, "ユリス's button, chosen"),
    Plain("Form1.imgChengeButtonUp", 5, 50, 18, "みぽ's button, chosen"),
    Plain("Form1.imgEndBuffer", -1, 24, 24, "the close button, pressed"),
};

}  // namespace assets::lists
