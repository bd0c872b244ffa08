#pragma once
// The desktop wallpaper: a picture shown on the root window, centred or tiled, with the
// registry-style values "Control Panel\desktop" "WallPaper" and "TileWallPaper" kept in step.
//
// Live (X11): the picture is drawn into a pixmap of the root's size (centred on the desktop's
// background colour, or tiled from the top left), made the root's background and announced
// through _XROOTPMAP_ID and ESETROOT_PMAP_ID so that terminals and panels with see-through
// backgrounds follow. The pixmap belongs to a connection closed in RetainPermanent mode, so the
// wallpaper stays after the program ends; setting the next one frees the previous pixmap we set,
// so changes do not pile up in the X server. On desktops that draw their own background from a
// setting (GNOME, Cinnamon and MATE through GSettings, Xfce through xfconf, chosen by
// XDG_CURRENT_DESKTOP) that setting is written too.
// Headless: a fake desktop that records every call (see fake::).

#include <string>
#include <string_view>
#include <vector>

namespace platform::desktop {

// Sets the picture file (BMP or any format Qt reads) as the desktop wallpaper, centred or tiled as the
// registry-style value "Control Panel\desktop" "TileWallPaper" says ("1" tiled, anything else centred),
// and stores "WallPaper" = path (platform::RegSetString). An empty path removes the wallpaper.
// True when the desktop now shows it; false when the file cannot be read (then nothing changes).
bool SetDeskWallpaper(std::string_view path);

// The stored "WallPaper" while the root window still shows the picture we set; empty otherwise.
std::string GetDeskWallpaper();

// ---- The headless desktop, for tests.
namespace fake {
struct WallpaperCall {
    std::string path;  // empty: a removal
    bool tiled;
    bool operator==(const WallpaperCall&) const = default;
};
// Every SetDeskWallpaper call since the last reset, in order (also those whose file could not
// be read: the fake root then keeps what it showed).
std::vector<WallpaperCall> WallpaperCalls();
// No calls, a bare root.
void ResetWallpaper();
// As after a new session: the root no longer shows ours.
void MakeRootBare();
// Forgets the recorded calls but keeps what the root shows.
void ClearWallpaperCalls();
// The picture file the fake root shows (empty: bare), and whether it is tiled.
std::string RootPicture();
bool RootTiled();
}  // namespace fake

}  // namespace platform::desktop
