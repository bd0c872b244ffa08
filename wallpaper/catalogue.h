#pragma once
// The catalogue of 33 wallpapers and the bonus wallpapers unlocked by the companion program's
// flags file "tavimini.ini" in the suite folder (the parent of the program's folder).
//
// Picture files lie in the folder "image" of the program's folder, four per wallpaper number n
// ("01" to "33"): "QV_nn.bmp" (thumbnail 128x96), "QV_nnS.bmp" (640x480), "QV_nnM.bmp"
// (800x600) and "QV_nnL.bmp" (1024x768). The bonus wallpapers 28 to 33 are bitmap resources of
// the program, numbered 1000 + 10 n + s (s: thumbnail, S, M, L), written out when unlocked.

#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/forms/resources.h"
#include "platform/gfx/picture.h"
#include "wallpaper/state.h"

namespace murivex {

inline constexpr const char* kFlagsFileName = "tavimini.ini";

// A thumbnail file is only ever shown at 128 x 96: it is decoded at that size, and a file above
// 16 MiB or a picture above 2048 x 2048 pixels counts as damaged.
inline const platform::PictureLimits kThumbnailLimits{std::size_t(16) << 20, 2048 * 2048, 128, 96};

// Fills WallPaperPaths from the program's folder.
void BuildWallPaperPaths();
// "QV_" + two-digit number + size letter ("", "S", "M", "L" for s = 0 to 3) + ".bmp".
std::string PictureFileName(int number, int s);

// The parent folder of `folder` as text, with its trailing separator: the text up to the last
// '/' found from the second-to-last character down to the second; empty when there is none.
std::string ParentFolderText(const std::string& folder);
// The flags file's place: the parent folder of the program's folder + "tavimini.ini".
std::string FlagsFilePath();
// The first line of the flags file, cut at CR, LF or NUL and bounded to 155 bytes; nothing
// when the file is absent. `empty` is set when the file has no line at all.
std::optional<std::string> ReadFlagsLine(bool* empty = nullptr);

// Bonus wallpaper n (28 to 33): unlocked now or at the last check. Shows the message of a
// newly set flag, or the error message of a line or "MGWP" too short or not a number (then the
// result is false).
bool IsBonusUnlocked(int n);
// Writes the four pictures of bonus wallpaper n into the folder "image", each only when the
// file is missing or differs. A failure is reported once per run; false when one failed.
bool ExtractBonusBitmaps(int n);
// Copies the flags file's first line into "MGWP" (nothing without the file).
void StoreBonusFlags();
// Checks the six bonus wallpapers; `showThumbnail`(index, picture) gets the written thumbnail
// of every unlocked one.
void CheckBonusWallPapers(const std::function<void(int, const platform::Picture&)>& showThumbnail);

// The bitmaps of the bonus wallpapers (the program's resources; tests give their own).
void UseBonusBitmaps(std::span<const platform::BitmapResource> bitmaps);
inline int BonusResourceId(int number, int s) { return 1000 + 10 * number + s; }

}  // namespace murivex
