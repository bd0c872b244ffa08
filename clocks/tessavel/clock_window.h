#pragma once
// The shared window routines with the running clock's constants (its ClockVariant).

#include "clocks/common/window_helpers.h"

namespace tessavel {

void ShapeWindow(platform::Form& form);
void SetAlwaysOnTop(platform::Form& form, bool onTop, bool save);
void SaveRestoreWindowPosition(platform::Form& form, int mode);
using clocks::DragWindow;
using clocks::ShapeCharacterWindow;
using clocks::ShapeTimerDial;

}  // namespace tessavel
