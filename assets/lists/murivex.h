#pragma once
// Pictures of the wallpaper changer.
//
// The window pictures below are compiled into the program (assets_murivex). The wallpapers are
// not: the 27 stock wallpapers are picture files of the installation ("image/QV_01.bmp" ...,
// written by the build into <suite>/murivex/image together with the placeholder thumbnails of
// the six bonus wallpapers), and the six bonus wallpapers are bitmap resources of the program
// (assets::murivex::BonusBitmaps()), numbered 1000 + 10 x number + size code.
#include <array>
#include <string>

#include "assets/picture_list.h"

namespace assets::lists {

inline constexpr PictureEntry kMurivex[] = {
    Plain("frmMain", -1, 640, 450, "the main window's background: paper and wood, the cast along the bottom"),
    Plain("frmMain.imgTrashOff", -1, 64, 48, "the trash can at rest, lid closed"),
    Plain("frmMain.imgTrashOn", -1, 64, 48, "the trash can with a slot dragged over it, lid open"),
    Plain("frmTaskMenu.Icon", -1, 16, 16, "the tray icon: a framed night picture under the moon"),
    Plain("frmMain.imgWallPapers", 27, 128, 96, "placeholder of locked bonus wallpaper 28 (ペルノ)"),
    Plain("frmMain.imgWallPapers", 28, 128, 96, "placeholder of locked bonus wallpaper 29 (ティミ)"),
    Plain("frmMain.imgWallPapers", 29, 128, 96, "placeholder of locked bonus wallpaper 30 (ザビナ)"),
    Plain("frmMain.imgWallPapers", 30, 128, 96, "placeholder of locked bonus wallpaper 31 (フィッカ)"),
    Plain("frmMain.imgWallPapers", 31, 128, 96, "placeholder of locked bonus wallpaper 32 (ユリス)"),
    Plain("frmMain.imgWallPapers", 32, 128, 96, "placeholder of locked bonus wallpaper 33 (みぽ)"),
};

}  // namespace assets::lists

namespace assets::murivex {

// The catalogue: wallpapers 1..33; 1..27 stock files, 28..33 the bonus wallpapers.
inline constexpr int kWallpaperCount = 33;
inline constexpr int kStockCount = 27;
inline constexpr int kFirstBonus = 28;

// The four pictures of a wallpaper: size code 0 the thumbnail, 1..3 the paper sizes S, M, L.
struct WallpaperSize {
    int width, height;
    char letter;  // "" for the thumbnail, else 'S', 'M', 'L'
};
inline constexpr std::array<WallpaperSize, 4> kWallpaperSizes = {{
    {128, 96, 0}, {640, 480, 'S'}, {800, 600, 'M'}, {1024, 768, 'L'}}};

// "image/QV_05S.bmp": the file of wallpaper `number` (1..33) in size code 0..3, relative to the
// program's folder; folder and extension in small letters, "QV_" and the size letter capitals.
inline std::string WallpaperFile(int number, int sizeCode) {
    std::string s = "image/QV_";
    s += char('0' + number / 10 % 10);
    s += char('0' + number % 10);
    if (sizeCode > 0) s += kWallpaperSizes[sizeCode].letter;
    return s + ".bmp";
}

// The bitmap resource of a bonus wallpaper (28..33) in size code 0..3: 1280 .. 1333.
constexpr int BonusResourceId(int number, int sizeCode) { return 1000 + 10 * number + sizeCode; }

}  // namespace assets::murivex
