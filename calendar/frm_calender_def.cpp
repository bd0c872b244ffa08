// The window definition of frmCalender. The hidden pictures lie outside the window's outline
// and are never shown.

#include "calendar/frm_calender.h"

#include "calendar/pictures.h"
#include "calendar/state.h"
#include "window_helpers/control_defs.h"

namespace diarvo {

using clocks::ImageDef;
using clocks::TimerDef;
using platform::ControlDef;
using platform::ControlKind;

namespace {

// kGreen colours the year and month numbers; kYoteiBack is the background of picTodayYotei, the
// heading strip that sits just above lblMemo.
constexpr platform::Color kGreen{0, 0x80, 0};
constexpr platform::Color kYoteiBack{0xFD, 0xF9, 0xC9};

// Starts from the shared picture box definition and then sets only its background colour, because
// the helper takes no argument for it.
ControlDef Box(const char* name, int index, int left, int top, int width, int height, const char* picture,
               bool visible, platform::Color back) {
    ControlDef d = clocks::PictureBoxDef(name, index, left, top, width, height, picture, visible, true);
    d.backColor = back;
    return d;
}

// Every label built here is bold, and its font size is given in pixels, as listed above the
// control list in MakeDef.
ControlDef Text(const char* name, int left, int top, int width, int height, const char* caption,
                platform::Color fore, int pixels, bool transparent, platform::Alignment align) {
    return {.name = name, .kind = ControlKind::Label, .left = left, .top = top, .width = width, .height = height,
            .caption = caption, .foreColor = fore, .transparent = transparent, .alignment = align,
            .fontPixels = pixels, .bold = true};
}

// The visible controls come first, each at its place on the picture, and the hidden ones follow at
// 0, 0. An index of -1 marks a single control, while 0..3 and 0..1 fill the arrays imgBGBuffer,
// picTodayMark and picBuffer. Timer1 ticks every 1000 ms from the start. The two picBuffer layers
// are 147 high, 12 more than picCalender's 135; one has a white background and the other a black
// one. Each pressed-look buffer has the size of the button it covers, for example 28 x 24 for
// imgBeforeMonth.
platform::FormDef MakeDef() {
    using platform::Alignment;
    using platform::kBlack;
    using platform::kWhite;
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    // The hidden backgrounds are 256 x 480, one pixel wider and taller than the 255 x 479 window
    // these constants give.
    f.width = kWindowWidth;
    f.height = kWindowHeight;
    f.backColor = kWhite;
    f.autoRedraw = true;
    // "ＭＳ Ｐゴシック" 9.75 pt and 9 pt, "ＭＳ ゴシック" 11.25 pt: 13, 12 and 15 pixels.
    f.controls = {
        ImageDef("imgVoice", -1, 25, 28, 209, 65, nullptr, true),
        Text("lblHolyday", 45, 104, 144, 16, "", kBlack, 13, true, Alignment::Left),
        Text("lblYear", 58, 130, 36, 17, "", kGreen, 15, true, Alignment::Right),
        Text("Label1", 100, 131, 17, 15, "年", kBlack, 15, true, Alignment::Left),
        Text("lblMonth", 120, 130, 18, 17, "", kGreen, 15, true, Alignment::Right),
        Text("Label2", 140, 131, 15, 15, "月", kBlack, 15, true, Alignment::Left),
        ImageDef("imgBeforeMonth", -1, 168, 127, 28, 24, nullptr, true),
        ImageDef("imgNextMonth", -1, 196, 127, 28, 24, nullptr, true),
        Box("picCalender", -1, 48, 168, 172, 135, nullptr, true, kWhite),
        Box("picTodayYotei", -1, 40, 340, 118, 13, nullptr, true, kYoteiBack),
        ImageDef("imgExit", -1, 199, 340, 20, 16, nullptr, true),
        Text("lblMemo", 39, 366, 179, 86, "", kBlack, 12, true, Alignment::Left),
        TimerDef("Timer1", 1000, true),
        ImageDef("imgBGBuffer", 0, 0, 0, 256, 480, CalendarPicture("frmCalender.imgBGBuffer#0"), false),
        ImageDef("imgBGBuffer", 1, 0, 0, 256, 480, CalendarPicture("frmCalender.imgBGBuffer#1"), false),
        ImageDef("imgBGBuffer", 2, 0, 0, 256, 480, CalendarPicture("frmCalender.imgBGBuffer#2"), false),
        ImageDef("imgBGBuffer", 3, 0, 0, 256, 480, CalendarPicture("frmCalender.imgBGBuffer#3"), false),
        Box("picTodayMark", 0, 0, 0, 16, 16, CalendarPicture("frmCalender.picTodayMark#0"), false, kWhite),
        Box("picTodayMark", 1, 0, 0, 16, 16, CalendarPicture("frmCalender.picTodayMark#1"), false, kWhite),
        Box("picTodayMark", 2, 0, 0, 16, 16, CalendarPicture("frmCalender.picTodayMark#2"), false, kWhite),
        Box("picTodayMark", 3, 0, 0, 16, 16, CalendarPicture("frmCalender.picTodayMark#3"), false, kWhite),
        Box("picBuffer", 0, 0, 0, 172, 147, nullptr, false, kWhite),
        Box("picBuffer", 1, 0, 0, 172, 147, nullptr, false, kBlack),
        ImageDef("imgBeforeMonthBuffer", -1, 0, 0, 28, 24, CalendarPicture("frmCalender.imgBeforeMonthBuffer"), false),
        ImageDef("imgNextMonthBuffer", -1, 0, 0, 28, 24, CalendarPicture("frmCalender.imgNextMonthBuffer"), false),
        ImageDef("imgExitBuffer", -1, 0, 0, 20, 16, CalendarPicture("frmCalender.imgExitBuffer"), false),
    };
    return f;
}

}  // namespace

// Built on the first call and kept for the life of the program, so every caller gets the same
// definition.
const platform::FormDef& FrmCalenderDef() {
    static const platform::FormDef def = MakeDef();
    return def;
}

}  // namespace diarvo
