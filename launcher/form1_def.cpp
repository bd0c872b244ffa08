// The window definitions of Form1 and frmMenu. The hidden strips and button looks lie outside
// the window and are never shown.

#include "window_helpers/control_defs.h"
#include "launcher/form1.h"
#include "launcher/pictures.h"

namespace portelle {

using clocks::ImageDef;
using clocks::PictureBoxDef;
using clocks::TimerDef;

namespace {

// One strip per character, 480 wide: four 120-wide frames side by side, picked by their left edge
// (0, 120, 240 or 360).
constexpr const char* kStripPictures[kCharacterCount] = {
    LauncherPicture("Form1.picDown#0"), LauncherPicture("Form1.picDown#1"), LauncherPicture("Form1.picDown#2"),
    LauncherPicture("Form1.picDown#3"), LauncherPicture("Form1.picDown#4"), LauncherPicture("Form1.picDown#5")};
// The pressed look of each character button. It sits in a hidden image from which the look is
// taken.
constexpr const char* kChosenButtonPictures[kCharacterCount] = {
    LauncherPicture("Form1.imgChengeButtonUp#0"), LauncherPicture("Form1.imgChengeButtonUp#1"),
    LauncherPicture("Form1.imgChengeButtonUp#2"), LauncherPicture("Form1.imgChengeButtonUp#3"),
    LauncherPicture("Form1.imgChengeButtonUp#4"), LauncherPicture("Form1.imgChengeButtonUp#5")};

// A slot: a picture box on the slots' colour that takes files dropped from other programs.
platform::ControlDef SlotDef(int index) {
    // Slots sit 41 px apart from x = 16, so slot 0 is at x 16 and slot 4 at x 180. All are at y =
    // 34 and 32x32.
    platform::ControlDef d = PictureBoxDef("picButton", index, 16 + 41 * index, 34, 32, 32, nullptr, true, true);
    d.backColor = {0xc8, 0xc6, 0xae};
    // Manual drop mode makes files dropped on a slot arrive as events for the form's own code to
    // handle.
    d.oleDropMode = platform::OleDropMode::Manual;
    return d;
}

platform::FormDef MakeForm1() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    f.width = kWindowWidth;
    f.height = kWindowHeight;
    f.picture = LauncherPicture("Form1");
    for (int i = 0; i < kSlotCount; ++i) f.controls.push_back(SlotDef(i));
    // Character buttons stack 18 px apart at x = 18, so button 0 is at y 84 and button 5 at y 174.
    for (int i = 0; i < kCharacterCount; ++i)
        f.controls.push_back(ImageDef("imgChengeButton", i, 18, 84 + 18 * i, 50, 18, nullptr, true));
    // The visible 120x120 canvas onto which ShowCharacterFrame copies one frame of a strip.
    f.controls.push_back(PictureBoxDef("picDownCanvas", -1, 91, 82, 120, 120, nullptr, true, true));
    f.controls.push_back(ImageDef("imgEnd", -1, 200, 0, 24, 24, nullptr, true));
    for (int i = 0; i < kCharacterCount; ++i)
        f.controls.push_back(ImageDef("imgChengeButtonUp", i, 0, 0, 50, 18, kChosenButtonPictures[i], false));
    for (int i = 0; i < kCharacterCount; ++i)
        f.controls.push_back(PictureBoxDef("picDown", i, 0, 0, 480, 120, kStripPictures[i], false));
    f.controls.push_back(ImageDef("imgEndBuffer", -1, 0, 0, 24, 24, LauncherPicture("Form1.imgEndBuffer"), false));
    // Enabled from the start with a 5000 ms interval, which is the first blink's delay.
    f.controls.push_back(TimerDef("TimerDownEye", 5000, true));
    return f;
}

platform::FormDef MakeMenu() {
    platform::FormDef f;
    f.caption = "frmMenu";
    f.border = platform::BorderStyle::FixedDialog;
    f.showInTaskbar = false;
    f.width = 120;
    f.height = 40;
    f.menus = {{"menu", -1, "menu", 0, false, true, false},
               {"mnuDelete", -1, "削除(&D)", 1},
               {"mnubar1", -1, "-", 1},
               {"mnuExit", -1, "終了(&E)", 1}};
    return f;
}

}  // namespace

const platform::FormDef& Form1Def() {
    // A function-local static is built once on first use. Later calls return the same definition.
    static const platform::FormDef def = MakeForm1();
    return def;
}

const platform::FormDef& FrmMenuDef() {
    static const platform::FormDef def = MakeMenu();
    return def;
}

}  // namespace portelle
