/*
 * Chooses the tray menu's anchor, the rectangle it keeps clear of and its popup flags by the
 * screen edge the taskbar touches. The taskbar's rectangle is tested against the screen's width in
 * the order top, bottom, right; the left edge is whatever remains.
 */
#include "wallpaper/tray_place.h"

#include "platform/forms/popup.h"

namespace murivex {

TrayMenuPlace PlaceTrayMenu(std::optional<platform::Region::Rect> taskbar,
                            std::optional<platform::Region::Rect> area, int sw, int sh) {
    using platform::kPopupRightAlign;
    using platform::kPopupVertical;
    // With no taskbar rectangle, the notification area stands in for it; with neither, the menu
    // opens at the bottom-right corner.
    if (!taskbar) taskbar = area;
    if (!taskbar) return {{sw, sh}, std::nullopt, kPopupRightAlign | kPopupVertical};
    const platform::Region::Rect t = *taskbar;
    // Without an area, the anchor comes from the taskbar's own rectangle.
    const platform::Region::Rect n = area ? *area : t;
    if (t.left <= 0 && t.top <= 0 && t.right >= sw)  // at the top
        return {{n.right, n.top}, platform::Region::Rect{n.left, 0, sw, n.bottom}, kPopupRightAlign | kPopupVertical};
    if (t.left <= 0 && t.top > 0 && t.right >= sw)  // at the bottom
        return {{n.right, n.bottom}, platform::Region::Rect{n.left, n.top, sw, sh}, kPopupRightAlign | kPopupVertical};
    if (t.left > 0 && t.top <= 0 && t.right >= sw)  // at the right
        return {{n.right, n.bottom}, platform::Region::Rect{n.left, n.top, sw, sh}, kPopupRightAlign | kPopupVertical};
    // at the left
    return {{n.left, n.bottom}, platform::Region::Rect{0, n.top, n.right, sh}, kPopupVertical};
}

}  // namespace murivex
