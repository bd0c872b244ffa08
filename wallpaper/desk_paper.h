#pragma once
// Everything the changer does to the desktop: setting and removing the wallpaper, centred or
// tiled, the paper size, and the menu marks of these settings. The current wallpaper is the
// stored "WallPaper" only while the desktop still shows the picture we set.

#include <string>

#include "wallpaper/menu_window.h"

namespace murivex {

inline constexpr const char* kDesktopKey = "Control Panel\\desktop";

// Sets the picture file as the desktop wallpaper, unless the path is empty or already current
// (an exact comparison: a difference in case counts).
void ApplyWallPaper(const std::string& path);
// The desktop shows no wallpaper.
void RemoveWallPaper();
// "0" centred, "1" tiled: stored and taken up by the current wallpaper (never an empty one).
void SetTileMode(const std::string& tile);
std::string GetCurrentWallPaper();
// "TileWallPaper", empty when absent.
std::string GetTileSetting();

// Checks the size item, stores "PaperSize" and switches a current wallpaper of our own to the
// new size; nothing when the item carries the mark already. False when the size could not be
// stored.
bool SetPaperSize(MenuWindow window, int size);
void SetPositionMode(MenuWindow window, int placement);
// Brings the window's marks in line with the stored settings.
void ApplySettingsToMenus(MenuWindow window);

// Splits a path at its last '\', '/' or ':' (a ':' stays with the folder). Without one the
// folder is the current directory.
void SplitPath(const std::string& path, std::string& folder, std::string& fileName);

}  // namespace murivex
