/*
 * Holds the five mascot records and the module state shared by the following, menu and region
 * code. InitMascotTable fills the records from a fixed table, and ResetModuleState puts the state
 * back to its start values.
 */
#include "mascot/mascot_table.h"

namespace mirevane {

std::array<MascotRecord, kMascotCount> Mascots;
const std::array<const char*, kMascotCount> kMascotCaptions = {
    "ペルノ", "ルッカ", "ザビナ", "ティミ＆フィッカ", "リネア・グスタ・みぽ"};

std::int16_t CurrentMascot = 0;
platform::WindowHandle LastFollowedWindow = 0;
Placement MascotPlacement;
std::int16_t MenuChoice = 0;

void InitMascotTable() {
    struct Row {
        int width, height, lastFrame, lift;
        const char* base;
    };
    static constexpr Row kRows[kMascotCount] = {
        {60, 60, 6, 60, "crd1.dt"},
        {60, 60, 5, 60, "crd2.dt"},
        {120, 60, 5, 60, "crd3.dt"},
        {120, 60, 6, 60, "crd4.dt"},
        {120, 60, 3, 60, "crd5.dt"},
    };
    for (int i = 0; i < kMascotCount; ++i) {
        MascotRecord& m = Mascots[i];
        m.frameWidth = kRows[i].width;
        m.frameHeight = kRows[i].height;
        m.lastFrame = std::int16_t(kRows[i].lastFrame);
        m.taskbarLift = kRows[i].lift;
        m.regionFileBase = kRows[i].base;
        // One empty slot per frame, frames 0 to lastFrame: set 0, with lastFrame 6, gets 7 slots.
        m.frameRegions.assign(std::size_t(m.lastFrame) + 1, std::nullopt);
    }
}

void ResetModuleState() {
    CurrentMascot = 0;
    LastFollowedWindow = 0;
    MascotPlacement = {};
    MenuChoice = 0;
    // The region vectors are emptied rather than resized; InitMascotTable or LoadMascotRegions
    // sizes them again before use.
    for (auto& m : Mascots) m.frameRegions.clear();
}

}  // namespace mirevane
