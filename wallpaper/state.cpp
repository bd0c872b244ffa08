/*
 * Defines the module state and reaches "ch.ini" through one settings store; ResetState puts each
 * global back to its start value.
 */
#include "wallpaper/state.h"

#include "window_helpers/ini_settings.h"

namespace murivex {

std::int16_t WindowShown = 0;
SlotList SetList{};
std::int16_t NextPos = 0;
clocks::TickDeadline Deadline = clocks::kNoDeadline;
BonusFlags BonusUnlocked{};
std::array<PaperPaths, kWallPapers> WallPaperPaths;

namespace {
const clocks::IniSettingsStore& Store() {
    // A function-local static: the store is built on the first call, not at program load.
    static const clocks::IniSettingsStore store("ch.ini");
    return store;
}
}  // namespace

void ResetState() {
    WindowShown = 0;
    SetList.fill(-1);
    NextPos = 0;
    Deadline = clocks::kNoDeadline;
    BonusUnlocked.fill(false);
    WallPaperPaths = {};
}

std::filesystem::path IniFile() { return Store().File(); }

std::string GetIniValue(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return Store().GetIniValue(section, key, defaultValue);
}

bool PutIniValue(std::string_view section, std::string_view key, std::string_view value) {
    return Store().PutIniValue(section, key, value);
}

// Entry 0 is the thumbnail, so sizes 0 to 2 map to entries 1 to 3; at() throws on an index outside
// either array.
const std::string& PaperPath(int index, int size) { return WallPaperPaths.at(index).at(size + 1); }

}  // namespace murivex
