#pragma once
// The wallpaper setting of desktops that draw their own background: GNOME, Cinnamon and MATE
// keep it in GSettings, Xfce in xfconf. Kept apart from the X11 side (GIO's headers and Qt's
// do not mix).

#include <string>
#include <vector>

namespace platform::desktop::detail {

enum class DesktopKind { Other, Gnome, Cinnamon, Mate, Xfce };

// The desktop named by XDG_CURRENT_DESKTOP (a list separated by ':', first known one wins).
DesktopKind CurrentDesktop();

// Writes the desktop's own setting: the picture `path` (absolute; empty: no picture), centred
// or tiled. `monitors` names the screens for Xfce when it has no backdrop property yet.
// Does nothing on other desktops or where the schema or tool is missing.
void WriteDesktopSetting(DesktopKind desktop, const std::string& path, bool tiled,
                         const std::vector<std::string>& monitors);

}  // namespace platform::desktop::detail
