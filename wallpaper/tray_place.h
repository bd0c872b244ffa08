#pragma once
// Where the tray menu opens: beside the notification area, away from the taskbar's edge.

#include <optional>

#include "platform/gfx/region.h"

namespace murivex {

struct TrayMenuPlace {
    platform::Region::Point anchor;
    std::optional<platform::Region::Rect> exclude;  // the rectangle the menu keeps clear of
    int flags = 0;                                   // platform::PopupFlag bits
};

// taskbar: the taskbar's rectangle; area: the notification area's (nullopt: none). Screen
// pixels, right and bottom exclusive. Without a taskbar the menu opens at the bottom right
// corner of the work area (the screen), right-aligned above it.
TrayMenuPlace PlaceTrayMenu(std::optional<platform::Region::Rect> taskbar,
                            std::optional<platform::Region::Rect> area, int screenWidth, int screenHeight);

}  // namespace murivex
