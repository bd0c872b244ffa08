#pragma once
// The window routines of window_helpers with the running clock's constants (its ClockVariant).

#include "window_helpers/window_helpers.h"

namespace clocks {

void ShapeWindow(platform::Form& form);
// False when the clock's rule wrote "ZOrder" and the write failed.
bool SetAlwaysOnTop(platform::Form& form, bool onTop, bool save);
void SaveRestoreWindowPosition(platform::Form& form, int mode);

}  // namespace clocks
