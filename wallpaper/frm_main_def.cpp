// The window definitions of the changer: the main window with its two panes, the trash, the
// buttons and the menu bar; the hidden tray menu window; the minutes dialog.

#include "window_helpers/control_defs.h"
#include "wallpaper/frm_main.h"
#include "wallpaper/frm_setting.h"
#include "wallpaper/frm_task_menu.h"
#include "wallpaper/pictures.h"
#include "wallpaper/state.h"

namespace murivex {

using platform::BorderStyle;
using platform::ControlDef;
using platform::ControlKind;
using platform::MenuDef;

namespace {

constexpr platform::Color kPaneColor{0x1c, 0x24, 0x44};  // night blue behind the thumbnails

// The border adds to the size, so the inner area asked for gets 4 more pixels. LayoutPanes later
// resizes the pane from the measured border, so this only sets the starting size.
ControlDef Pane(const char* name, int left, int top, int innerWidth, int innerHeight) {
    ControlDef d = clocks::PictureBoxDef(name, -1, left, top, innerWidth + 4, innerHeight + 4, nullptr, true);
    d.borderStyle = BorderStyle::FixedSingle;
    d.backColor = kPaneColor;
    return d;
}

// The scrolled area is placed at the container's corner and is taller than it; the scroll bars
// move it by changing its top.
ControlDef View(const char* name, const char* container, int width, int height) {
    ControlDef d = clocks::PictureBoxDef(name, -1, 0, 0, width, height, nullptr, true, true);
    d.container = container;
    d.backColor = kPaneColor;
    return d;
}

// Element 0 of a thumbnail array: stretch scales each picture to 128 × 96, and LayoutPanes creates
// and places the remaining elements.
ControlDef Thumb(const char* name, const char* container) {
    ControlDef d = clocks::ImageDef(name, 0, 10, 10, 128, 96, nullptr, true);
    d.container = container;
    d.stretch = true;
    return d;
}

// The changes match LayoutPanes: 106 is one row or slot and 318 is three; max is the view's height
// minus the 328 visible.
ControlDef Bar(const char* name, const char* container, int max) {
    return {.name = name, .kind = ControlKind::VScrollBar, .left = 0, .top = 0, .width = 14, .height = 328,
            .container = container, .value = 0, .min = 0, .max = max, .smallChange = 106, .largeChange = 318};
}

// An invisible image that only holds a picture: the trash copies its Off and On pictures from two
// of these, and imgTemp holds one picture during a slot swap.
ControlDef Hidden(const char* name, int width, int height, const char* picture) {
    return clocks::ImageDef(name, -1, 0, 0, width, height, picture, false);
}

// The indices are the change modes Form_Load switches on: 0 off, 1 a change at each start, 2 a
// change by the timer. The main window and the tray menu both take these lists, so both get the
// same names and indices for their MenuWindow.
std::vector<MenuDef> ChoiceItems(int level) {
    return {
        {.name = "mnuTimer", .index = 0, .caption = "ＯＦＦ", .level = level},
        {.name = "mnuTimer", .index = 1, .caption = "起動するごと", .level = level},
        {.name = "mnuTimer", .index = 2, .caption = "時間で変更", .level = level},
    };
}
// The index is the size that SetPaperSize receives; it picks the letter S, M or L of the wallpaper
// file.
std::vector<MenuDef> SizeItems(int level) {
    return {
        {.name = "mnuSize", .index = 0, .caption = "640×480", .level = level},
        {.name = "mnuSize", .index = 1, .caption = "800×600", .level = level},
        {.name = "mnuSize", .index = 2, .caption = "1024×768", .level = level},
    };
}
// The index becomes the TileWallPaper value through SetPositionMode: 0 centred, 1 tiled.
std::vector<MenuDef> PositionItems(int level) {
    return {
        {.name = "mnuPosition", .index = 0, .caption = "中央に", .level = level},
        {.name = "mnuPosition", .index = 1, .caption = "ならべる", .level = level},
    };
}

// The fold appends the lists in argument order, so each level-0 item is followed by the level-1
// items below it.
template <class... Lists>
std::vector<MenuDef> Join(Lists... lists) {
    std::vector<MenuDef> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

platform::FormDef MakeMainDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = BorderStyle::FixedSingle;
    f.showInTaskbar = false;
    f.left = 193;
    f.top = 120;
    f.width = kMainClientWidth;
    f.height = kMainClientHeight;
    f.picture = ChangerPicture("frmMain");
    ControlDef label{.name = "Label1", .kind = ControlKind::Label, .left = 462, .top = 8, .width = 160, .height = 14,
                     .caption = "使うかべがみ", .transparent = true, .fontPixels = 12, .bold = true};
    ControlDef clear{.name = "cmdClear", .kind = ControlKind::CommandButton, .left = 511, .top = 367, .width = 117,
                     .height = 31, .caption = "壁紙削除(&D)"};
    ControlDef ok{.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 511, .top = 398, .width = 117,
                  .height = 31, .caption = "OK(&O)", .isDefault = true};
    // LayoutPanes moves and resizes most of these again at load; the positions here are only where
    // they start.
    f.controls = {
        Pane("picLeftBase", 10, 25, 438, 328),
        View("picLeftView", "picLeftBase", 424, 1176),
        Thumb("imgWallPapers", "picLeftView"),
        Bar("vscLeft", "picLeftBase", 848),
        Pane("picRightBase", 462, 25, 162, 328),
        View("picRightView", "picRightBase", 148, 3508),
        Thumb("imgSetWallPaper", "picRightView"),
        Bar("vscRight", "picRightBase", 3180),
        label,
        clocks::ImageDef("imgTrash", -1, 0, 368, 64, 48, nullptr, true),
        Hidden("imgTrashOff", 64, 48, ChangerPicture("frmMain.imgTrashOff")),
        Hidden("imgTrashOn", 64, 48, ChangerPicture("frmMain.imgTrashOn")),
        Hidden("imgTemp", 128, 96, nullptr),
        Hidden("imgBuffer", 128, 96, nullptr),
        clear,
        ok,
        clocks::TimerDef("tmrChenge", 1000, false),
    };
    // Four top-level menus, each followed by its level-1 items; the last holds the list commands
    // handled in frm_main.cpp.
    f.menus = Join(std::vector<MenuDef>{{.name = "mnuTimerTop", .caption = "チェンジ(&C)", .level = 0}}, ChoiceItems(1),
                   std::vector<MenuDef>{{.name = "mnuSizeTop", .caption = "サイズ(&S)", .level = 0}}, SizeItems(1),
                   std::vector<MenuDef>{{.name = "mnuPositionTop", .caption = "配置(&P)", .level = 0}}, PositionItems(1),
                   std::vector<MenuDef>{
                       {.name = "mnuMove", .caption = "移動(&M)", .level = 0},
                       {.name = "mnuSffull", .caption = "シャッフル", .level = 1},
                       {.name = "mnuTumeru", .caption = "つめる", .level = 1},
                       {.name = "mnubar4", .caption = "-", .level = 1},
                       {.name = "mnuMoveAll", .caption = "すべて移動", .level = 1},
                       {.name = "mnuAllDelete", .caption = "すべて削除", .level = 1},
                   });
    return f;
}

platform::FormDef MakeTaskMenuDef() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = BorderStyle::FixedSingle;
    f.showInTaskbar = false;
    f.width = 120;
    f.height = 40;
    // The top item is hidden, so its items show only as the popup that frmMain opens through
    // ShowTrayMenu on mnuTaskMain.
    f.menus = Join(std::vector<MenuDef>{{.name = "mnuTaskMain", .caption = "mnuTaskMain", .level = 0, .visible = false},
                                        {.name = "mnuTaskOpenForm", .caption = "開く", .level = 1},
                                        {.name = "mnuTaskBar0", .caption = "-", .level = 1}},
                   ChoiceItems(1), std::vector<MenuDef>{{.name = "mnuBar1", .caption = "-", .level = 1}}, SizeItems(1),
                   std::vector<MenuDef>{{.name = "mnuBar2", .caption = "-", .level = 1}}, PositionItems(1),
                   std::vector<MenuDef>{{.name = "mnuTaskBar3", .caption = "-", .level = 1},
                                        {.name = "mnuTaskExit", .caption = "終了", .level = 1}});
    return f;
}

platform::FormDef MakeSettingDef() {
    platform::FormDef f;
    f.caption = "設定";
    f.border = BorderStyle::Sizable;
    f.showInTaskbar = true;
    f.left = 368;
    f.top = 351;
    f.width = 288;
    f.height = 65;
    // vscTimer's range is negated because a vertical bar's up arrow lowers the value. Here that
    // raises the minutes, since vscTimer_Change shows the absolute value: −5 shows 05.
    f.controls = {
        {.name = "Label1", .kind = ControlKind::Label, .left = 8, .top = 7, .width = 164, .height = 19,
         .caption = "壁紙をチェンジする時間", .transparent = true},
        {.name = "txtTimer", .kind = ControlKind::TextBox, .left = 8, .top = 31, .width = 38, .height = 20,
         .text = "01", .tabIndex = 0},
        {.name = "vscTimer", .kind = ControlKind::VScrollBar, .left = 47, .top = 32, .width = 14, .height = 20,
         .value = -1, .min = -999, .max = -1, .smallChange = 1, .largeChange = 1, .tabIndex = 1},
        {.name = "Label2", .kind = ControlKind::Label, .left = 66, .top = 35, .width = 105, .height = 15,
         .caption = "分ごとに", .transparent = true},
        {.name = "cmdOK", .kind = ControlKind::CommandButton, .left = 196, .top = 8, .width = 83, .height = 20,
         .caption = "OK(&O)", .isDefault = true, .tabIndex = 3},
        {.name = "cmdCancel", .kind = ControlKind::CommandButton, .left = 196, .top = 33, .width = 83, .height = 20,
         .caption = "ｷｬﾝｾﾙ(&C)", .tabIndex = 2},
    };
    return f;
}

}  // namespace

// Defined at namespace scope with external linkage; frm_main.cpp and frm_setting.cpp declare the
// ones they use as extern.
extern const platform::FormDef kFrmMainDef = MakeMainDef();
extern const platform::FormDef kFrmTaskMenuDef = MakeTaskMenuDef();
extern const platform::FormDef kFrmSettingDef = MakeSettingDef();

}  // namespace murivex
