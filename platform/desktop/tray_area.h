#pragma once
// The notification area's rectangle on the screen, beside the taskbar's (foreground.h).
//
// Live: the window of the tray itself, the owner of the _NET_SYSTEM_TRAY_S<screen> selection,
// when it is a mapped window of its own size; otherwise (a tray such as tint2's owns the
// selection with a hidden 1x1 window and docks the icons into its panel) the area spanned by the
// icons docked in the taskbar (the XEmbed clients inside it); otherwise the taskbar's rectangle.
// Headless: the value the test sets (the same as the fake tray's area of
// platform/forms/tray.h), else the fake taskbar's rectangle.

#include <optional>

#include "platform/desktop/desktop.h"

namespace platform::desktop {

// The notification area in screen pixels; nullopt when there is neither a tray nor a taskbar.
std::optional<Rect> GetNotificationAreaRect();

namespace fake {
// The notification area of the fake desktop (nullopt: none of its own).
void SetNotificationArea(std::optional<Rect> area);
}  // namespace fake

}  // namespace platform::desktop
