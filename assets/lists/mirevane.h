#pragma once
// Pictures of the mascot: the five keyed strips of its sets (figures on a ledge on the key
// colour; each frame's top-left pixel is the key).
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kMirevane[] = {
    Cells("Form1.picChar", 0, 7, 60, 60, "ペルノ: sitting, aside, happy, sitting, talking, waving, waving talking"),
    Cells("Form1.picChar", 1, 6, 60, 60, "ルッカ: sitting, aside, thinking, waving, waving laughing, happy"),
    Cells("Form1.picChar", 2, 6, 120, 60, "ザビナ: sword on the shoulder, step low, step raised, swing level, down, end"),
    Cells("Form1.picChar", 3, 7, 120, 60, "ティミ＆フィッカ: sitting, フィッカ talking, ティミ talking, dance 3..6"),
    Cells("Form1.picChar", 4, 4, 120, 60, "リネア・グスタ・みぽ: sitting, グスタ talking, リネア and みぽ talking, off they go"),
};

}  // namespace assets::lists
