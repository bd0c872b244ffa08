#include "mascot/follow.h"

#include <optional>
#include <string>
#include <utility>

#include "mascot/form1.h"
#include "mascot/mascot_table.h"
#include "mascot/trace.h"
#include "platform/desktop/foreground.h"
#include "platform/forms/tool_window.h"
#include "platform/gfx/raster.h"

namespace mirevane {

namespace desktop = platform::desktop;

namespace {

// The frame on the screen: its shape and picture are not made again for the same frame.
struct Shown {
    int set = -1, frame = -1;
};
Shown g_shown;

void MoveMascotWindow(int x, int y) {
    Form1& f = MascotWindow();
    const MascotRecord& m = Mascots[std::size_t(CurrentMascot)];
    // The window moves without activation and keeps its band. Where it already is (as the
    // window system reports it: a drag by the user moves it behind our back), nothing is asked.
    const platform::Region::Rect want{x, y, x + m.frameWidth, y + m.frameHeight};
    if (desktop::GetWindowRect(f.Hwnd()) == want && f.Left() == x && f.Top() == y && f.Width() == m.frameWidth &&
        f.Height() == m.frameHeight)
        return;
    platform::PlaceWindow(f, x, y, m.frameWidth, m.frameHeight);
}

void MoveToTaskbarPlace(bool onlyWhenChanged) {
    const ScreenPlace p = TaskbarPlace();
    if (onlyWhenChanged && p.x == MascotPlacement.x && p.y == MascotPlacement.y) return;
    MascotPlacement.x = p.x;
    MascotPlacement.y = p.y;
    MoveMascotWindow(p.x, p.y);
}

}  // namespace

ScreenPlace TaskbarPlace() {
    const MascotRecord& m = Mascots[std::size_t(CurrentMascot)];
    std::optional<desktop::Rect> rc = desktop::GetTaskbarRect();
    if (!rc) return {};
    return {rc->right - rc->left - m.frameWidth, rc->top - m.taskbarLift};
}

void SetMascotWindowStyle(int set) {
    (void)set;  // the caller passes CurrentMascot
    Form1& f = MascotWindow();
    platform::SetToolWindow(f);
    f.SetTopMost(true);
    const MascotRecord& m = Mascots[std::size_t(CurrentMascot)];
    f.Move(0, 0, m.frameWidth, m.frameHeight);
    f.picRgnBuffer.Move(0, 0, m.frameWidth, m.frameHeight);
    f.SetRegion(platform::Region{});
    g_shown = {};
    Trace("style " + std::to_string(CurrentMascot));
}

void FollowActiveWindow() {
    Form1& form = MascotWindow();
    // The user is dragging the figure: it comes back at the first tick after the release.
    if (form.Dragging()) return;
    const platform::WindowHandle fg = desktop::GetForegroundWindow();
    if (fg != 0 && fg == form.Hwnd()) {
        desktop::SetForegroundWindow(LastFollowedWindow);
        return;
    }
    frmMenu& menu = MenuForm();
    if (fg != 0 && menu.IsLoaded() && fg == menu.Hwnd()) {
        LastFollowedWindow = desktop::FindTaskbar();
        MoveToTaskbarPlace(true);
        return;
    }
    const std::string title = desktop::GetWindowText(fg, 128);
    const platform::WindowHandle tray = desktop::FindTaskbar();
    if (title.find("Program Manager") != std::string::npos || desktop::IsDesktopWindow(fg) || fg == 0 ||
        fg == tray) {
        LastFollowedWindow = tray;
        MoveToTaskbarPlace(false);
        return;
    }
    LastFollowedWindow = fg;
    // A window gone since it was named foreground keeps the rectangle's starting value.
    const desktop::Rect r = desktop::GetWindowFrameRect(fg).value_or(desktop::Rect{});
    const int x = r.left;
    const int y = r.top - Mascots[std::size_t(CurrentMascot)].frameHeight;
    if (fg != MascotPlacement.ridden) {
        MascotPlacement.ridden = fg;
        if (x == MascotPlacement.x && y == MascotPlacement.y) return;
    }
    MascotPlacement.x = x;
    MascotPlacement.y = y;
    MoveMascotWindow(x, y);
}

void ShowMascotFrame(int s, int k) {
    Trace("show " + std::to_string(k));
    Form1& f = MascotWindow();
    if (g_shown.set != s || g_shown.frame != k) {
        g_shown = {s, k};
        const MascotRecord& m = Mascots[std::size_t(s)];
        const auto& regions = m.frameRegions;
        f.SetRegion(std::size_t(k) < regions.size() && regions[std::size_t(k)] ? *regions[std::size_t(k)]
                                                                              : platform::Region{});
        f.picRgnBuffer.Cls();
        if (f.picChar.Exists(s))
            platform::BitBlt(f.picRgnBuffer.Canvas(), 0, 0, m.frameWidth, m.frameHeight, std::as_const(f.picChar[s]).Canvas(),
                             k * m.frameWidth, 0, platform::RasterOp::SrcCopy);
    }
    platform::DoEvents();
}

}  // namespace mirevane
