// The window definitions of Form1 and frmMenu.

#include "mascot/form1.h"
#include "mascot/mascot_table.h"
#include "mascot/pictures.h"

namespace mirevane {

using platform::ControlDef;
using platform::ControlKind;

namespace {

// Each strip holds all frames of a set side by side, so its width is the frame count times the
// frame width: set 0 has 7 frames of 60 (420), and set 3 has 7 frames of 120 (840).
ControlDef Strip(int index, int width) {
    ControlDef d;
    d.name = "picChar";
    d.index = index;
    d.kind = ControlKind::PictureBox;
    d.width = width;
    d.height = 60;
    d.picture = StripPictureName(index);
    // The strips are only sources for BitBlt into picRgnBuffer and are never shown themselves.
    d.visible = false;
    d.autoRedraw = true;
    return d;
}

ControlDef Timer(const char* name) {
    ControlDef d;
    d.name = name;
    d.kind = ControlKind::Timer;
    d.interval = 200;
    // Timers start disabled, and Form_Load enables them only after the window is shown and the
    // regions are loaded.
    d.enabled = false;
    return d;
}

platform::FormDef MakeForm1() {
    platform::FormDef f;
    f.caption = kTitle;
    f.border = platform::BorderStyle::None;
    f.showInTaskbar = false;
    // The starting size of 60 by 60 is replaced by the current set's frame size in
    // SetMascotWindowStyle.
    f.width = 60;
    f.height = 60;
    f.autoRedraw = true;
    ControlDef buffer;
    buffer.name = "picRgnBuffer";
    buffer.kind = ControlKind::PictureBox;
    buffer.width = 60;
    buffer.height = 60;
    buffer.autoRedraw = true;
    buffer.backColor = kDesktopColor;
    f.controls = {Strip(0, 420), Strip(1, 360), Strip(2, 720), Strip(3, 840), Strip(4, 480),
                  buffer, Timer("ActiveWindowTimer"), Timer("Timer1")};
    return f;
}

platform::FormDef MakeMenu() {
    platform::FormDef f;
    f.caption = "frmMenu";
    f.border = platform::BorderStyle::FixedDialog;
    f.showInTaskbar = false;
    f.width = 120;
    f.height = 40;
    f.menus = {{"menu", -1, "menu", 0, false, true, false}};
    // One entry per set in table order, with indexes 0 to kMascotCount - 1 matching the Mascots
    // indexes that mnuMascotLoad_Click stores in CurrentMascot.
    for (int i = 0; i < kMascotCount; ++i) f.menus.push_back({"mnuMascotLoad", i, kMascotCaptions[i], 1});
    f.menus.push_back({"mnuBar1", -1, "-", 1});
    f.menus.push_back({"mnuExit", -1, "終了(&E)", 1});
    return f;
}

}  // namespace

const platform::FormDef& Form1Def() {
    // Built once, on the first call, and then shared.
    static const platform::FormDef def = MakeForm1();
    return def;
}

const platform::FormDef& FrmMenuDef() {
    static const platform::FormDef def = MakeMenu();
    return def;
}

}  // namespace mirevane
