#pragma once
// The check-mark items that the main window and the tray menu's window both carry, each with its
// own marks: change mode, paper size and placement.

#include "platform/forms/form.h"

namespace murivex {

struct MenuWindow {
    platform::ControlArray<platform::Menu>& mnuTimer;     // 0 off, 1 at each start, 2 by time
    platform::ControlArray<platform::Menu>& mnuSize;      // 640x480, 800x600, 1024x768
    platform::ControlArray<platform::Menu>& mnuPosition;  // centred, tiled
};

// Sets the mark of item `index` alone among the items of the array.
inline void CheckOnly(platform::ControlArray<platform::Menu>& items, int index) {
    for (int i : items.Indices()) items[i].SetChecked(i == index);
}

}  // namespace murivex
