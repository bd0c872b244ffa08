#pragma once
// The physical state of the mouse buttons, as the asynchronous key-state call gave it: read
// from the pointer itself, not from the program's event queue, so a loop that runs inside a
// press handler sees the release before the release event is handled.
//
// Live: the X server's pointer state. Headless: down between a scripted press and its release
// (platform::Harness).

#include <cstdint>

namespace platform::desktop {

enum VirtualKey : int { kVkLButton = 0x01, kVkRButton = 0x02, kVkMButton = 0x04 };

// Bit 15 set (a negative value) while the button is down; 0 otherwise and for other keys.
std::int16_t GetAsyncKeyState(int virtualKey);

}  // namespace platform::desktop
