// The notification area's rectangle: the tray's window, the icons docked in the taskbar, or the
// taskbar.

#include "platform/desktop/tray_area.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/desktop/foreground.h"
#include "platform/desktop/internal.h"
#include "platform/forms/application.h"
#include "platform/forms/tray.h"

namespace platform::desktop {

using namespace detail;

namespace {

// A window counts only when it and all its ancestors are mapped. A failed reply, for example for a
// window already destroyed, counts as not viewable.
bool Viewable(Xcb& x, xcb_window_t w) {
    Reply<xcb_get_window_attributes_reply_t> a(
        xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, w), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

// Traced: "host:1.2" has its colon at 4 and its dot at 6, and gives 2. ":0" has no dot and gives
// 0. ":0.x" makes stoi throw and also gives 0.
int ScreenNumber() {
    // DISPLAY is ":n" or ":n.s"; the tray's selection is per screen.
    const char* d = std::getenv("DISPLAY");
    if (!d) return 0;
    std::string s(d);
    auto colon = s.rfind(':');
    auto dot = s.find('.', colon == std::string::npos ? 0 : colon);
    if (dot == std::string::npos) return 0;
    try {
        return std::stoi(s.substr(dot + 1));
    } catch (...) {
        return 0;
    }
}

// On screen 0 the selection is "_NET_SYSTEM_TRAY_S0". An owner that is unmapped or smaller than
// 8x8 in either direction yields nullopt, so the caller moves on to the docked icons.
std::optional<Rect> TrayOwnerRect(Xcb& x) {
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(ScreenNumber());
    xcb_atom_t sel = Atom(x.c, name.c_str());
    if (!sel) return std::nullopt;
    Reply<xcb_get_selection_owner_reply_t> o(xcb_get_selection_owner_reply(x.c, xcb_get_selection_owner(x.c, sel), nullptr),
                                             &std::free);
    if (!o || o->owner == XCB_NONE || !Viewable(x, o->owner)) return std::nullopt;
    auto r = GetWindowRect(o->owner);
    if (!r || r->Width() < 8 || r->Height() < 8) return std::nullopt;
    return r;
}

// The union of the docked icons (windows with _XEMBED_INFO) inside the taskbar.
std::optional<Rect> DockedIconsRect(Xcb& x, xcb_window_t taskbar) {
    // Without the atom no window can carry the property, so there are no icons to find.
    xcb_atom_t info = Atom(x.c, "_XEMBED_INFO");
    if (!info) return std::nullopt;
    std::optional<Rect> area;
    // Goes down at most four levels of children below the taskbar and never descends into an
    // embedded window or an unmapped one. For example, icons at (10,0,30,20) and (40,0,60,20)
    // combine to (10,0,60,20).
    std::function<void(xcb_window_t, int)> walk = [&](xcb_window_t w, int depth) {
        for (xcb_window_t k : Children(x, w)) {
            if (!Viewable(x, k)) continue;
            if (!Property32(x, k, info, XCB_GET_PROPERTY_TYPE_ANY).empty()) {
                if (auto r = GetWindowRect(k); r && !r->IsEmpty()) {
                    if (!area)
                        area = r;
                    else
                        area = Rect{std::min(area->left, r->left), std::min(area->top, r->top),
                                    std::max(area->right, r->right), std::max(area->bottom, r->bottom)};
                }
            } else if (depth < 3) {
                walk(k, depth + 1);
            }
        }
    };
    walk(taskbar, 0);
    return area;
}

}  // namespace

// Tried in order: the tray owner's window, then the icons inside the taskbar, then the taskbar
// itself, which is also the result when there is no X connection.
std::optional<Rect> GetNotificationAreaRect() {
    if (IsHeadless()) {
        if (auto area = platform::fake::TrayArea()) return area;
        return GetTaskbarRect();
    }
    if (Xcb* x = X()) {
        if (auto r = TrayOwnerRect(*x)) return r;
        if (WindowHandle bar = FindTaskbar())
            if (auto r = DockedIconsRect(*x, xcb_window_t(bar))) return r;
    }
    return GetTaskbarRect();
}

namespace fake {
void SetNotificationArea(std::optional<Rect> area) { platform::fake::SetTrayArea(area); }
}  // namespace fake

}  // namespace platform::desktop
