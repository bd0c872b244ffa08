#pragma once
// Popup menus at a point of the screen, aligned to it and kept clear of a rectangle, as a tray
// menu opens beside the notification area. The menu belongs to a form that may be hidden (a form
// that only carries menus); the chosen item's Click runs before the call returns.
//
// Headless: the harness takes the choice (ChooseMenu, DismissMenu) and its popup record keeps
// the owner, the anchor, the flags and the rectangle.

#include <optional>

#include "platform/forms/form.h"

namespace platform {

// Alignment flags, numbered as the system's menu calls numbered them.
enum PopupFlag : int {
    kPopupLeftAlign = 0x0,    // the menu's left edge at the anchor's x
    kPopupRightAlign = 0x8,   // the menu's right edge at the anchor's x
    kPopupVertical = 0x40,    // to keep clear of the rectangle, move up or down before sideways
};

// Where a popup of width x height goes on `screen`: its top at the anchor's y (above the anchor
// when it does not fit below), its left or right edge at the anchor's x by the flags (on the
// other side when it does not fit). When it then overlaps `exclude`, it moves next to the
// rectangle: below or above it with kPopupVertical, right or left of it otherwise, on the
// first side where it fits on the screen (it stays put when neither does). Finally it is kept
// on the screen.
Region::Rect PlacePopup(Region::Point anchor, int flags, std::optional<Region::Rect> exclude, int width,
                        int height, Region::Rect screen);

// Pops `menu` (a menu of `owner`) up at the screen point `anchor`, placed by PlacePopup. Returns
// when the menu closes, after the chosen item's Click has run.
void PopupMenuAt(Form& owner, Menu& menu, Region::Point anchor, int flags,
                 std::optional<Region::Rect> exclude = std::nullopt);

}  // namespace platform
