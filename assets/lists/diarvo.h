#pragma once
// Pictures of the calendar: the four season backgrounds of the window (character, month and
// close buttons drawn in, calm fields under the labels, the month picture and the note), the
// pressed looks of the three buttons and today's mark of each season.
#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kDiarvo[] = {
    Plain("frmCalender.imgBGBuffer", 0, 256, 480, "window background, spring (March to May): ユリス, buttons at rest"),
    Plain("frmCalender.imgBGBuffer", 1, 256, 480, "window background, summer (June to August): ユリス in a yukata"),
    Plain("frmCalender.imgBGBuffer", 2, 256, 480, "window background, autumn (September to November)"),
    Plain("frmCalender.imgBGBuffer", 3, 256, 480, "window background, winter (December to February): ユリス in her coat"),
    Plain("frmCalender.picTodayMark", 0, 16, 16, "today's mark, spring: a blossom"),
    Plain("frmCalender.picTodayMark", 1, 16, 16, "today's mark, summer: a sun"),
    Plain("frmCalender.picTodayMark", 2, 16, 16, "today's mark, autumn: a maple leaf"),
    Plain("frmCalender.picTodayMark", 3, 16, 16, "today's mark, winter: a snowflake"),
    Plain("frmCalender.imgBeforeMonthBuffer", -1, 28, 24, "previous month button, pressed"),
    Plain("frmCalender.imgNextMonthBuffer", -1, 28, 24, "next month button, pressed"),
    Plain("frmCalender.imgExitBuffer", -1, 20, 16, "close button, pressed"),
};

}  // namespace assets::lists
