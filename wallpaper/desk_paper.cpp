#include "wallpaper/desk_paper.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/desktop/wallpaper.h"
#include "platform/forms/application.h"
#include "platform/store/settings.h"
#include "platform/time/convert.h"
#include "wallpaper/state.h"
#include "wallpaper/timed_change.h"

namespace murivex {

namespace fs = std::filesystem;

void ApplyWallPaper(const std::string& path) {
    if (path.empty()) return;
    if (path == GetCurrentWallPaper()) return;
    platform::desktop::SetDeskWallpaper(path);
}

void RemoveWallPaper() { platform::desktop::SetDeskWallpaper(""); }

std::string GetCurrentWallPaper() { return platform::desktop::GetDeskWallpaper(); }

std::string GetTileSetting() { return platform::RegQueryString(kDesktopKey, "TileWallPaper").value_or(""); }

void SetTileMode(const std::string& tile) {
    const std::string cur = GetCurrentWallPaper();
    if (tile == GetTileSetting()) return;
    platform::RegSetString(kDesktopKey, "TileWallPaper", tile);
    // Setting the same wallpaper again makes the desktop take up the placement; with none shown
    // there is nothing to place (an empty path would remove the user's wallpaper).
    if (!cur.empty()) platform::desktop::SetDeskWallpaper(cur);
}

void SetPositionMode(MenuWindow window, int placement) {
    if (window.mnuPosition[placement].Checked()) return;
    CheckOnly(window.mnuPosition, placement);
    SetTileMode(std::to_string(placement));
}

void SplitPath(const std::string& path, std::string& folder, std::string& fileName) {
    const auto p = path.find_last_of("\\/:");
    if (p == std::string::npos) {
        std::error_code ec;
        folder = fs::current_path(ec).string();
        fileName = path;
        return;
    }
    fileName = path.substr(p + 1);
    folder = path[p] == ':' ? path.substr(0, p + 1) : path.substr(0, p);
}

bool SetPaperSize(MenuWindow window, int size) {
    if (window.mnuSize[size].Checked()) return true;
    CheckOnly(window.mnuSize, size);
    const bool stored = PutIniValue("Setting", "PaperSize", std::to_string(size));
    std::string folder, fileName;
    SplitPath(GetCurrentWallPaper(), folder, fileName);
    if (fileName.size() < 5 || fileName.compare(0, 3, "QV_") != 0) return stored;
    static const char* const kLetters[] = {"S", "M", "L"};
    const std::string next = fileName.substr(0, 5) + kLetters[size] + ".bmp";
    const fs::path file = platform::App::Path() / "image" / next;
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) ApplyWallPaper(file.string());
    return stored;
}

void ApplySettingsToMenus(MenuWindow window) {
    SetChangeMode(window, GetChangeMode());
    SetPaperSize(window, GetPaperSize());
    // Read as a number, an absent or empty value is 0: centred, as the desktop then shows it.
    // Only "0" and "1" name an item; any other value marks none.
    const std::string setting = GetTileSetting();
    const auto tile = setting.empty() ? std::optional<double>(0) : platform::ToNumber(setting);
    const int placement = tile && (*tile == 0 || *tile == 1) ? int(*tile) : -1;
    CheckOnly(window.mnuPosition, placement);
}

}  // namespace murivex
