#pragma once
// The wallpaper changer's module state and its settings file "ch.ini".
//
// The wallpapers are numbered 1 to 33; everywhere else (lists, controls, settings) they go by
// their index, the number minus 1. Indexes 0 to 26 are the stock wallpapers, 27 to 32 the bonus
// wallpapers of the five heroines and the turtle.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "window_helpers/tick_deadline.h"

namespace murivex {

inline constexpr const char* kTitle = "ムリベクス";
inline constexpr const char* kTrayTip = "ポムリカチェンジャー";

inline constexpr int kWallPapers = 33;   // also the number of slots of the in-use list
inline constexpr int kStockCount = 27;   // indexes 0 to 26
inline constexpr int kFirstBonus = 27;   // indexes 27 to 32
inline constexpr int kBonusCount = 6;

// Slot i of the in-use list: the index of the wallpaper shown there, -1 for an empty slot.
using SlotList = std::array<std::int16_t, kWallPapers>;
using BonusFlags = std::array<bool, kBonusCount>;

// The four files of each wallpaper: the thumbnail, then the pictures of paper sizes 0, 1, 2.
using PaperPaths = std::array<std::string, 4>;

// 1 while the main window is shown, 0 while the program is in the tray.
extern std::int16_t WindowShown;
extern SlotList SetList;
// The position, among the filled slots, of the wallpaper the next timed change sets.
extern std::int16_t NextPos;
extern clocks::TickDeadline Deadline;
extern BonusFlags BonusUnlocked;
extern std::array<PaperPaths, kWallPapers> WallPaperPaths;

// Back to the state of a fresh start (every program run; tests run many).
void ResetState();

// "ch.ini" in the program's folder.
std::filesystem::path IniFile();
std::string GetIniValue(std::string_view section, std::string_view key, std::string_view defaultValue);
// An empty value removes the key. False when the file could not be written (it keeps its old
// text).
bool PutIniValue(std::string_view section, std::string_view key, std::string_view value);

// The path of wallpaper `index` in paper size `size` (0 to 2).
const std::string& PaperPath(int index, int size);

}  // namespace murivex
