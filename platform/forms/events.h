#pragma once
// The values that events carry, numbered as the forms run time numbered them.

#include <cstdint>

namespace platform {

// Mouse buttons of MouseDown/MouseUp/MouseMove (a set of bits in MouseMove).
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
// Shift state: a set of bits.
enum ShiftMask : int { kShiftMask = 1, kCtrlMask = 2, kAltMask = 4 };

struct MouseEvent {
    int button = 0;  // MouseDown/MouseUp: one button; MouseMove: the buttons held
    int shift = 0;
    int x = 0, y = 0;  // pixels, relative to the control (or the form's client area)
};

// Where a dragged control is in a DragOver: just came over the target, just left it, or moved
// over it.
enum class DragState : int { Enter = 0, Leave = 1, Over = 2 };

// Why a form is being unloaded (QueryUnload).
enum class UnloadMode : int {
    UserClose = 0,   // the window's close box or the window menu
    Code = 1,        // Unload called by the program
    SessionEnd = 2,  // the user logs off or the system shuts down
    TaskList = 3,    // the task manager closes the program
    Other = 5,       // the owner form closed
};

// Key codes of KeyDown: the virtual key numbers (letters and digits are their ASCII codes).
namespace key {
inline constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18,
                     Pause = 19, Capital = 20, Escape = 27, Space = 32, PageUp = 33, PageDown = 34,
                     End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45,
                     Delete = 46, F1 = 112;  // F2..F12 follow F1
}  // namespace key

}  // namespace platform
