#pragma once
// rgnModule: the table of the five mascot sets and the module state of the mascot.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/forms/form.h"
#include "platform/gfx/region.h"

namespace mirevane {

inline constexpr const char* kTitle = "マスコット";
inline constexpr int kMascotCount = 5;

// One mascot set. Index order (MascotIndex) is the order of the menu entries.
struct MascotRecord {
    std::int32_t taskbarLift = 0;   // taskbar top minus window top when sitting on the taskbar
    std::int32_t frameHeight = 0;   // also the window height
    std::int32_t frameWidth = 0;    // also the window width
    std::int16_t lastFrame = 0;     // frames 0 to lastFrame
    // The window region of each frame; nullopt where a frame has none.
    std::vector<std::optional<platform::Region>> frameRegions;
    std::string regionFileBase;     // "crd1.dt": the region files crd1.dt0, crd1.dt1, ...
};

extern std::array<MascotRecord, kMascotCount> Mascots;
// The menu captions of the sets, by MascotIndex.
extern const std::array<const char*, kMascotCount> kMascotCaptions;

// Fills the five records and sizes each set's region array to its frames (all without region).
void InitMascotTable();

// The window last ridden and the place last given to the mascot window.
struct Placement {
    platform::WindowHandle ridden = 0;
    std::int32_t x = 0, y = 0;
};

// Module state.
extern std::int16_t CurrentMascot;                  // the set shown
extern platform::WindowHandle LastFollowedWindow;   // gets the foreground back from the mascot
extern Placement MascotPlacement;                   // written only by FollowActiveWindow
extern std::int16_t MenuChoice;                     // see the popup menu

// Everything as at the program's start (tests run several starts in one process).
void ResetModuleState();

}  // namespace mirevane
